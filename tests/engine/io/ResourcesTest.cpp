// Resources::Load: paths relative to the resources folder only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/io/Resources.h"
#include "tests/engine/io/FileTestTypes.h"

namespace FileTest {
namespace {

namespace fs = std::filesystem;

// Every test gets its own project on disk, built in SetUp and opened through a ProjectFixture,
// then asks Resources::Load for paths and checks both the returned pointer and the logged text.
// Files also exist outside the resources folder, so a refusal cannot be mistaken for a missing
// file. NotSettings is a type that none of the written files declare, which makes it the wrong
// type to ask for.
class NotSettings : public Engine::DataAsset {};

// A throwaway project: resources/ holds one asset and a link to a folder outside it.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string, and root is taken from it only afterwards.
        std::string pattern = (fs::temp_directory_path() / "strova-resources-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "project/resources/Levels");
        fs::create_directories(root / "outside");
        Write(root / "project/project.json", R"({"kind": "project", "resourcesFolder": "resources"})");
        Write(root / "project/resources/Levels/Level1.json", R"({"kind": "asset", "type": "Test::Settings", "fields": {"title": "one"}})");
        Write(root / "outside/Secret.json", R"({"kind": "asset", "type": "Test::Settings", "fields": {"title": "secret"}})");
        // This file lies directly above the resources folder, so both '../x' and 'Levels/../../x'
        // lead to something that exists.
        Write(root / "project/x.json", R"({"kind": "asset", "type": "Test::Settings"})");
        fs::create_directory_symlink(root / "outside", root / "project/resources/escape");
        fs::create_directory_symlink(root / "project/resources/Levels", root / "project/resources/alias");
        // The fixture comes last because it is handed the project file, which must be on disk with
        // its folders and links by then.
        fixture = std::make_unique<ProjectFixture>(root / "project/project.json");
    }
    void TearDown() override {
        // The project is closed before its folder is deleted from under it.
        fixture.reset();
        fs::remove_all(root);
    }
    // The temporary stream is closed at the end of the statement, so the text is written out
    // before the next step reads it.
    static void Write(const fs::path& p, const char* text) { std::ofstream(p) << text; }

    fs::path root;
    std::unique_ptr<ProjectFixture> fixture;
};

// Without extension, with extension and through the inner link, the path names one file, and all
// three calls must return the same object.
TEST_F(ResourcesTest, LoadsByRelativePathOncePerRun) {
    auto* a = Engine::Resources::Load<Settings>("Levels/Level1");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->title, "one");
    EXPECT_EQ(Engine::Resources::Load<Settings>("Levels/Level1.json"), a);
    EXPECT_EQ(Engine::Resources::Load<Settings>("alias/Level1"), a);  // a link that stays inside
}

TEST_F(ResourcesTest, RefusesPathsThatLeaveTheFolder) {
    struct Case {
        const char* path;
        const char* error;
    } cases[] = {
        {"../x", "Resources::Load: '../x' is refused: paths may not contain '..'"},
        {"Levels/../../x", "Resources::Load: 'Levels/../../x' is refused: paths may not contain '..'"},
        {"/etc/passwd", "Resources::Load: '/etc/passwd' is refused: paths are relative to the folder, not absolute"},
        {"escape/Secret", "Resources::Load: 'escape/Secret' is refused: it leaves the folder through a symbolic link"},
    };
    for (const auto& c : cases) {
        // Clearing per case makes the single expected line belong to this path and not to an
        // earlier one.
        fixture->log().Clear();
        EXPECT_EQ(Engine::Resources::Load<Settings>(c.path), nullptr) << c.path;
        ASSERT_EQ(fixture->log().Lines().size(), 1u) << c.path;
        EXPECT_EQ(fixture->log().Lines()[0].text, c.error);
    }
    // A null result alone could hide an asset that was loaded and then withheld; an empty list
    // shows that none of the refused paths left a Settings object behind.
    EXPECT_TRUE(Engine::Assets::FindAll<Settings>().empty());
}

TEST_F(ResourcesTest, WrongTypeOrMissingFileIsAnError) {
    EXPECT_EQ(Engine::Resources::Load<Settings>("Levels/Nope"), nullptr);
    EXPECT_TRUE(fixture->log().Contains(Engine::LogLevel::Error, "no resource 'Levels/Nope'"));
    // The file is valid and loads as Test::Settings, so only the requested type can cause this
    // error.
    EXPECT_EQ(Engine::Resources::Load<NotSettings>("Levels/Level1"), nullptr);
    EXPECT_TRUE(fixture->log().Contains(Engine::LogLevel::Error, "the asset is a Test::Settings, not a"));
}

}  // namespace
}  // namespace FileTest
