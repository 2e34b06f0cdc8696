// Recording touch samples into an asset, replaying them into the shared
// touch, the JSON text the asset keeps, and what a damaged text does.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/Project.h"
#include "engine/reflect/TypeRegistry.h"
#include "framework/input/InputRegistration.h"
#include "framework/input/TouchActions.h"
#include "framework/input/TouchRecorder.h"
#include "tests/framework/input/InputTestKit.h"

using namespace Strova;
using Engine::Vector2;
using State = TouchState::State;
using Mode = TouchStateRecorder::Mode;

namespace {

// Each sample differs from the others, so a wrong order or a skipped one shows up: sample 2 is
// (20, 2.5).
std::vector<TouchState> Samples(int n) {
    std::vector<TouchState> out;
    for (int i = 0; i < n; ++i) out.push_back(TouchState({10.0f * i, 0.5f + i}, State::TOUCHING));
    return out;
}

// Leaves the recorder holding just these samples. Both calls are needed, as Clear empties the list
// but does not move the cursor, and Reset is what makes the next Write start at the front.
// Afterwards the cursor stands on the last sample written, 4 for five samples.
void Fill(TouchInputSystemRecorder& recorder, const std::vector<TouchState>& samples) {
    recorder.Clear();
    recorder.Reset();
    for (const TouchState& s : samples) recorder.Write(s);
}

}  // namespace

// Reset does not drop the old samples. Of the seven writes the first five replace one old sample
// each and the last two lengthen the list, so a shorter second take written this way would keep
// the tail of the first.
TEST(TouchInputSystemRecorderTest, WriteAfterResetOverwritesInPlaceThenAppends) {
    TouchInputSystemRecorder recorder;
    const std::vector<TouchState> old = Samples(5);
    Fill(recorder, old);
    recorder.Reset();
    std::vector<TouchState> expected = old;
    for (int i = 0; i < 7; ++i) {
        // The negative x cannot occur in Samples, so a fresh sample is not mistaken for an old
        // one.
        const TouchState fresh({-1.0f - i, 0}, State::DOWN);
        recorder.Write(fresh);
        if (i < 5) expected[static_cast<size_t>(i)] = fresh;
        else expected.push_back(fresh);
        // Checked after every write: after the third one, samples 3 and 4 must still be the old
        // ones.
        EXPECT_EQ(recorder.TouchStates(), expected) << "write " << i;
        EXPECT_EQ(recorder.CurrentCursor(), i);
    }
}

// The cursor is not wrapped when reading loops. After five reads of three samples it stands at 4,
// while the sample returned is number 1, the remainder of 4 by 3.
TEST(TouchInputSystemRecorderTest, ReadLoopsOverTheRecordingAndAnEmptyOneWarnsAndGivesUp) {
    Engine::LogCapture log;
    TouchInputSystemRecorder recorder;
    const std::vector<TouchState> three = Samples(3);
    Fill(recorder, three);
    recorder.Reset();
    std::vector<TouchState> read;
    for (int i = 0; i < 5; ++i) read.push_back(recorder.Read());
    EXPECT_EQ(read, (std::vector<TouchState>{three[0], three[1], three[2], three[0], three[1]}));
    EXPECT_TRUE(log.Lines().empty());

    recorder.Clear();
    EXPECT_EQ(recorder.CurrentCursor(), 4) << "Clear leaves the cursor";
    // An empty recording gives the default sample and warns at each read, not just the first time.
    EXPECT_EQ(recorder.Read(), TouchState());
    EXPECT_EQ(recorder.Read(), TouchState());
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(log.Lines()[0].level, Engine::LogLevel::Warning);
    EXPECT_EQ(log.Lines()[0].text, "Theres is no inputs recorded");
}

