#pragma once
// The files of a project: the project file (build list, folders, layers,
// tags, application settings), scene files, template files and asset files.
// Paths inside files are relative to the project folder, written with '/';
// absolute paths, '..' and symbolic links that leave the folder are refused.
//
//   std::vector<std::string> errors;
//   auto project = Engine::Project::Open("games/jamble/project.json", errors);
//   if (!project) { for (auto& e : errors) puts(e.c_str()); return 1; }
//   Engine::Application app(project->settings());   // scenes load from their files
//   app.Start();
//
// Data assets and templates load once per run and are cached by file. A
// file with errors is refused as a whole, with every error listed:
// "games/jamble/scenes/level.json: /objects/3/components/1/fields/_speed: expected a number, got ..."
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/DataAsset.h"
#include "engine/core/Instantiate.h"
#include "engine/reflect/TypeRegistry.h"

namespace Engine {

class Project {
public:
    // Reads and checks the project file (the scenes are checked when they
    // load, or by CheckAll). Null, with the errors, when it has any.
    static std::unique_ptr<Project> Open(const std::filesystem::path& projectFile, std::vector<std::string>& errors,
                                         const TypeRegistry& registry = TypeRegistry::Global());
    // A project without a project file: the folder is the project folder,
    // the asset folder and the resources folder.
    static std::unique_ptr<Project> ForFolder(const std::filesystem::path& folder,
                                              const TypeRegistry& registry = TypeRegistry::Global());
    ~Project();
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    // Its build list holds file-backed scene sources of this project.
    const ProjectSettings& settings() const;
    const std::filesystem::path& folder() const;
    // The project file it was opened from; empty for a folder project.
    const std::filesystem::path& projectFile() const;
    // The scene, template and asset files read so far (checked or loaded),
    // canonical: what a running game is made of.
    std::vector<std::filesystem::path> FilesRead() const;
    const TypeRegistry& registry() const;

    // Checks one file of any kind (by its "kind"), creating nothing. Errors
    // of the files it refers to that have errors are listed too. Warnings
    // (required references left empty, in it and in what it refers to) do
    // not make it fail; they are only listed when asked for.
    bool CheckFile(const std::filesystem::path& file, std::vector<std::string>& errors,
                   std::vector<std::string>* warnings = nullptr);
    // The project file's scenes, and every JSON file in the asset and
    // resources folders.
    bool CheckAll(std::vector<std::string>& errors, std::vector<std::string>* warnings = nullptr);

    // By project-relative path, or for assets also by name (the file name
    // without ".json", found in the asset and resources folders).
    DataAsset* LoadAsset(std::string_view pathOrName, std::vector<std::string>& errors);
    Template* LoadTemplate(std::string_view path, std::vector<std::string>& errors);
    // By path relative to the resources folder; ".json" may be left out.
    DataAsset* LoadResource(std::string_view path, std::vector<std::string>& errors);
    // A scene source for a project-relative path (what the build list holds).
    std::shared_ptr<SceneSource> SceneFile(std::string_view path, std::string sceneName = {});

    // Resources::Load reads from the current project; the newest opened one
    // is current until another is made current or it closes.
    void MakeCurrent();
    static Project* Current();

    struct Impl;

private:
    explicit Project(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> impl_;
};

}  // namespace Engine
