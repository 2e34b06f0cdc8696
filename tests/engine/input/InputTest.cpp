/*
 * Checks that pointer and key input reaches the game as one state per frame, whether it comes from
 * a recording, from scripted events or from the live queue. The tests that play input create an
 * EngineFixture, hand Input a provider, run frames and then read Input's static functions. Input
 * is shared by the whole process, so the provider is set after the fixture exists, and one test
 * checks that the end of a run leaves nothing behind. PointerRecorder closes the circle by turning
 * the states back into a recording that can be replayed. The last tests run no frames and cover
 * the recording's JSON text and the key names.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/LiveInputProvider.h"
#include "engine/input/PointerRecorder.h"
#include "engine/input/ScriptedInputProvider.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace Engine;
using Engine::Testing::EngineFixture;
using Phase = PointerPhase;

PointerRecording Recording(std::vector<PointerState> frames) {
    PointerRecording r;
    r.frames = std::move(frames);
    return r;
}

TEST(ScriptedInput, ARecordingPlaysBackAsTheSamePointerStates) {
    // Starts mid-touch, has a press and release within one frame (Down then
    // Up), a full touch, and a Down followed directly by another Down.
    const PointerRecording recorded = Recording({
        {Phase::Held, {5, 5}},      {Phase::Released, {6, 5}}, {Phase::Up, {6, 5}},
        {Phase::Down, {100, 200}},  {Phase::Up, {100, 200}},   {Phase::Down, {300, 400}},
        {Phase::Held, {310, 420}},  {Phase::Held, {330, 450}}, {Phase::Released, {330, 450}},
        {Phase::Down, {10, 10}},    {Phase::Down, {20, 20}},   {Phase::Up, {0, 0}},
    });
    EngineFixture f;
    // Sample i of the recording is played in frame i, so running as many frames as there are
    // samples must give the same list back.
    Input::SetProvider(std::make_unique<ScriptedInputProvider>(recorded));
    PointerRecording replayed;
    for (size_t i = 0; i < recorded.frames.size(); ++i) {
        f.RunFrame();
        replayed.frames.push_back(Input::pointerState());
    }
    // Comparing the JSON covers the count, the phases and the positions in one go, and a failure
    // prints both texts.
    EXPECT_EQ(replayed.ToJson(), recorded.ToJson());

    // The press-and-release frame reads as both edges without a hold.
    Input::SetProvider(std::make_unique<ScriptedInputProvider>(recorded));
    // The fourth frame plays sample 3, a Down followed by an Up at sample 4. The release must
    // already show in this frame, so the sample that comes next decides how a Down reads.
    f.RunFrames(4);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(100, 200, 0));
}

TEST(PointerRecorder, RecordsOneSamplePerFrameThatReplaysTheSame) {
    EngineFixture f;
    auto script = std::make_unique<ScriptedInputProvider>();
    // The click presses and releases within frame 1, so frame 2 is already Up. Frame 5 has no
    // event and repeats the position of frame 4 as Held.
    script->Click(1, {10, 20}).PointerDown(3, {30, 40}).PointerMove(4, {35, 45}).PointerUp(6, {50, 60});
    Input::SetProvider(std::move(script));
    PointerRecorder recorder;
    recorder.Start();
    f.RunFrames(8);
    recorder.Stop();
    // A frame run after Stop must not be recorded; the size of 8 checked below would otherwise be
    // 9.
    f.RunFrame();
    // A copy, because the recorder is started again below and its recording is then replaced.
    const PointerRecording first = recorder.recording();
    ASSERT_EQ(first.frames.size(), 8u);
    EXPECT_EQ(first.frames[1].phase, Phase::Down);
    EXPECT_EQ(first.frames[2].phase, Phase::Up);
    EXPECT_EQ(first.frames[5], (PointerState{Phase::Held, {35, 45}}));
    EXPECT_EQ(first.frames[6], (PointerState{Phase::Released, {50, 60}}));

    Input::SetProvider(std::make_unique<ScriptedInputProvider>(first));
    // Starting again drops the earlier samples; if they were kept, the recording would hold 16 and
    // not match.
    recorder.Start();
    f.RunFrames(8);
    EXPECT_EQ(recorder.recording().ToJson(), first.ToJson());
}

TEST(ScriptedInput, AfterTheEndAHeldPointerIsReleasedUnlessItLoops) {
    const PointerRecording held = Recording({{Phase::Down, {1, 2}}, {Phase::Held, {3, 4}}});
    EngineFixture f;
    auto once = std::make_unique<ScriptedInputProvider>(held);
    // Ownership moves to Input on the next line. The raw pointer serves for the checks on this
    // provider and is not used once another one is set.
    ScriptedInputProvider* script = once.get();
    Input::SetProvider(std::move(once));
    f.RunFrames(2);
    // Both samples have been played but the pointer is still down, so the script is not finished
    // until it has added a release, at the last position (3, 4).
    EXPECT_FALSE(script->finished());
    f.RunFrame();
    EXPECT_EQ(Input::pointerState(), (PointerState{Phase::Released, {3, 4}}));
    EXPECT_TRUE(script->finished());
    f.RunFrame();
    EXPECT_EQ(Input::pointerState().phase, Phase::Up);

    Input::SetProvider(std::make_unique<ScriptedInputProvider>(held, /*loop=*/true));
    // With two samples the third frame is sample 0 again. The loop goes straight from Held to
    // Down, with no release added in between.
    f.RunFrames(3);
    EXPECT_EQ(Input::pointerState(), (PointerState{Phase::Down, {1, 2}}));
}

