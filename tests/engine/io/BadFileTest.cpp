// Every file in tests/data/bad and the exact errors it must produce; then
// `strova validate` over the folder, which must print them all and fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "apps/strova/Commands.h"
#include "tests/engine/io/FileTestTypes.h"

namespace FileTest {
namespace {

// Paths are relative to tests/data, the project folder.
const std::map<std::string, std::vector<std::string>> kBadFiles = {
    {"bad/asset-refers-to-object.json",
     {"bad/asset-refers-to-object.json:1:77: /fields/holder/object: unresolved reference: an asset file cannot refer to objects ('player'); assets outlive scenes"}},
    {"bad/component-asset.json",
     {"bad/component-asset.json:1:27: /type: Test::Counter is a component type; an asset file holds a data asset (components belong on objects in scene and template files)"}},
    {"bad/cycle-a.json",
     {"bad/cycle-a.json:1:70: /root/children/0/template: the template 'bad/cycle-b.json' has errors",
      "bad/cycle-b.json:1:70: /root/children/0/template: template cycle: bad/cycle-a.json -> bad/cycle-b.json -> bad/cycle-a.json"}},
    {"bad/cycle-b.json",
     {"bad/cycle-b.json:1:70: /root/children/0/template: the template 'bad/cycle-a.json' has errors",
      "bad/cycle-a.json:1:70: /root/children/0/template: template cycle: bad/cycle-b.json -> bad/cycle-a.json -> bad/cycle-b.json"}},
    {"bad/deep.json",
     {"bad/deep.json:1:257: nesting deeper than 256 levels"}},
    {"bad/duplicate-id.json",
     {"bad/duplicate-id.json:1:76: /objects/1/children/0 (id a) / id: duplicate id 'a' (first used at /objects/0)"}},
    {"bad/empty.json",
     {"bad/empty.json:1:1: invalid JSON: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"}},
    {"bad/enum-name.json",
     {"bad/enum-name.json:1:106: /objects/0 (id a) / Test::Everything / fields/mode: expected one of Test::Mode (Slow, Fast, Turbo), got a string \"Medium\""}},
    {"bad/many-errors.json",
     {"bad/many-errors.json:3:82: /objects/0 (id a) / Test::Everything / fields/color: expected a colour: [r, g, b], [r, g, b, a] or \"#RRGGBB\", got a string \"#XYZ\"",
      "bad/many-errors.json:3:54: /objects/0 (id a) / Test::Everything / fields/count: expected an integer, got the number 1.5",
      "bad/many-errors.json:3:109: /objects/0 (id a) / Test::Everything / fields/mask/1: unknown layer \"Nowhere\" (layers: Default, Player, Obstacle)",
      "bad/many-errors.json:3:143: /objects/0 (id a) / Test::Everything / fields/settings/asset: unresolved reference: no asset named 'Missing' in the asset folders",
      "bad/many-errors.json:3:65: /objects/0 (id a) / Test::Everything / fields/v3: expected an array of 3 numbers or an object with xyz, got an array of 2",
      "bad/many-errors.json:2:24: /objects/0 (id a) / layer: unknown layer \"Ghosts\" (layers: Default, Player, Obstacle)",
      "bad/many-errors.json:2:41: /objects/0 (id a) / tag: unknown tag \"Nope\" (tags: Untagged, Player, MainCamera, Coin)"}},
    {"bad/missing-argument.json",
     {"bad/missing-argument.json:2:159: /objects/0 (id a) / Test::Button / fields/onClick/0/call: 'Add' needs an argument: Add(int) (the event carries no value; give \"arg\")"}},
    {"bad/missing-kind.json",
     {"bad/missing-kind.json:1:1: expected an object with \"kind\": \"project\", \"scene\", \"template\" or \"asset\", got an object without \"kind\""}},
    {"bad/near-names.json",
     {"bad/near-names.json:4:14: /objects/1 'Coin' (id coin_3) / components/0/type: unknown type 'Test::Countr'; did you mean 'Test::Counter'?",
      "bad/near-names.json:5:14: /objects/1 'Coin' (id coin_3) / components/1/type: unknown type 'Counter'; did you mean 'Test::Counter'?",
      "bad/near-names.json:6:67: /objects/1 'Coin' (id coin_3) / Test::Everything / fields/settings/asset: unresolved reference: no asset named 'Tunin' in the asset folders; did you mean 'Tuning'?",
      "bad/near-names.json:7:110: /objects/1 'Coin' (id coin_3) / Test::Button / fields/onClick/0/call: unknown operation 'Rest' of Test::Counter (operations: Add(int), Reset(), SetEnabled(bool)); did you mean 'Reset'?"}},
    {"bad/not-utf8.json",
     {"bad/not-utf8.json:1:41: invalid JSON: syntax error while parsing value - invalid string: ill-formed UTF-8 byte; last read: '\"\\xFF'"}},
    {"bad/number-beyond-double.json",
     {"bad/number-beyond-double.json:2:81: invalid JSON: the number 1e400 is beyond the range of a double"}},
    {"bad/number-beyond-float.json",
     {"bad/number-beyond-float.json:4:16: /objects/0 (id a) / Test::Everything / fields/speed: the number 1e+39 is beyond the range of a float (about 3.4e38)",
      "bad/number-beyond-float.json:5:17: /objects/0 (id a) / Test::Everything / fields/v3/1: the number -3.5e+38 is beyond the range of a float (about 3.4e38)"}},
    {"bad/override-missing-component.json",
     {"bad/override-missing-component.json:1:108: /objects/0 (id c) / overrides/Test::Player: the template's root has no Test::Player component (it has Engine::Transform, Test::Button)"}},
    {"bad/syntax.json",
     {"bad/syntax.json:3:16: invalid JSON: syntax error while parsing object key - unexpected '}'; expected string literal"}},
    {"bad/truncated.json",
     {"bad/truncated.json:1:43: invalid JSON: syntax error while parsing object - unexpected end of input; expected '}'"}},
    {"bad/unknown-field.json",
     {"bad/unknown-field.json:1:103: /objects/0 (id a) / Test::Counter / fields/totl: unknown field 'totl' of Test::Counter (fields: total)"}},
    {"bad/unknown-operation.json",
     {"bad/unknown-operation.json:2:159: /objects/0 (id a) / Test::Button / fields/onClick/0/call: unknown operation 'Ad' of Test::Counter (operations: Add(int), Reset(), SetEnabled(bool)); did you mean 'Add'?"}},
    {"bad/unknown-type.json",
     {"bad/unknown-type.json:1:67: /objects/0 (id a) / components/0/type: unknown type 'Test::Nope'"}},
    {"bad/unresolved-reference.json",
     {"bad/unresolved-reference.json:1:118: /objects/0 (id a) / Test::Everything / fields/other/object: unresolved reference: no object with id 'ghost' in this file"}},
    {"bad/wrong-argument.json",
     {"bad/wrong-argument.json:2:173: /objects/0 (id a) / Test::Button / fields/onClick/0/arg: wrong argument for 'Add': Add(int) cannot take a string \"ten\""}},
    {"bad/wrong-kind.json",
     {"bad/wrong-kind.json:1:104: /objects/0 (id a) / Test::Counter / fields/total: expected an integer, got a string \"ten\""}},
    {"bad/wrong-reference-type.json",
     {"bad/wrong-reference-type.json:1:151: /objects/0 (id a) / Test::Everything / fields/counters/0/component: expected a reference to a Test::Counter component, got a Test::Button component"}},
};

// Messages name files as given: under tests/data absolute, or relative to
// the working folder when the command found them below it.
std::string Relative(std::string error) {
    // The trailing slash is cut off along with the folder, which leaves names such as
    // bad/empty.json, the form used in the table.
    const std::string absolute = DataDir().generic_string() + "/";
    const std::string relative = std::filesystem::relative(DataDir(), std::filesystem::current_path()).generic_string() + "/";
    // The absolute prefix has to go first. When the relative one is tests/data/, it is also the
    // tail of the absolute one, and cutting it first would leave the front of the absolute path in
    // the message. Every occurrence is removed, since a message about a template cycle names
    // several files. Both prefixes end in a slash and so are never empty, which means that each
    // pass shortens the text and the search ends.
    for (const std::string& prefix : {absolute, relative})
        for (size_t at; (at = error.find(prefix)) != std::string::npos;) error.erase(at, prefix.size());
    return error;
}

TEST(BadFiles, EachFileIsRefusedWithItsExactErrors) {
    // Each test registers the types itself so that it can also run alone. When the tests share a
    // process this happens several times on the same global registry, so RegisterTypes has to
    // allow repeated calls.
    RegisterTypes(Engine::TypeRegistry::Global());
    size_t files = 0;
    // The folder is read in no fixed order and without going into subfolders. That does not matter
    // here, because each file is looked up in the table by its name.
    for (const auto& entry : std::filesystem::directory_iterator(DataDir() / "bad")) {
        const std::string rel = "bad/" + entry.path().filename().string();
        // Counted before any check, so that a file without a row is counted as well.
        ++files;
        // A project of its own per file: what one file pulls in must not depend on the others.
        std::vector<std::string> openErrors, errors;
        auto project = Engine::Project::Open(DataDir() / "project.json", openErrors);
        // Fatal, because the project is used right below. Errors from opening it are kept in their
        // own list and cannot mix with those of the file under test.
        ASSERT_TRUE(project) << openErrors.front();
        EXPECT_FALSE(project->CheckFile(entry.path(), errors)) << rel;
        std::transform(errors.begin(), errors.end(), errors.begin(), Relative);
        auto it = kBadFiles.find(rel);
        if (it == kBadFiles.end()) {
            // The failure prints what the file produced, which is what a new row needs. The loop
            // then goes on, so one missing row does not hide the results of the other files.
            ADD_FAILURE() << rel << " has no row in the table; it produced:\n" << ::testing::PrintToString(errors);
            continue;
        }
        // The lists are compared in order. For many-errors.json the order is not that of the text:
        // the error for color at column 82 comes before the one for count at column 54.
        EXPECT_EQ(errors, it->second) << rel;
    }
    // A file without a row has already failed above, so with every file found in the table an
    // equal count means that no row is left without its file.
    EXPECT_EQ(files, kBadFiles.size());
}

// Messages name a file under the project folder as that folder was given:
// absolute, relative, with "." and ".." or through a link.
TEST(BadFiles, MessagesNameFilesUnderTheFolderAsGiven) {
    namespace fs = std::filesystem;
    RegisterTypes(Engine::TypeRegistry::Global());
    const fs::path data = DataDir();
    const fs::path relative = fs::relative(data, fs::current_path());
    const fs::path link = fs::temp_directory_path() / ("strova_data_link_" + std::to_string(::getpid()));
    // Creating a link where one exists throws, and an earlier process with the same id may have
    // left one. Removing a link does not touch the folder it points to, and removing nothing is
    // not an error.
    fs::remove(link);
    fs::create_directory_symlink(data, link);
    // Five ways to write the same folder: absolute, relative, with a leading dot, with a step up
    // and down again, and through a link.
    for (const fs::path& folder : {data, relative, fs::path(".") / relative, relative / ".." / relative.filename(), link}) {
        std::vector<std::string> openErrors, errors;
        auto project = Engine::Project::Open(folder / "project.json", openErrors);
        ASSERT_TRUE(project) << folder;
        // The file is always given by its path under DataDir, however the project folder was
        // written. The name in the message therefore has to be built from the folder and not
        // copied from this argument.
        EXPECT_FALSE(project->CheckFile(data / "bad/unknown-type.json", errors));
        ASSERT_EQ(errors.size(), 1u) << folder;
        // lexically_normal works on the text alone: tests/data/../data becomes tests/data, while a
        // link keeps its own name because the disk is not asked what it points to.
        const std::string name = (folder / "bad/unknown-type.json").lexically_normal().generic_string();
        // One character more than the name is compared, so that the colon before the line number
        // must follow directly.
        EXPECT_EQ(errors[0].substr(0, name.size() + 1), name + ":") << errors[0];
    }
    fs::remove(link);
}

// Captures what a command prints on stdout.
int RunCaptured(int (*command)(const StrovaCli::Args&), const StrovaCli::Args& args, std::string& out) {
    ::testing::internal::CaptureStdout();
    // The exit code is held back until the capture has been ended below; returning early would
    // leave stdout captured for the tests that follow.
    const int code = command(args);
    // This call ends the capture as well as returning the text. gtest allows one stdout capture at
    // a time, so each start needs its end before the next command runs. The caller's string is
    // replaced, not added to.
    out = ::testing::internal::GetCapturedStdout();
    return code;
}

TEST(ValidateCommand, FolderOfBadFilesPrintsEveryErrorAndFails) {
    RegisterTypes(Engine::TypeRegistry::Global());
    std::string out;
    // The argument is the folder itself, not a project file, and the exit code 1 reports that
    // errors were found.
    EXPECT_EQ(RunCaptured(StrovaCli::RunValidate, {(DataDir() / "bad").string()}, out), 1);
    // A set, so that neither the order in which the files are visited nor a line printed twice
    // makes a difference.
    std::set<std::string> printed;
    std::istringstream lines(out);
    // Each line counts as one error, so a message must not contain a line break, and any other
    // line on stdout, such as a summary, would fail the comparison below.
    for (std::string line; std::getline(lines, line);) printed.insert(Relative(line));
    // One project for the whole folder: cycle-a's check already reports the cycle that cycle-b is part of.
    std::set<std::string> expected;
    // The row for cycle-b is left out because it words the same cycle from the other end, as
    // cycle-b, cycle-a, cycle-b. The run over the folder gives the wording that starts at cycle-a,
    // and the row for cycle-a already holds both of its messages.
    for (const auto& [file, errors] : kBadFiles)
        if (file != "bad/cycle-b.json") expected.insert(errors.begin(), errors.end());
    EXPECT_EQ(printed, expected);
}

TEST(ValidateCommand, ValidProjectPassesAndHelpIsOffered) {
    RegisterTypes(Engine::TypeRegistry::Global());
    std::string out;
    // The project file lies next to the bad folder and still passes, so checking a project does
    // not take in that folder. Success is silent: nothing at all is printed on stdout.
    EXPECT_EQ(RunCaptured(StrovaCli::RunValidate, {(DataDir() / "project.json").string()}, out), 0);
    EXPECT_EQ(out, "");
    // Asking for help is not an error: it returns 0 and prints the usage on stdout, where the
    // capture sees it.
    EXPECT_EQ(RunCaptured(StrovaCli::RunValidate, {"--help"}, out), 0);
    EXPECT_NE(out.find("Usage: strova validate"), std::string::npos);
    EXPECT_EQ(RunCaptured(StrovaCli::RunTypes, {"--help"}, out), 0);
    EXPECT_NE(out.find("Usage: strova types"), std::string::npos);
}

TEST(ValidateCommand, ALinkToAFileOutsideTheProjectIsRefusedUnread) {
    RegisterTypes(Engine::TypeRegistry::Global());
    // Two separate folders: the first is the project being checked, the second stands for a place
    // beyond it.
    ScratchData data;
    ScratchData outside;
    // The type name is a marker. An unknown type is quoted in its error message, so if this file
    // were read and checked, the marker could turn up in the output.
    outside.Write("secret.json", "{\"kind\": \"asset\", \"type\": \"SECRET-TEXT\"}");
    // The link lies in the project's assets folder, where the check comes across it, while its
    // target lies in the other folder.
    std::filesystem::create_symlink(outside.dir() / "secret.json", data.dir() / "assets/leak.json");
    std::string out;
    // A refused link counts as an error of the project, hence the exit code 1.
    EXPECT_EQ(RunCaptured(StrovaCli::RunValidate, {(data.dir() / "project.json").string()}, out), 1);
    EXPECT_NE(out.find("assets/leak.json: refused: a symbolic link to a file outside the project"), std::string::npos)
        << out;
    // The search is for capitals, so the lower-case file name secret.json could appear without
    // failing this check; the content could not.
    EXPECT_EQ(out.find("SECRET"), std::string::npos) << out;
}

TEST(TypesCommand, ListsRegisteredTypesWithFieldsAndOperations) {
    RegisterTypes(Engine::TypeRegistry::Global());
    std::string out;
    ASSERT_EQ(RunCaptured(StrovaCli::RunTypes, {"--json"}, out), 0);
    const auto doc = Engine::Json::parse(out);
    // Points into doc, which lives to the end of the test. It stays null if the type is not
    // listed, and the fatal check below stops the test before it is used.
    const Engine::Json* counter = nullptr;
    for (const auto& t : doc["types"])
        if (t["name"] == "Test::Counter") counter = &t;
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ((*counter)["category"], "component");
    EXPECT_EQ((*counter)["base"], "Engine::Component");
    EXPECT_EQ((*counter)["fields"][0]["name"], "total");
    EXPECT_EQ((*counter)["fields"][0]["type"], "integer");
    // The extra parentheses keep the preprocessor from taking the commas inside the braces as
    // separators of macro arguments. Three plain strings in braces make a JSON array, so the order
    // of the operations is compared too.
    EXPECT_EQ((*counter)["operations"], (Engine::Json{"Add(int)", "Reset()", "SetEnabled(bool)"}));
    // Without arguments the command lists the types as text.
    ASSERT_EQ(RunCaptured(StrovaCli::RunTypes, {}, out), 0);
    // The searches include the line break, so nothing may follow on the line. A reader of this
    // text can rely on the whole line and not just on its beginning.
    EXPECT_NE(out.find("component Test::Everything : Engine::Component (also Everything)\n"), std::string::npos);
    EXPECT_NE(out.find("  onMode: event(Test::Mode)  binds with no argument, a fixed \"arg\" or the event's Test::Mode\n"),
              std::string::npos);
    EXPECT_NE(out.find("  mode: Test::Mode = \"Slow\"\n"), std::string::npos) << out;
}

TEST(TypesCommand, OneTypeShowsDefaultsThatReadBackAsTheSameValues) {
    RegisterTypes(Engine::TypeRegistry::Global());
    const Engine::TypeRegistry& r = Engine::TypeRegistry::Global();
    std::string out;
    ASSERT_EQ(RunCaptured(StrovaCli::RunTypes, {"Everything", "--json"}, out), 0);  // an alias finds it
    const auto doc = Engine::Json::parse(out);
    // Exactly one type must match, since the checks below read the first entry without looking at
    // its name.
    ASSERT_EQ(doc["types"].size(), 1u);
    std::map<std::string, Engine::Json> defaults;
    // Kept by field name, because the loop at the end walks the registry's fields and needs the
    // default that belongs to each.
    for (const auto& f : doc["types"][0]["fields"]) defaults[f["name"]] = f["default"];
    EXPECT_EQ(defaults["mode"], "Slow");
    EXPECT_EQ(defaults["rotation"], Engine::Json::parse("[0, 0, 0, 1]"));
    EXPECT_EQ(defaults["color"], Engine::Json::parse("[1, 1, 1, 1]"));
    EXPECT_EQ(defaults["triple"], Engine::Json::parse("[0, 0, 0]"));
    EXPECT_EQ(defaults["range"], Engine::Json::parse(R"({"min": 0, "max": 1})"));
    // A reference that points to nothing is written as null, and an event without bindings as an
    // empty array.
    EXPECT_EQ(defaults["other"], nullptr);
    EXPECT_EQ(defaults["onMode"], Engine::Json::array());
    EXPECT_EQ(doc["types"][0]["fields"].back()["binds"],
              (Engine::Json{"no argument", "a fixed \"arg\"", "the event's Test::Mode"}));
    // Each default, read as a file would be, gives the value it was written from.
    const Engine::TypeInfo* everything = r.Find("Test::Everything");
    // A newly created component holds the values that the printed defaults must stand for.
    const auto made = everything->CreateComponent();
    for (const Engine::FieldInfo* f : everything->Fields()) {
        // A new context for each field, so that an error found here belongs to the field named in
        // the message.
        Engine::ReadContext ctx(r, nullptr, true);
        // The type of the value is known only to the field, so the field's type creates the
        // storage and the test handles it through a pointer.
        const auto read = f->type->New();
        f->type->Read(defaults[f->name], read.get(), ctx);
        EXPECT_TRUE(ctx.errors().empty()) << f->name << ": " << ctx.errors().front().message;
        const auto original = f->type->New();
        f->get(static_cast<const Engine::Object*>(made.get()), original.get());
        // For the same reason the two values cannot be compared with ==. Each goes into a hasher
        // of its own, both with the same registry, and equal results are taken as equal values.
        Engine::StateHasher a, b;
        a.registry = b.registry = &r;
        f->type->Hash(read.get(), a);
        f->type->Hash(original.get(), b);
        EXPECT_EQ(a.value(), b.value()) << f->name;
    }
}

TEST(TypesCommand, PatternsPickTypesAndAMissOffersTheNearName) {
    RegisterTypes(Engine::TypeRegistry::Global());
    // Collects the type names from the JSON output as a set, so that the order of the listing does
    // not matter.
    const auto names = [](const std::string& json) {
        std::set<std::string> out;
        const auto doc = Engine::Json::parse(json);
        for (const auto& t : doc["types"]) out.insert(t["name"].get<std::string>());
        return out;
    };
    std::string out;
    // The stars stand for any run of characters: after Test:: there must be an o somewhere and an
    // r at the very end. Counter and Door fit.
    ASSERT_EQ(RunCaptured(StrovaCli::RunTypes, {"Test::*o*r", "--json"}, out), 0);
    EXPECT_EQ(names(out), (std::set<std::string>{"Test::Counter", "Test::Door"}));
    ASSERT_EQ(RunCaptured(StrovaCli::RunTypes, {"COUNTER", "--json"}, out), 0);  // text: contained, any case
    EXPECT_EQ(names(out), (std::set<std::string>{"Test::Counter"}));
    ::testing::internal::CaptureStderr();
    // Called directly and not through RunCaptured, because the message goes to stderr. The
    // comparison takes the whole of stderr, so the suggestion must be the one line printed.
    EXPECT_EQ(StrovaCli::RunTypes({"Test::Countr"}), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "strova types: no type matches 'Test::Countr'; did you mean 'Test::Counter'?\n");
}

}  // namespace
}  // namespace FileTest
