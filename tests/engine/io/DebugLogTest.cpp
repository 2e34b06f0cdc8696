// A DebugLog bound from a scene file prints each call with the frame and
// the object, whichever argument form the binding uses.
#include <gtest/gtest.h>

#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "tests/engine/io/FileTestTypes.h"

namespace FileTest {
namespace {

using namespace Engine;

TEST(DebugLog, BindingsPrintTheirValueWithTheFrameAndTheObject) {
    ScratchData data;
    data.Write("scenes/kinds.json", R"({"kind": "scene", "objects": [
        {"id": "coin", "name": "Coin", "components": [
          {"type": "Engine::DebugLog"},
          {"type": "Engine::DebugLog", "fields": {"label": "score"}},
          {"type": "Test::Button", "fields": {
            "onClick": [{"target": "coin", "component": "Engine::DebugLog", "call": "Log", "arg": "picked up"},
                        {"target": "coin", "component": "Engine::DebugLog", "call": "Log", "arg": 2.5}],
            "onValue": [{"target": "coin", "component": "Engine::DebugLog", "call": "Log"}]}}]}]})");
    ProjectFixture f(data.dir() / "project.json");
    ASSERT_TRUE(f.app().Start("buttons"));
    ASSERT_TRUE(Scenes::LoadNow("Kinds")) << (f.log().Lines().empty() ? "" : f.log().Lines().front().text);
    Button* button = nullptr;
    for (const auto& o : Scenes::Active()->objects())
        if (o && o->GetComponent<Button>()) button = o->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    f.log().Clear();
    button->Click();
    button->Send(7);
    const std::string frame = "[frame " + std::to_string(Time::frameCount()) + "] ";
    std::vector<std::string> lines;
    for (const auto& l : f.log().Lines()) lines.push_back(l.text);
    // Without "arg" the int event passes its own value.
    EXPECT_EQ(lines, (std::vector<std::string>{frame + "Coin: picked up", frame + "Coin: 2.5", frame + "Coin: 7"}));
}

}  // namespace
}  // namespace FileTest
