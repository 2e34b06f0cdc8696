// Live reload under a running headless game: a changed scene file is
// checked, then the scene loads again from it; a broken one is refused with
// its errors and the running scene stays.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Core.h"
#include "engine/io/Preferences.h"
#include "engine/io/Project.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderRegistration.h"
#include "engine/viewer/LiveReload.h"

namespace {

using namespace Engine;
namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text) {
    const auto before = fs::exists(file) ? fs::last_write_time(file) : fs::file_time_type::min();
    std::ofstream(file) << text;
    // Coarse file clocks may give a quick rewrite the same time.
    if (fs::last_write_time(file) <= before) fs::last_write_time(file, before + std::chrono::seconds(1));
}

std::string SceneWith(const std::string& name, const std::string& mesh) {
    return R"({"kind": "scene", "objects": [{"id": "a", "name": ")" + name +
           R"(", "components": [{"type": "Engine::MeshRenderer", "fields": {"mesh": ")" + mesh + R"("}}]}]})";
}

class LiveReloadTest : public ::testing::Test {
protected:
    fs::path folder = fs::temp_directory_path() / ("strova-reload-" + std::to_string(::getpid()));
    std::unique_ptr<Project> project;
    std::unique_ptr<Application> app;
    std::unique_ptr<PreferencesStore> prefs = PreferencesStore::OpenInMemory();
    LogCapture log;

    void SetUp() override {
        RegisterCoreTypes(TypeRegistry::Global());
        RegisterRenderTypes(TypeRegistry::Global());
        fs::create_directories(folder / "scenes");
        Write(folder / "project.json", R"({"kind": "project", "scenes": [{"name": "Main", "path": "scenes/main.json"}]})");
        Write(folder / "scenes/main.json", SceneWith("Box", "Cube"));
        std::vector<std::string> errors;
        project = Project::Open(folder / "project.json", errors);
        ASSERT_TRUE(project) << errors.front();
        project->MakeCurrent();
        Prefs::SetStore(prefs.get());
        app = std::make_unique<Application>(project->settings());
        ASSERT_TRUE(app->Start());
    }
    void TearDown() override {
        app.reset();
        Prefs::SetStore(nullptr);
        fs::remove_all(folder);
    }
    static MeshRenderer* Shape() { return Scenes::FindFirst<MeshRenderer>(); }
};

TEST_F(LiveReloadTest, AChangedSceneFileReloadsTheSceneAndABrokenOneIsRefused) {
    LiveReload reload;
    app->Run(3);
    EXPECT_FALSE(reload.Poll());  // nothing changed
    // A file the game is not made of (a recording, say) changes nothing.
    Write(folder / "notes.json", "{}");
    EXPECT_FALSE(reload.Poll());
    Prefs::SetInt("LEVEL", 7);

    Write(folder / "scenes/main.json", SceneWith("Ball", "Sphere"));
    EXPECT_TRUE(reload.Poll());
    app->Run(2);
    ASSERT_TRUE(Shape());
    EXPECT_EQ(Shape()->sceneObject()->name(), "Ball");
    EXPECT_EQ(Shape()->mesh, PrimitiveType::Sphere);
    EXPECT_EQ(reload.reloads(), 1);
    EXPECT_EQ(Prefs::GetInt("LEVEL", 0), 7);  // the store kept its values

    // An unknown mesh name: the running scene stays, the errors name the file.
    Write(folder / "scenes/main.json", SceneWith("Broken", "Pyramid"));
    EXPECT_FALSE(reload.Poll());
    app->Run(2);
    EXPECT_EQ(Shape()->sceneObject()->name(), "Ball");
    ASSERT_FALSE(reload.errors().empty());
    EXPECT_NE(reload.errors().front().find("main.json"), std::string::npos) << reload.errors().front();
    EXPECT_NE(reload.errors().front().find("Pyramid"), std::string::npos) << reload.errors().front();

    // Mended again: reloads, and the errors are gone.
    Write(folder / "scenes/main.json", SceneWith("Capsule", "Capsule"));
    EXPECT_TRUE(reload.Poll());
    app->Run(1);
    EXPECT_EQ(Shape()->sceneObject()->name(), "Capsule");
    EXPECT_TRUE(reload.errors().empty());
}

}  // namespace
