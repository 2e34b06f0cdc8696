// Animators through the frame loop: states, parameters, transitions, files.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/animation/AnimationRegistration.h"
#include "engine/animation/Animator.h"
#include "engine/reflect/TypeRegistry.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;
using Engine::Testing::EngineFixture;

namespace {

// "State Opening", "Trigger+ Open", "Trigger- Open" ... for each change.
struct ChangeLog {
    // Tests compare this list as a whole, so a missing, repeated or reordered change makes them
    // fail.
    std::vector<std::string> lines;
    Animator* animator = nullptr;
    // Only changes after this call are recorded, so it must come before the first state is entered
    // if that entry is to appear in the list.
    void Attach(Animator* a) {
        animator = a;
        a->changed.Add(this, &ChangeLog::On);
    }
    // A hash cannot be turned back into a name, so the names of the states, then of the
    // parameters, are hashed until one matches. A hash that fits none comes out as its number.
    std::string NameOf(int hash) const {
        for (const auto& s : animator->states)
            if (Animator::StringToHash(s.name) == hash) return s.name;
        for (const auto& p : animator->parameters)
            if (Animator::StringToHash(p.name) == hash) return p.name;
        return std::to_string(hash);
    }
    void On(const AnimatorChange& c) {
        using K = AnimatorChange::Kind;
        // The texts are picked by the numeric value of the kind, so their order must follow that
        // of the enum.
        const char* kinds[] = {"State", "Float", "Int", "Bool", "Trigger+", "TriggerReset", "Trigger-"};
        std::string line = std::string(kinds[static_cast<int>(c.kind)]) + " " + NameOf(c.hash);
        // to_string writes six decimals and the first four characters are kept, so 3.5 becomes
        // "3.500000" and then "3.50". States and triggers get no value.
        if (c.kind == K::Float || c.kind == K::Int || c.kind == K::Bool) line += "=" + std::to_string(c.value).substr(0, 4);
        lines.push_back(line);
    }
};

// Closed -(Open)-> Opening -(exit time)-> Opened -(Close)-> Closed.
Animator* MakeDoor(Scene& scene, ChangeLog& log) {
    auto* o = scene.CreateObject("Door");
    // The object is inactive until the setup is complete. As the log is attached before
    // activation, it also receives the entry into "Closed".
    o->SetActive(false);
    auto* a = o->AddComponent<Animator>();
    log.Attach(a);
    a->AddState("Closed");
    a->AddState("Opening", 0.5f, false);
    a->AddState("Opened");
    a->AddParameter("Open", AnimatorParameterType::Trigger);
    a->AddParameter("Close", AnimatorParameterType::Trigger);
    a->AddTransition({"Closed", "Opening", {{AnimatorConditionMode::If, "Open", 0}}, false, 1});
    // With no conditions, the exit time alone decides. It is 1, the full length of "Opening", so
    // this transition is due after 0.5 s or 30 frames.
    a->AddTransition({"Opening", "Opened", {}, true, 1});
    a->AddTransition({"Opened", "Closed", {{AnimatorConditionMode::If, "Close", 0}}, false, 1});
    o->SetActive(true);
    return a;
}

}  // namespace

TEST(Animator, StableNameHash) {
    // The exact numbers pin the hash: any change to how it is computed fails here, even if names
    // still differ from each other.
    EXPECT_EQ(Animator::StringToHash("Running"), 1160324588);
    EXPECT_EQ(Animator::StringToHash("Idle"), 1168775091);
    // Upper and lower case give different hashes, so names must be spelled exactly.
    EXPECT_NE(Animator::StringToHash("Fall"), Animator::StringToHash("fall"));
}

