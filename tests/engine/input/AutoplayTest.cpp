// Input scripts: the file format's checks, and the pointer samples, calls,
// waits, reactions and end rules the scripted provider plays from them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/RunStats.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputProvider.h"
#include "engine/reflect/TypeRegistry.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Engine;
using Engine::Testing::EngineFixture;
using Phase = PointerPhase;

// For scripts that must be accepted. A refused text fails the test with its first error, but the
// function still returns the script, because a fatal gtest check cannot be used in a function that
// returns a value.
AutoplayScript Parse(const std::string& text) {
    AutoplayScript s;
    std::vector<std::string> errors;
    EXPECT_TRUE(AutoplayScript::FromJson(Json::parse(text), "s.json", s, errors)) << (errors.empty() ? "" : errors[0]);
    return s;
}

// The counterpart of Parse for texts that must be refused. It hands back the messages for the
// caller to compare.
std::vector<std::string> Errors(const std::string& text) {
    AutoplayScript s;
    std::vector<std::string> errors;
    EXPECT_FALSE(AutoplayScript::FromJson(Json::parse(text), "s.json", s, errors));
    return errors;
}

// A host for scripts that ask about the game: a state set by the test, one
// channel, and objects that sit on the screen where their x and y say.
class FakeHost : public AutoplayHost {
public:
    // GameState returns a view into this string, so a view taken before the test assigns a new
    // state must not be kept.
    std::string state;
    int raises = 0;
    std::string_view GameState() override { return state; }
    bool WatchChannel(std::string_view name, std::string& error) override {
        // Ping is the one channel that can be watched. Any other name is refused with a reason in
        // error, while ChannelRaises gives the same count whatever the name.
        if (name == "Ping") return true;
        error = "no channel '" + std::string(name) + "'";
        return false;
    }
    int ChannelRaises(std::string_view) override { return raises; }
    bool ScreenPointOf(const SceneObject& o, Vector2& out, std::string&) override {
        const Vector3 p = o.transform()->position();
        // The object's x and y are used as pixels as they are and z is dropped, so a button at
        // (300, 400, 0) is tapped at (300, 400).
        out = {p.x, p.y};
        return true;
    }
    bool WorldToScreen(const Vector3& w, Vector2& out, std::string& error) override {
        if (w.z < 0) {
            error = "behind the camera";
            return false;
        }
        // A plain factor of 10 stands in for a camera: the world point (1, 2, 5) lands on the
        // pixel (10, 20). Depth matters only for the refusal above.
        out = {w.x * 10, w.y * 10};
        return true;
    }
};

TEST(AutoplayFormat, RefusesWhatItCannotPlayNamingTheStep) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"kind": "scene"})", "s.json: /kind: expected \"kind\": \"autoplay\""},
        {R"({"kind": "autoplay", "steps": [{"tap": [1, 2], "hold": [1, 2]}]})",
         "s.json: /steps/0: a step does one thing: both 'tap' and 'hold'"},
        {R"({"kind": "autoplay", "steps": [{"jump": 1}]})",
         "s.json: /steps/0: a step needs one of tap, swipe, hold, drag, call, wait, repeat"},
        {R"({"kind": "autoplay", "steps": [{"tap": {"pixel": [1, 2]}}]})",
         "s.json: /steps/0/tap/pixel: unknown point 'pixel' (expected screen, world, object)"},
        {R"({"kind": "autoplay", "steps": [{"swipe": {"from": [0, 0]}}]})", "s.json: /steps/0/swipe: expected"},
        {R"({"kind": "autoplay", "steps": [{"hold": [0, 0], "seconds": -1}]})",
         "s.json: /steps/0/seconds: expected seconds from 0 to 86400"},
        {R"({"kind": "autoplay", "steps": [{"drag": [[0, 0]]}]})",
         "s.json: /steps/0/drag: expected a path of two or more points"},
        {R"({"kind": "autoplay", "steps": [{"wait": {"frames": 3}, "timeout": 2}]})",
         "s.json: /steps/0/timeout: unknown key 'timeout' of a wait step (expected wait)"},
        {R"({"kind": "autoplay", "steps": [{"wait": {"state": "WIN"}, "timeout": 0}]})",
         "s.json: /steps/0/timeout: expected seconds above 0"},
        {R"({"kind": "autoplay", "steps": [{"call": "Go"}]})", "s.json: /steps/0: a call names either"},
        {R"({"kind": "autoplay", "steps": [{"repeat": 1000000000, "steps": [{"tap": [0, 0]}]}]})",
         "s.json: /steps/0/repeat: expected an integer from 1 to 100000"},
        {R"({"kind": "autoplay", "end": {"stat": "cuts"}})", "s.json: /end: a stat end rule needs \"reaches\""},
        {R"({"kind": "autoplay", "on": [{"channel": "A"}]})", "s.json: /on/0: expected"},
        {R"({"kind": "autoplay", "speed": 2})", "s.json: /speed: unknown key 'speed' of an autoplay script"},
    };
    // Each row gives the beginning of the first message. rfind with position 0 can match nowhere
    // but at the start, so a result of 0 means that the message starts with the row's text, and
    // endings may change freely.
    for (const auto& c : cases) {
        const auto errors = Errors(c.text);
        // Fatal, because the next check reads errors[0].
        ASSERT_FALSE(errors.empty()) << c.text;
        EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << c.text << "\n" << errors[0];
    }
}