TEST(ScriptedInput, EventsByFrameAndByTimeAndKeysFireOnceWhileHeld) {
    EngineFixture f;  // 60 frames a second
    auto script = std::make_unique<ScriptedInputProvider>();
    ScriptedInputProvider::Event late;
    late.event = {InputEvent::Kind::PointerDown, {7, 8}};
    late.time = 0.05;  // the 4th frame (frame 3)
    // The event for frame 3 is added before the key event for frame 1: events play by their frame
    // or time, not in the order they were added.
    script->Add(late).KeyDown(1, KeyCode::Space).KeyUp(3, KeyCode::Space);
    Input::SetProvider(std::move(script));
    struct Seen {
        bool down, held, keyDown, key, keyUp;
    };
    std::vector<Seen> seen;
    for (int i = 0; i < 5; ++i) {
        // Presses and releases show for a single frame, so the values are stored after each frame
        // and checked later, with the index as the frame number.
        f.RunFrame();
        seen.push_back({Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetKeyDown(KeyCode::Space),
                        Input::GetKey(KeyCode::Space), Input::GetKeyUp(KeyCode::Space)});
    }
    EXPECT_FALSE(seen[2].down);
    EXPECT_TRUE(seen[3].down);
    EXPECT_TRUE(seen[4].held && !seen[4].down);
    // Read after the loop, in frame 4: the held pointer also counts as one touch and as the key
    // Mouse0.
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetKey(KeyCode::Mouse0), true);
    EXPECT_TRUE(seen[1].keyDown && seen[1].key);
    EXPECT_TRUE(!seen[2].keyDown && seen[2].key);
    // In the frame of the release the key already reads as not held.
    EXPECT_TRUE(seen[3].keyUp && !seen[3].key);
    EXPECT_FALSE(seen[4].keyUp);
}

TEST(LiveInput, QueuedEventsApplyInOrderAndTheRunEndResetsInput) {
    {
        EngineFixture f;
        Input::Install();
        LiveInputProvider& live = Input::live();
        // All three events are queued before one frame runs. That frame shows both the press and
        // the release, and the position of the later event.
        live.PointerPressed(0, {50, 60});
        live.PointerReleased(0, {55, 65});
        live.KeyPressed(KeyCode::A);
        f.RunFrame();
        EXPECT_TRUE(Input::GetMouseButtonDown(0) && Input::GetMouseButtonUp(0));
        EXPECT_EQ(Input::mousePosition(), Vector3(55, 65, 0));
        EXPECT_TRUE(Input::anyKeyDown());
        f.RunFrame();
        EXPECT_FALSE(Input::GetMouseButtonDown(0) || Input::GetMouseButtonUp(0));
        EXPECT_TRUE(Input::GetKey(KeyCode::A));
        // A button that does not exist reads as not pressed and logs an error.
        EXPECT_FALSE(Input::GetMouseButton(3));
        EXPECT_TRUE(f.log().Contains(LogLevel::Error, "pointer button 3 does not exist"));
        // The run ends with a scripted provider set and A still held. The next fixture must find
        // the live provider again and no key down.
        Input::SetProvider(std::make_unique<ScriptedInputProvider>());
    }
    EngineFixture next;
    EXPECT_EQ(Input::provider(), static_cast<InputProvider*>(&Input::live()));
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
}

