// Required references left empty are warnings of the checker only: the file
// passes, validate exits 0, and loading it says nothing.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "apps/strova/Commands.h"
#include "engine/core/Scenes.h"
#include "tests/engine/io/FileTestTypes.h"

namespace FileTest {
namespace {

using namespace Engine;

// The same files of the warnings data folder go through three routes here: the project checker, a
// real load in a started application, and the validate command, while a last test reads the
// required flag from the types command. Warnings are compared as whole strings with file, line,
// column and path, so editing those data files shifts the expected numbers. Relative() first cuts
// the data folder out of each line, wherever it occurs, which keeps the expected text independent
// of where the tests are checked out.
std::vector<std::string> Relative(std::vector<std::string> lines) {
    const std::string prefix = DataDir().generic_string() + "/";
    for (auto& l : lines)
        for (size_t at; (at = l.find(prefix)) != std::string::npos;) l.erase(at, prefix.size());
    return lines;
}

const char* const kDoor = "required field 'counter' of Test::Door is empty";
const char* const kDoorSettings = "required field 'settings' of Test::Door is empty";

// The vectors are compared whole, so order counts too: the child's lines come before its parent's,
// and the template's line comes after those of the scene that uses it.
TEST(RequiredFields, EmptyReferencesAreWarningsWithFileAndPath) {
    ProjectFixture f;
    std::vector<std::string> errors, warnings;
    EXPECT_TRUE(f.project().CheckFile(DataDir() / "warnings/needs.json", errors, &warnings));
    EXPECT_EQ(errors, std::vector<std::string>{});
    // Null or left out: both empty. Left out of an instance's overrides is the
    // template's value, so only the template file is warned about; an alias
    // counts as the field; a number is never empty.
    EXPECT_EQ(Relative(warnings), (std::vector<std::string>{
                                      std::string("warnings/needs.json:11:51: /objects/2/children/0 (id bare) / Test::Door / fields/counter: ") + kDoor,
                                      std::string("warnings/needs.json:11:51: /objects/2/children/0 (id bare) / Test::Door / fields/settings: ") + kDoorSettings,
                                      std::string("warnings/needs.json:10:52: /objects/2 (id open) / Test::Door / fields/counter: ") + kDoor,
                                      std::string("warnings/needs.json:10:40: /objects/2 (id open) / Test::Door / fields/settings: ") + kDoorSettings,
                                      std::string("warnings/needs.json:12:97: /objects/3 (id cleared) / overrides/Test::Door/counter: ") + kDoor,
                                      std::string("warnings/door.json:3:76: /root 'Door' / Test::Door / fields/counter: ") + kDoor,
                                  }));
    // The next two checks share this vector and the expectation lists both files in call order, so
    // the scene's lines have to go first.
    warnings.clear();
    EXPECT_TRUE(f.project().CheckFile(DataDir() / "warnings/bare-link.json", errors, &warnings));
    EXPECT_TRUE(f.project().CheckFile(DataDir() / "warnings/link.json", errors, &warnings));
    EXPECT_EQ(Relative(warnings), (std::vector<std::string>{
                                      "warnings/bare-link.json:1:1: /fields/target: required field 'target' of Test::Link is empty",
                                      "warnings/link.json:1:62: /fields/target: required field 'target' of Test::Link is empty",
                                  }));
}

// The scratch project file makes needs.json a startable scene, known by its file name without the
// extension.
TEST(RequiredFields, LoadingAFileWithEmptyRequiredFieldsSaysNothing) {
    ScratchData data;
    data.Write("project.json", R"({"kind": "project", "scenes": ["warnings/needs.json"], "assetFolders": ["assets"]})");
    ProjectFixture f(data.dir() / "project.json");
    ASSERT_TRUE(f.app().Start("needs"));
    std::vector<std::string> errors;
    auto* link = dynamic_cast<Link*>(f.project().LoadAsset("warnings/link.json", errors));
    ASSERT_NE(link, nullptr);
    // An empty required reference loads as an empty reference and does not cost the asset: the
    // pointer above is valid while target tests false.
    EXPECT_FALSE(link->target);
    // A slot in objects() can be null, hence the test of o before its components are looked up.
    size_t doors = 0;
    for (const auto& o : Scenes::Active()->objects())
        if (o && o->GetComponent<Door>()) ++doors;
    EXPECT_EQ(doors, 5u);
    // Every log line of any level fails the test, and each becomes its own failure so that its
    // text shows up in the output.
    for (const auto& line : f.log().Lines()) ADD_FAILURE() << line.text;
}

TEST(RequiredFields, ValidatePrintsWarningsAndExitsZero) {
    // No ProjectFixture is built in this test, so the types are registered by hand before the
    // command runs.
    RegisterTypes(TypeRegistry::Global());
    ::testing::internal::CaptureStdout();
    const int code = StrovaCli::RunValidate({(DataDir() / "warnings").string()});
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    std::istringstream lines(out);
    size_t count = 0;
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test; any other line on stdout would fail it.
    for (std::string line; std::getline(lines, line); ++count)
        EXPECT_EQ(line.rfind("warning: ", 0), 0u) << line;
    EXPECT_EQ(count, 8u) << out;  // six from the scene and its template, two from the assets
    // The searched text begins after the file position, so it holds for any data folder, and the
    // closing newline proves that nothing follows the message.
    EXPECT_NE(out.find("/objects/3 (id cleared) / overrides/Test::Door/counter: " + std::string(kDoor) + "\n"), std::string::npos) << out;
}

TEST(RequiredFields, TypesShowsTheFlag) {
    RegisterTypes(TypeRegistry::Global());
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(StrovaCli::RunTypes({"--json"}), 0);
    const Json doc = Json::parse(::testing::internal::GetCapturedStdout());
    // A field whose JSON entry has no "required" key is recorded as false, and comparing the whole
    // map also catches a field that was added or dropped.
    std::map<std::string, bool> required;
    for (const auto& t : doc["types"])
        if (t["name"] == "Test::Door")
            for (const auto& field : t["fields"]) required[field["name"]] = field.value("required", false);
    EXPECT_EQ(required, (std::map<std::string, bool>{{"counter", true}, {"settings", true}, {"frame", false}, {"width", true}}));
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(StrovaCli::RunTypes({}), 0);
    const std::string text = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(text.find("  counter: reference to a Test::Counter component  (required)\n"), std::string::npos);
    // The newline right after "object" is what shows that an optional field carries no
    // "(required)" mark.
    EXPECT_NE(text.find("  frame: reference to a scene object\n"), std::string::npos);
}

}  // namespace
}  // namespace FileTest