TEST(AutoplayFormat, CallsAreCheckedAgainstTheRegisteredTypes) {
    TypeRegistry r;
    RegisterCoreTypes(r);
    AutoplayScript s;
    std::vector<std::string> errors;
    // The registry passed as the last argument is what the component and operation names are
    // checked against. The third step is correct and shows that the two wrong ones are reported
    // without stopping at the first.
    EXPECT_FALSE(AutoplayScript::FromJson(Json::parse(R"({"kind": "autoplay", "steps": [
        {"call": "Add", "target": "stats", "component": "Engine::RunStats"},
        {"call": "Ad", "target": "stats", "component": "Engine::RunStat", "arg": 1},
        {"call": "Add", "target": "stats", "component": "Engine::RunStat", "arg": 1}]})"),
                                          "s.json", s, errors, &r));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "s.json: /steps/0/component: unknown component type 'Engine::RunStats'; did you mean 'Engine::RunStat'?");
    // The message is checked at its start and its end only, so the list of operations in between
    // can grow without breaking the test.
    EXPECT_EQ(errors[1].rfind("s.json: /steps/1/component: unknown operation 'Ad' of Engine::RunStat (operations: ", 0),
              0u)
        << errors[1];
    EXPECT_TRUE(errors[1].ends_with("; did you mean 'Add'?")) << errors[1];
}

// Samples as the game reads them, one per frame.
std::vector<PointerState> Play(EngineFixture& f, int frames) {
    std::vector<PointerState> out;
    for (int i = 0; i < frames; ++i) {
        // The frame runs before the state is read, so entry 0 is what the game saw in the first
        // frame after the call.
        f.RunFrame();
        out.push_back(Input::pointerState());
    }
    return out;
}

TEST(AutoplayPlayer, PointerStepsBecomeFingerSamples) {
    EngineFixture f;
    FakeHost host;
    SceneObject* button = f.scene().CreateObject("Button");
    // The file id is the name by which the script's {"object": "ok"} finds the button.
    button->setFileId("ok");
    button->transform()->setPosition({300, 400, 0});
    // At 60 frames per second: a 0.05 s swipe takes 3 frames after its press.
    Input::SetProvider(std::make_unique<ScriptedInputProvider>(Parse(R"({"kind": "autoplay", "steps": [
        {"tap": {"object": "ok"}},
        {"swipe": {"from": [0, 0], "by": [30, 0]}, "seconds": 0.05},
        {"wait": {"frames": 2}},
        {"tap": {"world": [1, 2, 5]}},
        {"drag": [[0, 0], [10, 0], [10, 10]], "seconds": 0.05}]})"),
                                                                   &host));
    // The steps take 2 + 4 + 2 + 2 + 4 = 14 frames. The 15th shows the pointer resting where the
    // drag let go.
    const auto s = Play(f, 15);
    // The swipe covers 30 pixels in 3 frames, 10 each, and its last move is the release. The drag
    // spreads its whole path of 20 pixels evenly over 3 frames, not frame by corner: after 6.67 it
    // is on the first leg, after 13.33 it is 3.33 up the second, and at 20 it lets go.
    const std::vector<PointerState> expected = {
        {Phase::Down, {300, 400}},     {Phase::Released, {300, 400}},                              // tap
        {Phase::Down, {0, 0}},         {Phase::Held, {10, 0}},         {Phase::Held, {20, 0}},     // swipe
        {Phase::Released, {30, 0}},    {Phase::Up, {30, 0}},           {Phase::Up, {30, 0}},       // wait
        {Phase::Down, {10, 20}},       {Phase::Released, {10, 20}},                                // world tap
        {Phase::Down, {0, 0}},         {Phase::Held, {20.0f / 3, 0}},  {Phase::Held, {10, 10.0f / 3}},
        {Phase::Released, {10, 10}},   {Phase::Up, {10, 10}},
    };
    // Fatal, because the loop indexes both lists by the same counter.
    ASSERT_EQ(s.size(), expected.size());
    for (size_t i = 0; i < s.size(); ++i) {
        EXPECT_EQ(s[i].phase, expected[i].phase) << "frame " << i;
        EXPECT_NEAR(s[i].position.x, expected[i].position.x, 1e-3) << "frame " << i;
        EXPECT_NEAR(s[i].position.y, expected[i].position.y, 1e-3) << "frame " << i;
    }
    EXPECT_TRUE(static_cast<ScriptedInputProvider*>(Input::provider())->finished());
}