TEST(PointerRecording, JsonHasTheRecorderFormatAndBadTextIsRefusedWithItsPlace) {
    const PointerRecording r = Recording({{Phase::Down, {10, 20.5f}}, {Phase::Up, {0, 0}}});
    const std::string text = r.ToJson();
    // The text is compared exactly, so the order of the members and the form of the numbers count
    // too. The phase is written as its number, 1 for Down and 0 for Up.
    EXPECT_EQ(text, R"([{"state":1,"mousePosition":{"x":10.0,"y":20.5}},{"state":0,"mousePosition":{"x":0.0,"y":0.0}}])");
    PointerRecording back;
    std::string error;
    ASSERT_TRUE(PointerRecording::FromJson(text, back, error)) << error;
    EXPECT_EQ(back.frames, r.frames);

    struct Bad {
        const char* text;
        const char* error;
    };
    const Bad cases[] = {
        {R"({"state":1})", "/: expected an array of pointer samples, got an object"},
        {R"([{"state":4,"mousePosition":{"x":1,"y":2}}])", "/0/state: expected an integer from 0 to 3, got the number 4"},
        {R"([{"state":1,"mousePosition":{"x":1,"y":2}},{"mousePosition":{"x":1,"y":2}}])",
         "/1: missing member \"state\""},
        {R"([{"state":2,"mousePosition":{"x":"a","y":2}}])", "/0/mousePosition/x: expected a number, got \"a\""},
        {R"([{"state":2,"mousePosition":[1,2]}])", "/0/mousePosition: expected an object with \"x\" and \"y\""},
        {R"([{"state":2)", "1:12: invalid JSON: syntax error"},
        // Beyond a double the library throws instead of reporting; beyond a float would read as infinity.
        {R"([{"state":1,"mousePosition":{"x":1e400,"y":0}}])",
         "1:34: invalid JSON: the number 1e400 is beyond the range of a double"},
        {"[{\"state\":1,\"mousePosition\":{\"x\":0,\n \"y\":-1e39}}]",
         "2:6: /0/mousePosition/y: the number -1e+39 is beyond the range of a float"},
    };
    for (const Bad& c : cases) {
        // The output starts out filled, so that a failed read that cleared it would be noticed.
        PointerRecording out = r;
        std::string why;
        EXPECT_FALSE(PointerRecording::FromJson(c.text, out, why)) << c.text;
        EXPECT_NE(why.find(c.error), std::string::npos) << why;
        EXPECT_EQ(out.frames, r.frames);  // untouched on failure
    }
    // A file's errors lead with its name and the place.
    const auto file = std::filesystem::temp_directory_path() / ("overflow-" + std::to_string(::getpid()) + ".json");
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before LoadFile opens the file.
    std::ofstream(file) << R"([{"state":1,"mousePosition":{"x":1e400,"y":0}}])";
    std::string why;
    PointerRecording loaded;
    EXPECT_FALSE(PointerRecording::LoadFile(file.string(), loaded, why));
    // Lines and columns count from 1, and column 34 is where the number 1e400 begins.
    EXPECT_EQ(why, file.string() + ":1:34: invalid JSON: the number 1e400 is beyond the range of a double");
    std::filesystem::remove(file);
}

TEST(KeyCode, NamesAndNumbersRoundTrip) {
    EXPECT_EQ(KeyCodeName(KeyCode::Space), "Space");
    EXPECT_EQ(KeyCodeFromName("LeftArrow"), KeyCode::LeftArrow);
    // Letter keys have the code of the lower-case character.
    EXPECT_EQ(static_cast<int>(KeyCode::A), 'a');
    // Names are case-sensitive: Space is known, space is not.
    EXPECT_FALSE(KeyCodeFromName("space").has_value());
    int count = 0;
    const KeyCodeEntry* entries = KeyCodeEntries(count);
    for (int i = 0; i < count; ++i) {
        // Each name must lead back to its own key, so two entries with one name and different keys
        // would fail here.
        EXPECT_EQ(KeyCodeFromName(entries[i].name), entries[i].key);
        // The limit itself is not a valid code; every listed key lies below it.
        EXPECT_LT(static_cast<int>(entries[i].key), kKeyCodeLimit);
    }
}

}  // namespace