TEST(Animator, TriggersDriveTransitionsAndAreConsumed) {
    EngineFixture f;
    ChangeLog log;
    Animator* door = MakeDoor(f.scene(), log);
    EXPECT_EQ(door->currentStateName(), "Closed");  // entered on creation
    f.RunFrames(2);
    door->SetTrigger("Open");
    door->SetTrigger("Open");  // already set: no change
    EXPECT_TRUE(door->GetBool("Open"));
    f.RunFrame();
    EXPECT_EQ(door->currentStateName(), "Opening");
    // Taking the transition used up the trigger. Without that, "Open" would still be set the next
    // time the door is closed.
    EXPECT_FALSE(door->GetBool("Open"));
    f.RunFrames(30);  // 0.5 s in the state: the exit time has passed
    EXPECT_EQ(door->currentStateName(), "Opened");
    door->SetTrigger("Close");
    // The trigger is cleared before a frame has run, so no transition sees it and the door stays
    // open for the next three frames.
    door->ResetTrigger("Close");
    f.RunFrames(3);
    EXPECT_EQ(door->currentStateName(), "Opened");
    // Setting "Open" twice gives one line. A trigger used by a transition shows as "Trigger-",
    // ahead of the new state, while one cleared by hand shows as "TriggerReset".
    const std::vector<std::string> expected = {"State Closed",      "Trigger+ Open", "Trigger- Open", "State Opening",
                                               "State Opened",      "Trigger+ Close", "TriggerReset Close"};
    EXPECT_EQ(log.lines, expected);
}

TEST(Animator, PlayByNameOrHashAndStateInfo) {
    EngineFixture f;
    ChangeLog log;
    Animator* door = MakeDoor(f.scene(), log);
    // Play takes effect at once: the state info is right before any frame has run. The second
    // argument is the starting point as a share of the state's length.
    door->Play("Opened", 0.25f);
    AnimatorStateInfo info = door->GetCurrentStateInfo();
    EXPECT_TRUE(info.IsName("Opened"));
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.25f);
    door->speed = 2;
    f.RunFrames(15);  // 0.25 s at double speed
    // 15 frames are 0.25 s, doubled by the speed to 0.5 s. The state is 1 s long, so 0.25 + 0.5 =
    // 0.75.
    EXPECT_NEAR(door->GetCurrentStateInfo().normalizedTime, 0.75f, 1e-4f);
    door->Play(Animator::StringToHash("Closed"));
    EXPECT_EQ(door->currentStateHash(), Animator::StringToHash("Closed"));
    EXPECT_TRUE(door->HasState(Animator::StringToHash("Opening")));
    // Neither this name nor the hash below belongs to a state. Each call logs a warning and leaves
    // the animator in "Closed".
    door->Play("Fall");
    door->Play(12345);
    EXPECT_EQ(door->currentStateName(), "Closed");
    EXPECT_TRUE(f.log().Contains(LogLevel::Warning, "Animator.Play on 'Door': state 'Fall' does not exist"));
    EXPECT_TRUE(f.log().Contains(LogLevel::Warning, "no state with hash 12345"));
}

TEST(Animator, ParametersByNameAndHashWithMisuseWarnedOnce) {
    EngineFixture f;
    auto* a = f.scene().CreateObject("Runner")->AddComponent<Animator>();
    ChangeLog log;
    // The object is active from the start here, so the log is attached before the first state is
    // added.
    log.Attach(a);
    a->AddState("Idle");
    a->AddState("Run");
    // The returned number is accepted by the setters in place of the name.
    const int speed = a->AddParameter("Speed", AnimatorParameterType::Float);
    a->AddParameter("Grounded", AnimatorParameterType::Bool);
    a->AddParameter("Lane", AnimatorParameterType::Int);
    a->AddTransition({"Idle", "Run", {{AnimatorConditionMode::Greater, "Speed", 0.1f}}, false, 1});
    a->AddTransition({"Run", "Idle", {{AnimatorConditionMode::Less, "Speed", 0.1f}}, false, 1});
    a->SetFloat(speed, 3.5f);
    // The same value again is no change, so "Speed=3.50" appears only once in the log.
    a->SetFloat(speed, 3.5f);
    a->SetBool("Grounded", true);
    a->SetInteger("Lane", 2);
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 3.5f);
    EXPECT_TRUE(a->GetBool(Animator::StringToHash("Grounded")));
    EXPECT_EQ(a->GetInteger("Lane"), 2);
    // 3.5 is greater than 0.1, which leads from "Idle" to "Run" within one frame. After the value
    // drops to 0, the opposite condition leads back.
    f.RunFrame();
    EXPECT_EQ(a->currentStateName(), "Run");
    a->SetFloat("Speed", 0);
    f.RunFrame();
    EXPECT_EQ(a->currentStateName(), "Idle");

    // Three rounds make six wrong calls, but only two different mistakes, so two warnings are
    // expected.
    for (int i = 0; i < 3; ++i) {
        a->SetFloat("Missing", 1);
        a->SetBool("Speed", true);
    }
    EXPECT_EQ(f.log().Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(f.log().Contains("SetFloat: parameter 'Missing' does not exist"));
    EXPECT_TRUE(f.log().Contains("SetBool: parameter 'Speed' is a float, not a bool"));
    // The call with the wrong type did not touch the float, which still has its last value of 0.
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0);
    const std::vector<std::string> expected = {"State Idle", "Float Speed=3.50", "Bool Grounded=1.00", "Int Lane=2.00",
                                               "State Run", "Float Speed=0.00", "State Idle"};
    EXPECT_EQ(log.lines, expected);
}