TEST(AutoplayPlayer, WaitsReactionsCallsAndEndRules) {
    // The script names Engine::RunStat as text, so the core types are registered before it is
    // parsed and played.
    RegisterCoreTypes(TypeRegistry::Global());
    // Run stats are static and could hold values from an earlier test, which would upset the check
    // that hits is not there yet.
    RunStats::Reset();
    EngineFixture f;
    FakeHost host;
    SceneObject* stats = f.scene().CreateObject("Stats");
    stats->setFileId("stats");
    // This name ties the call to the end rule: Add with 2 on this component raises the stat hits,
    // which the rule compares with 2.
    stats->AddComponent<RunStat>()->_name = "hits";
    auto provider = std::make_unique<ScriptedInputProvider>(Parse(R"({"kind": "autoplay",
        "on": [{"channel": "Ping", "steps": [{"tap": [5, 5]}]}],
        "steps": [
          {"wait": {"state": ["READY", "PLAYING"]}},
          {"call": "Add", "target": "stats", "component": "Engine::RunStat", "arg": 2},
          {"wait": {"state": "WIN"}, "timeout": 0.1}],
        "end": {"stat": "hits", "reaches": 2}})"),
                                                            &host);
    // The provider is moved into Input on the next line, which leaves the local pointer null. The
    // reference keeps the object in reach for the checks below.
    ScriptedInputProvider& p = *provider;
    Input::SetProvider(std::move(provider));
    // The state is still empty and matches neither READY nor PLAYING, so the call behind the wait
    // must not have run.
    f.RunFrames(3);
    EXPECT_FALSE(RunStats::Has("hits"));
    host.state = "PLAYING";
    f.RunFrame();
    EXPECT_EQ(RunStats::Get("hits"), 2);  // the wait ended and the call ran in the same frame
    // Reaching the end rule is only reported here. The script plays on, as the tap and the timeout
    // below show.
    EXPECT_TRUE(p.EndReached());

    // A raise is answered with a tap, between the main steps.
    host.raises = 1;
    const auto s = Play(f, 2);
    EXPECT_EQ(s[0].phase, Phase::Down);
    EXPECT_EQ(s[1].phase, Phase::Released);

    // Nobody wins: the wait times out after 0.1 s, naming the step.
    f.RunFrames(8);
    ASSERT_TRUE(p.scriptFailed());
    EXPECT_EQ(p.failure(), "s.json: /steps/2: wait for state WIN: timed out after 0.1 s");

    // A new level plays the script from its start again.
    p.RestartScript();
    RunStats::Reset();
    f.RunFrame();
    EXPECT_FALSE(p.scriptFailed());
    EXPECT_EQ(RunStats::Get("hits"), 2);
}

TEST(AutoplayPlayer, AReplayTakesThePointerFromTheRecordingAndKeepsTheScriptsTime) {
    EngineFixture f;
    PointerRecording rec;
    rec.frames = {{Phase::Down, {7, 7}}, {Phase::Held, {8, 8}}, {Phase::Released, {9, 9}}, {Phase::Up, {9, 9}}};
    // The hold presses at (100, 100), a point that is not in the recording, so any sample taken
    // from the script would show up. No host is needed, as nothing in this script asks about the
    // game.
    auto provider = std::make_unique<ScriptedInputProvider>(
        Parse(R"({"kind": "autoplay", "steps": [{"hold": [100, 100], "seconds": 0.03}, {"wait": {"frames": 1}}],
                  "end": {"frames": 4}})"),
        nullptr);
    provider->SetRecording(rec);
    ScriptedInputProvider& p = *provider;
    Input::SetProvider(std::move(provider));
    const auto s = Play(f, 4);
    for (size_t i = 0; i < s.size(); ++i) EXPECT_EQ(s[i], rec.frames[i]) << "frame " << i;
    // The end rule counts frames and is met after the fourth, although the pointer came from the
    // recording.
    EXPECT_TRUE(p.EndReached());
    f.RunFrame();  // past the recording's end
    EXPECT_TRUE(p.finished());
}

}  // namespace
