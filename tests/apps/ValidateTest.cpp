// strova validate on files named the way a user types them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <filesystem>
#include <fstream>

#include "apps/strova/AllTypes.h"
#include "apps/strova/Commands.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scenes.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Project.h"
#include "framework/input/TouchInputSystem.h"
#include "framework/input/TouchRecorder.h"

namespace fs = std::filesystem;

// Small broken projects are written to temporary folders, the validate command is run on them, and
// its exit code and joined output are compared with the expected messages. The tests go from
// single files and game names to input scripts, and then to values that break the rules registered
// for a type. MarkedProject supplies the files for the last two tests: one validates them, the
// other loads a scene from them and looks at the live objects. Output capture, the working folder
// and the environment belong to the whole process, so each change to them is undone within the
// test.
TEST(Validate, ABareFileNameIsCheckedInTheWorkingFolder) {
    const fs::path dir = fs::temp_directory_path() / ("strova-validate-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "broken.json") << "{";
    // Opening the stream is enough to create a file of zero bytes.
    std::ofstream(dir / "empty.json");
    const fs::path before = fs::current_path();
    // A bare name has no folder part, so it can only be found if the working folder is the one
    // that holds the file.
    fs::current_path(dir);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int broken = StrovaCli::RunValidate({"broken.json"});
    const int empty = StrovaCli::RunValidate({"empty.json"});
    const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    // The old working folder is restored before the temporary one is deleted, and before any
    // expectation can fail.
    fs::current_path(before);
    fs::remove_all(dir);
    EXPECT_EQ(broken, 1);
    EXPECT_EQ(empty, 1);
    // The lone brace fills column 1, so the parser misses the rest at column 2. In the empty file
    // it already fails at column 1.
    EXPECT_NE(out.find("broken.json:1:2: invalid JSON"), std::string::npos) << out;
    EXPECT_NE(out.find("empty.json:1:1: invalid JSON"), std::string::npos) << out;
}

TEST(Validate, ABareNameThatIsNoFileNamesAGame) {
    const fs::path games = fs::temp_directory_path() / ("strova-validate-games-" + std::to_string(::getpid()));
    fs::create_directories(games / "tiny/scenes");
    std::ofstream(games / "tiny/project.json") << R"({"kind": "project", "scenes": ["scenes/main.json"]})";
    // This is well-formed JSON with a number as the object's name, so the error has to come from
    // checking values and not from parsing.
    std::ofstream(games / "tiny/scenes/main.json") << R"({"kind": "scene", "objects": [{"name": 3}]})";
    const char* before = std::getenv("STROVA_GAMES");
    // The text is copied because setenv may invalidate the pointer getenv returned. Afterwards the
    // pointer serves only to tell whether the variable was set at all.
    const std::string saved = before ? before : "";
    ::setenv("STROVA_GAMES", games.c_str(), 1);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int known = StrovaCli::RunValidate({"tiny"});
    // One letter too many makes this neither a file nor a game in the folder, which leads to the
    // message that lists the available games.
    const int unknown = StrovaCli::RunValidate({"tinny"});
    const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    if (before) ::setenv("STROVA_GAMES", saved.c_str(), 1); else ::unsetenv("STROVA_GAMES");
    fs::remove_all(games);
    EXPECT_EQ(known, 1);
    EXPECT_NE(out.find("tiny/scenes/main.json:1:"), std::string::npos) << out;
    EXPECT_EQ(unknown, 1);
    EXPECT_NE(out.find("unknown game 'tinny' (available: "), std::string::npos) << out;
    EXPECT_NE(out.find("tiny"), std::string::npos) << out;
}

TEST(Validate, InputScriptsAreCheckedAloneAndAsPartOfTheirProject) {
    const fs::path dir = fs::temp_directory_path() / ("strova-validate-script-" + std::to_string(::getpid()));
    fs::create_directories(dir / "autoplay");
    // The project names its script by a path relative to its own folder, so validating
    // project.json alone must also reach autoplay/main.json.
    std::ofstream(dir / "project.json") << R"({"kind": "project", "play": {"autoplay": "autoplay/main.json"}})";
    std::ofstream(dir / "autoplay/main.json")
        << R"({"kind": "autoplay", "steps": [{"call": "Clik", "target": "play", "component": "Engine::Button"}]})";
    // No project refers to this file. It is checked by its own kind, and the unit "hours" is not
    // among the accepted waits.
    std::ofstream(dir / "loose.json") << R"({"kind": "autoplay", "steps": [{"wait": {"hours": 1}}]})";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int project = StrovaCli::RunValidate({(dir / "project.json").string()});
    const int loose = StrovaCli::RunValidate({(dir / "loose.json").string()});
    const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    fs::remove_all(dir);
    EXPECT_EQ(project, 1);
    EXPECT_EQ(loose, 1);
    // The path in the message points into the JSON: entry 0 of "steps", then its "component" key.
    EXPECT_NE(out.find("autoplay/main.json: /steps/0/component: unknown operation 'Clik' of Engine::Button"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("loose.json: /steps/0/wait/hours: unknown wait 'hours' (expected frames, seconds, state, channel)"),
              std::string::npos)
        << out;
}

namespace {
// A project whose files break the registry's markers: a value out of its
// range, a tag the project does not have, a recording its asset would
// refuse, and a component without the one it needs.
struct MarkedProject {
    // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer. If
    // it fails, dir stays empty and no files are written; tests must check for that before they
    // use the folder.
    MarkedProject() {
        std::string pattern = (fs::temp_directory_path() / "strova-marked-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        dir = pattern;
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "assets");
        std::ofstream(dir / "project.json") << R"({"kind": "project", "scenes": ["scenes/level.json", "scenes/fine.json"],
            "assetFolders": ["assets"], "tags": ["Coin"]})";
        // The recording is JSON inside a JSON string, hence the escaped quotes. Its state 9 can
        // only be found by parsing that inner text as well.
        std::ofstream(dir / "assets/Recording.json")
            << R"({"kind": "asset", "type": "Strova::TouchInputSystemRecorder", "fields": {"touchJson": "[{\"state\": 9}]"}})";
        // Two values are wrong here: 1.5 for _deadZone and the misspelled tag "Cion". The other
        // two, 0.9 and "Coin", are valid and must stay out of the output.
        std::ofstream(dir / "scenes/level.json") << R"({"kind": "scene", "objects": [
            {"id": "stick", "components": [
                {"type": "Strova::Runner::RunnerJoystickController", "fields": {"_deadZone": 1.5, "_size": 0.9}}]},
            {"id": "gate", "components": [
                {"type": "Strova::TriggerListener", "fields": {"targetTag": "Cion"}},
                {"type": "Strova::TriggerListener", "fields": {"targetTag": "Coin"}}]}]})";
        // The layout of this literal matters. On its second line, twelve spaces and the text up to
        // the bracket fill 41 columns, so the component's brace stands at 2:42, the position the
        // warning test expects.
        std::ofstream(dir / "scenes/fine.json") << R"({"kind": "scene", "objects": [
            {"id": "rec", "components": [{"type": "Strova::TouchStateRecorder"}]}]})";
    }
    ~MarkedProject() {
        // An empty path means the folder was never made, so there is nothing to remove.
        if (!dir.empty()) fs::remove_all(dir);
    }
    fs::path dir;
};