// Pins the exact text: no spaces, the state as a number, and whole floats written with a decimal,
// as in 10.0. Recordings already stored depend on this form.
TEST(TouchInputSystemRecorderTest, SaveWritesTheCompactArrayAndLoadingReadsItBack) {
    TouchInputSystemRecorder recorder;
    recorder.touchJson = "[]";
    recorder.Save();
    EXPECT_EQ(recorder.touchJson, "[]") << "an empty list keeps the text";

    // A negative, a fractional and a large value are included, to show that none of them changes
    // in the round trip.
    Fill(recorder, {TouchState({10, 20.5f}, State::DOWN), TouchState({-3, 1e6f}, State::RELEASED)});
    recorder.Save();
    EXPECT_EQ(recorder.touchJson,
              R"([{"state":1,"mousePosition":{"x":10.0,"y":20.5}},{"state":3,"mousePosition":{"x":-3.0,"y":1000000.0}}])");

    TouchInputSystemRecorder loaded;
    loaded.touchJson = recorder.touchJson;
    loaded.OnAfterLoad();
    EXPECT_EQ(loaded.TouchStates(), recorder.TouchStates());
    // The cursor is before the first sample, so the next Read or Write begins at index 0.
    EXPECT_EQ(loaded.CurrentCursor(), -1);
}

// JSON has no way to write NaN or infinity, so Save throws. The text must only be replaced once
// all samples have been converted: here the first sample is good and the second is bad, and a
// half-written result would show.
TEST(TouchInputSystemRecorderTest, SavingASampleJsonCannotHoldKeepsTheStoredText) {
    TouchInputSystemRecorder recorder;
    // A marker that differs from what the samples would give; it is never loaded here.
    recorder.touchJson = R"([{"state":0,"mousePosition":{"x":1,"y":2}}])";
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        Fill(recorder, {TouchState({1, 1}, State::DOWN), TouchState({bad, 1}, State::TOUCHING)});
        EXPECT_THROW(recorder.Save(), std::invalid_argument);
        EXPECT_EQ(recorder.touchJson, R"([{"state":0,"mousePosition":{"x":1,"y":2}}])");
    }
}

// Syntax errors are located by line and column, the others by the path to the value, where
// /1/state is the state of the second sample. A single bad sample refuses the whole recording,
// even when the one before it is sound.
TEST(TouchInputSystemRecorderTest, ADamagedTextIsReportedWithWhereItIsAndKeptAsItIs) {
    struct Case {
        const char* text;
        const char* where;
    };
    // The first text is 52 characters long and breaks off, so the error is at column 53, just past
    // its end. In the second, 4 lies outside the states, which run from 0 to 3.
    for (const Case& c : {Case{R"([{"state":1,"mousePosition":{"x":1,"y":2}},{"state":)", "1:53: invalid JSON"},
                          Case{R"([{"state":1,"mousePosition":{"x":1,"y":2}},{"state":4,"mousePosition":{"x":1,"y":2}}])",
                               "/1/state"},
                          Case{R"([{"state":2}])", "/0: missing member \"mousePosition\""},
                          Case{R"([{"state":2,"mousePosition":{"x":"a","y":0}}])", "/0/mousePosition/x"},
                          Case{R"({"state":2})", "expected an array"}}) {
        SCOPED_TRACE(c.text);
        Engine::LogCapture log;
        TouchInputSystemRecorder recorder;
        // The error message quotes the asset's name, which tells the user which recording is
        // damaged.
        recorder.setName("Run1");
        recorder.touchJson = c.text;
        recorder.OnAfterLoad();
        EXPECT_TRUE(recorder.TouchStates().empty());
        EXPECT_EQ(recorder.touchJson, c.text);
        ASSERT_EQ(log.Count(Engine::LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "touch recording 'Run1'"));
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, c.where)) << log.Lines().back().text;
        // Nothing was recorded, so saving does not overwrite it either.
        recorder.Save();
        EXPECT_EQ(recorder.touchJson, c.text);
    }
}

