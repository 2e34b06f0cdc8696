// The feedback types as files see them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioRegistration.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/UiRegistration.h"
#include "framework/feedback/FeedbackRegistration.h"
#include "framework/feedback/Haptics.h"
#include "framework/feedback/Sound.h"

namespace {

// Builds one type registry, the core, UI and audio types first and the feedback types after them,
// and checks it from two sides. The metadata side looks at registration problems, required fields
// and operation counts. The data side reads JSON into live objects through a field's type and
// address, the way a scene file fills them.
TEST(SoundRegistrationTest, FeedbackTypesRegisterCleanlyAndOnlyTheSettingsReferenceIsRequired) {
    Engine::TypeRegistry r;
    Engine::RegisterCoreTypes(r);
    Engine::RegisterUiTypes(r);
    Engine::RegisterAudioTypes(r);
    Strova::RegisterFeedbackTypes(r);
    EXPECT_TRUE(r.Problems().empty()) << r.Problems().front();

    std::vector<std::string> required;
    for (const Engine::TypeInfo* t : r.All())
        if (t->name().starts_with("Strova::"))
            for (const auto& f : t->ownFields())
                if (f->required) required.push_back(t->name() + "." + f->name);
    // The whole list is compared, so a second required field in a Strova type fails here just as a
    // lost one does.
    EXPECT_EQ(required, std::vector<std::string>{"Strova::SoundServiceSO.configService"});

    // A manager's list and an action's kind, as a scene file gives them.
    const Engine::TypeInfo* manager = r.Find("Strova::SoundMananger");
    ASSERT_NE(manager, nullptr);
    Strova::SoundMananger sounds;
    Engine::ReadContext ctx(r);
    const Engine::FieldInfo* list = manager->FindField("sounds");
    ASSERT_NE(list, nullptr);
    list->type->Read(Engine::Json::parse(R"([{"name": "jump", "volume": 0.5}, {"name": "coin", "pitch": 2}])"),
                     list->address(&sounds), ctx);
    ASSERT_FALSE(ctx.failed()) << ctx.errors().front().message;
    ASSERT_EQ(sounds.sounds.size(), 2u);
    EXPECT_EQ(sounds.sounds[0].name, "jump");
    EXPECT_FLOAT_EQ(sounds.sounds[0].volume, 0.5f);
    // The JSON for jump gives no pitch, so this 1 is the default of a new list entry.
    EXPECT_FLOAT_EQ(sounds.sounds[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(sounds.sounds[1].pitch, 2.0f);

    Strova::HapticAction action;
    const Engine::FieldInfo* kind = r.Find("Strova::HapticAction")->FindField("type");
    kind->type->Read(Engine::Json("FAIL"), kind->address(&action), ctx);
    EXPECT_EQ(action.type, Strova::HapticType::FAIL);
    // The three overloads share one name, so a binding has to choose among them by argument.
    EXPECT_EQ(r.Find("Strova::HapticAction")->FindOperations("Execute").size(), 3u);
}

}  // namespace