// Both streams are captured around one call and joined, errors after normal output, so callers
// need not know which stream a message uses.
std::string Validate(const fs::path& file, int& code) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    code = StrovaCli::RunValidate({file.string()});
    return testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
}
}  // namespace

TEST(Validate, MarkersOfTheRegistryGiveErrorsAndWarnings) {
    MarkedProject p;
    ASSERT_FALSE(p.dir.empty());
    int code = 0;
    const std::string out = Validate(p.dir / "project.json", code);
    EXPECT_EQ(code, 1);
    // Each piece is searched for on its own, so the order of the messages is free. The path
    // /0/state inside the touchJson message counts within the inner recording, not within the
    // asset file.
    for (const char* expected : {
             "/objects/0 (id stick) / Strova::Runner::RunnerJoystickController / fields/_deadZone: expected a number "
             "from 0 to 1, got 1.5",
             "/objects/1 (id gate) / Strova::TriggerListener / fields/targetTag: unknown tag \"Cion\"",
             "assets/Recording.json:",
             "/fields/touchJson: touchJson is not a touch recording (/0/state: expected an integer from 0 to 3",
             "warning: ",
             "scenes/fine.json:2:42: /objects/0 (id rec) / Strova::TouchStateRecorder: Strova::TouchStateRecorder needs "
             "a Strova::TouchInputManager on its object; the loader adds one",
         })
        EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
    EXPECT_EQ(out.find("_size"), std::string::npos) << out;             // 0.9 is the top of its range
    // The second gate names a tag the project has.
    EXPECT_EQ(out.find("unknown tag"), out.rfind("unknown tag")) << out;
}

TEST(Validate, TheLoaderAddsARequiredComponentTheFileLeavesOut) {
    MarkedProject p;
    ASSERT_FALSE(p.dir.empty());
    // The types go into the global registry before the project is opened, since its files name
    // components by their registered type names.
    StrovaCli::RegisterAllTypes(Engine::TypeRegistry::Global());
    std::vector<std::string> errors;
    auto project = Engine::Project::Open(p.dir / "project.json", errors);
    ASSERT_TRUE(project) << errors.front();
    project->MakeCurrent();
    Engine::LogCapture log;
    Engine::ApplicationOptions options;
    options.seeded = true;
    Engine::ProjectSettings settings = project->settings();
    auto app = std::make_unique<Engine::Application>(settings, std::move(options));
    // The scene is started by the name "fine", the file name of scenes/fine.json without folder
    // and extension.
    ASSERT_TRUE(app->Start("fine"));
    Engine::SceneObject* rec = nullptr;
    // The object is found by its recorder component. Empty entries in the list are skipped.
    for (const auto& o : Engine::Scenes::Active()->objects())
        if (o && o->GetComponent<Strova::TouchStateRecorder>()) rec = o.get();
    ASSERT_NE(rec, nullptr);
    // The file lists only the recorder, so a manager on the same object shows that loading added
    // it.
    EXPECT_NE(rec->GetComponent<Strova::TouchInputManager>(), nullptr);
    // The application goes before the project it was started from, and both go while the temporary
    // folder still exists. The pointer rec must not be used after this.
    app.reset();
    project.reset();
}