namespace {
// A scene with the live feeder and a recorder component next to it, and an
// empty second scene to unload it into.
class RecorderSceneTest : public ::testing::Test {
protected:
    // Creates the assets first, because the scene builder points the components at them. The
    // stored samples are saved as text too, so a test can tell later whether that text was
    // overwritten. The tests that call this again reset the engine beforehand, as the assignment
    // below would otherwise build the new engine while the old one still exists.
    void StartWith(Mode mode, const std::vector<TouchState>& stored) {
        system = Engine::Assets::Create<TouchInputSystemSO>("TouchInputSystem");
        recording = Engine::Assets::Create<TouchInputSystemRecorder>("Recording");
        Fill(*recording, stored);
        recording->Save();
        engine = std::make_unique<Engine::Testing::EngineFixture>(std::vector<std::pair<std::string, Builder>>{
            {"Play",
             [this, mode](Engine::Scene& s) {
                 Engine::SceneObject* o = s.CreateObject("Input");
                 // The live feeder is added before the recorder. The replay test relies on the
                 // live sample going through Tick first and the replayed one second.
                 o->AddComponent<TouchInputManager>()->touchInputSystem = system;
                 recorder = o->AddComponent<TouchStateRecorder>();
                 recorder->mode = mode;
                 recorder->touchInputSystem = system;
                 recorder->touchInputSystemRecorder = recording;
             }},
            {"Next", nullptr}});
    }
    // Load only asks for the change; the frame that follows carries it out, and the old scene
    // still runs in that frame.
    void UnloadPlay() {
        Engine::Scenes::Load("Next");
        engine->RunFrame();
    }
    using Builder = Engine::Testing::EngineFixture::Builder;

    std::unique_ptr<Engine::Testing::EngineFixture> engine;
    TouchInputSystemSO* system = nullptr;
    TouchInputSystemRecorder* recording = nullptr;
    // Belongs to the Play scene, so it must not be used after UnloadPlay. The recording asset is
    // still read then.
    TouchStateRecorder* recorder = nullptr;
};
}  // namespace

// Recording works on the list in memory, and the text follows only when the scene unloads. Four
// frames are compared directly; the unloading frame adds a fifth sample, which is UP at the
// release point.
TEST_F(RecorderSceneTest, ARecordingRunWritesEachFramesSampleAndIsSavedWhenItsSceneUnloads) {
    StartWith(Mode::RECORDING, Samples(4));
    EXPECT_TRUE(recording->TouchStates().empty()) << "a new recording replaces the old one";
    // Starting in this mode emptied the list but not the text, so the previous take is lost only
    // when the new one is saved.
    const std::string old = recording->touchJson;
    recorder->SetRecordingActive(true);
    auto script = std::make_unique<Engine::ScriptedInputProvider>();
    script->PointerDown(0, {100, 200}).PointerMove(1, {120, 260}).PointerUp(2, {130, 270});
    Engine::Input::SetProvider(std::move(script));

    std::vector<TouchState> live;
    for (int i = 0; i < 4; ++i) {
        engine->RunFrame();
        live.push_back(system->FrameState());
    }
    EXPECT_EQ(live, (std::vector<TouchState>{TouchState({100, 200}, State::DOWN), TouchState({120, 260}, State::TOUCHING),
                                             TouchState({130, 270}, State::RELEASED), TouchState({130, 270}, State::UP)}));
    EXPECT_EQ(recording->TouchStates(), live);
    EXPECT_EQ(recording->touchJson, old) << "saved only at the end";

    UnloadPlay();  // that frame is recorded too, before the scene goes
    live.push_back(TouchState({130, 270}, State::UP));
    // Read back through a second recorder, so the comparison covers the stored text and not the
    // list in memory.
    TouchInputSystemRecorder reloaded;
    reloaded.touchJson = recording->touchJson;
    reloaded.OnAfterLoad();
    EXPECT_EQ(reloaded.TouchStates(), live);
}