TEST(Animator, RebindKeepsValuesAndTheCurrentState) {
    EngineFixture f;
    auto* a = f.scene().CreateObject("A")->AddComponent<Animator>();
    a->AddState("Idle");
    a->AddState("Fall");
    a->AddParameter("Speed", AnimatorParameterType::Float);
    a->Play("Fall");
    a->SetFloat("Speed", 2);
    // The lists are changed directly here, not through the Add methods, and Rebind is then called
    // to take the changes in.
    a->parameters.push_back({"Jump", AnimatorParameterType::Trigger});
    // The renamed state is not the current one, so "Fall" can still be found by its name after the
    // rebind.
    a->states[0].name = "Rest";
    a->Rebind();
    EXPECT_EQ(a->currentStateName(), "Fall");
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 2);
    // A parameter that is new at the rebind starts unset, while "Speed" keeps the value it had.
    EXPECT_FALSE(a->GetBool("Jump"));
    EXPECT_TRUE(a->HasState(Animator::StringToHash("Rest")));
}

TEST(Animator, AuthoredFromAFile) {
    EngineFixture f;
    TypeRegistry r;
    RegisterCoreTypes(r);
    RegisterAnimationTypes(r);
    EXPECT_TRUE(r.Problems().empty());
    const TypeInfo* type = r.Find("Engine::Animator");
    ASSERT_NE(type, nullptr);
    // The second transition has no "from", which stands for any state. Lengths, loop flags and
    // exit times that are left out keep their defaults.
    const auto j = nlohmann::json::parse(R"({
        "states": [{"name": "Closed"}, {"name": "Open", "length": 0.5, "loop": false}],
        "parameters": [{"name": "Open", "type": "Trigger"}, {"name": "Close", "type": "Trigger"}],
        "transitions": [{"from": "Closed", "to": "Open", "conditions": [{"mode": "If", "parameter": "Open"}]},
                        {"to": "Closed", "conditions": [{"mode": "If", "parameter": "Close"}]}],
        "defaultState": "Closed"})");
    auto* o = f.scene().CreateObject("Bus");
    // The fields are read while the object is inactive, so activating it enters the default state
    // given in the file.
    o->SetActive(false);
    auto* a = o->AddComponent<Animator>();
    ReadContext ctx(r);
    // The reader works on the common base class and uses the type information to find the fields,
    // hence the cast.
    EXPECT_TRUE(Reading::Fields(j, static_cast<Object*>(a), *type, ctx));
    EXPECT_TRUE(ctx.errors().empty());
    o->SetActive(true);
    EXPECT_EQ(a->currentStateName(), "Closed");
    // Bindings call the registered operations with their one argument.
    for (const OperationInfo* op : type->FindOperations("SetTrigger")) op->invoke(*a, ArgValue::String("Open"));
    f.RunFrame();
    EXPECT_EQ(a->currentStateName(), "Open");
    a->SetTrigger("Close");  // from any state
    f.RunFrame();
    EXPECT_EQ(a->currentStateName(), "Closed");

    const auto bad = nlohmann::json::parse(R"({"parameters": [{"name": "X", "type": "Vector"}]})");
    // No animator is passed, so the list is only checked. "Vector" is no parameter type and gives
    // exactly one error.
    ReadContext check(r, nullptr, false);
    Reading::Fields(bad, nullptr, *type, check);
    ASSERT_EQ(check.errors().size(), 1u);
}