// Both switches are turned on in both modes, and only the one that matches the mode takes effect.
// The second half shows that switching a recording off before the unload discards it as far as the
// stored text goes.
TEST_F(RecorderSceneTest, EachSwitchTurnsOnOnlyInItsOwnModeAndARecordingSwitchedOffIsNotSaved) {
    struct Case {
        Mode mode;
        bool recordingOn, readingOn;
    };
    for (const Case& c : {Case{Mode::RECORDING, true, false}, Case{Mode::READING, false, true}}) {
        StartWith(c.mode, Samples(3));
        recorder->SetRecordingActive(true);
        recorder->SetReadingActive(true);
        EXPECT_EQ(recorder->isRecording(), c.recordingOn);
        EXPECT_EQ(recorder->isReading(), c.readingOn);
        // The engine has to go before the next StartWith creates new assets.
        engine.reset();
    }

    StartWith(Mode::RECORDING, Samples(3));
    const std::string old = recording->touchJson;
    recorder->SetRecordingActive(true);
    engine->RunFrames(3);
    recorder->SetRecordingActive(false);
    // The three stored samples were cleared at the start, so these are the three frames just
    // recorded.
    EXPECT_EQ(recording->TouchStates().size(), 3u);
    UnloadPlay();
    EXPECT_EQ(recording->touchJson, old);
}

// The recorder does not silence the live feeder; it calls Tick a second time in the same frame,
// and FrameState shows the later sample. The take has three samples, so frames 3 and 4 repeat the
// first two.
TEST_F(RecorderSceneTest, AReplayFeedsOneSamplePerFrameThroughTickLoopingAndOverridingTheLiveSample) {
    const std::vector<TouchState> take = {TouchState({100, 100}, State::DOWN), TouchState({150, 220}, State::TOUCHING),
                                          TouchState({150, 220}, State::RELEASED)};
    StartWith(Mode::READING, take);
    // Filling the recording left its cursor at 2; without the reset at start the replay would not
    // begin with the press.
    EXPECT_EQ(recording->CurrentCursor(), -1) << "replay starts at the first sample";
    recorder->SetReadingActive(true);
    // The live pointer is held elsewhere the whole time.
    auto script = std::make_unique<Engine::ScriptedInputProvider>();
    script->PointerDown(0, {900, 900});
    Engine::Input::SetProvider(std::move(script));

    std::vector<TouchState> seen;
    for (int i = 0; i < 5; ++i) {
        engine->RunFrame();
        seen.push_back(system->FrameState());
        if (seen.back().state == State::DOWN) {
            // A replayed press resets the start just as a live one does.
            InputTesting::ExpectExactly(system->startMousePosition(), 100, 100);
            InputTesting::ExpectExactly(system->ScreenDelta(), 0, 0);
        }
    }
    EXPECT_EQ(seen, (std::vector<TouchState>{take[0], take[1], take[2], take[0], take[1]}));
    // The live sample of the same frame went through Tick first and moved
    // last to the live pointer.
    InputTesting::ExpectExactly(system->RealDelta(), 150 - 900, 220 - 900);

    // Once switched off, the next frame shows the live pointer again, which counts as held and not
    // as a new press.
    recorder->SetReadingActive(false);
    engine->RunFrame();
    EXPECT_EQ(system->FrameState(), TouchState({900, 900}, State::TOUCHING));
}

// The default sample still replaces the live press at (900, 900), so an empty recording hides the
// real pointer instead of letting it through.
TEST_F(RecorderSceneTest, ReplayingAnEmptyRecordingWarnsEachFrameAndFeedsUp) {
    StartWith(Mode::READING, {});
    recorder->SetReadingActive(true);
    auto script = std::make_unique<Engine::ScriptedInputProvider>();
    script->PointerDown(0, {900, 900});
    Engine::Input::SetProvider(std::move(script));
    engine->RunFrames(3);
    EXPECT_EQ(system->FrameState(), TouchState());
    // Counts only warnings with this exact text, so other log lines do not disturb the result of
    // one per frame.
    size_t warnings = 0;
    for (const Engine::LogLine& l : engine->log().Lines())
        warnings += l.level == Engine::LogLevel::Warning && l.text == "Theres is no inputs recorded";
    EXPECT_EQ(warnings, 3u);
}

namespace {
// The stream is a temporary that closes at the end of the statement, so the file is complete when
// this returns.
void WriteFile(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }
}  // namespace

// Takes the types the whole way through files: they are registered by name, assets and a scene are
// loaded from a folder, and the take is replayed for two frames.
TEST(TouchFilesTest, RecorderAssetsAndARecorderSceneLoadFromFilesAndADamagedTakeIsRefusedByName) {
    namespace fs = std::filesystem;
    Engine::TypeRegistry& r = Engine::TypeRegistry::Global();
    Engine::RegisterCoreTypes(r);
    Strova::RegisterInputTypes(r);
    // Registered a second time on purpose: repeating it must not be reported as a problem.
    Strova::RegisterInputTypes(r);
    EXPECT_EQ(r.Problems(), std::vector<std::string>{});

    // The process id keeps test runs that go on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("strova_touch_files_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    WriteFile(dir / "Touch.json",
              R"({"kind": "asset", "type": "Strova::TouchInputSystemSO", "fields": {"sensibility": 2.5}})");
    WriteFile(dir / "Take.json", R"({"kind": "asset", "type": "Strova::TouchInputSystemRecorder", "fields": {
        "touchJson": "[{\"state\":1,\"mousePosition\":{\"x\":5,\"y\":6}},{\"state\":2,\"mousePosition\":{\"x\":7,\"y\":9}}]"}})");
    // This take lacks the y of its only sample. No scene refers to it, so the application starts
    // without it.
    WriteFile(dir / "Broken.json", R"({"kind": "asset", "type": "Strova::TouchInputSystemRecorder", "fields": {
        "touchJson": "[{\"state\":1,\"mousePosition\":{\"x\":5}}]"}})");
    WriteFile(dir / "replay.json", R"({"kind": "scene", "objects": [
        {"id": "input", "name": "Input", "components": [
            {"type": "Strova::TouchInputManager", "fields": {"touchInputSystem": {"asset": "Touch"}}},
            {"type": "Strova::TouchStateRecorder", "fields": {"mode": "READING",
                "touchInputSystem": {"asset": "Touch"}, "touchInputSystemRecorder": {"asset": "Take"}}},
            {"type": "Strova::KeyActionBind", "fields": {"keyCode": "Space"}}]}]})");

    // Set up before the project is opened, so that a failed load can print its last message below.
    Engine::LogCapture log;
    auto project = Engine::Project::ForFolder(dir);
    Engine::ProjectSettings settings = project->settings();
    settings.scenes = {{"replay", project->SceneFile("replay.json", "replay")}};
    {
        // The enclosing block destroys the application before the folder it loaded from is
        // removed.
        Engine::Application app(settings);
        ASSERT_TRUE(app.Start());
        auto* recorder = Engine::Scenes::FindFirst<TouchStateRecorder>();
        ASSERT_NE(recorder, nullptr) << (log.Lines().empty() ? "" : log.Lines().back().text);
        EXPECT_EQ(recorder->mode, Mode::READING);
        EXPECT_EQ(Engine::Scenes::FindFirst<KeyActionBind>()->keyCode, Engine::KeyCode::Space);
        EXPECT_FLOAT_EQ(recorder->touchInputSystem->sensibility, 2.5f);
        recorder->SetReadingActive(true);
        // Two frames replay both samples, so the second one, (7, 9) with state 2, is what the
        // shared touch holds.
        app.Run(2);
        EXPECT_EQ(recorder->touchInputSystem->FrameState(), TouchState({7, 9}, State::TOUCHING));

        // The file is refused, with the recording's own check naming the fault.
        std::vector<std::string> errors;
        EXPECT_EQ(project->LoadAsset("Broken", errors), nullptr);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("Broken.json:"), std::string::npos) << errors[0];
        // The message joins two paths: the field within the asset file, then the place within the
        // JSON text that this field holds.
        EXPECT_NE(errors[0].find("/fields/touchJson: touchJson is not a touch recording "
                                 "(/0/mousePosition: missing member \"y\")"),
                  std::string::npos)
            << errors[0];
    }
    fs::remove_all(dir);
}
