#pragma once
// Reloads the running scene when a file of its project changes on disk.
// Poll looks at the modification times of the files the game was made from
// (the project file, the scene, template and asset files read so far, and
// the project's PNG textures); when one changed, the
// whole project is opened and checked afresh. If it has no errors, the
// fresh project becomes current and the active scene loads again from it;
// the preferences store is left alone, so it keeps its values. If it has
// errors, they are kept for the viewer to show and the running scene stays.
// Needs no window, so it also runs under a headless game.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Project;

class LiveReload {
public:
    // Watches the current project (Project::Current()); nothing without one.
    LiveReload();
    ~LiveReload();

    // True when it reloaded (outside a frame at once, inside at its end).
    bool Poll();
    // The errors of the last check that failed, one a line; cleared by a
    // successful reload.
    const std::vector<std::string>& errors() const { return errors_; }
    int reloads() const { return reloads_; }
    const std::string& changedFile() const { return changed_; }

private:
    using Stamps = std::map<std::filesystem::path, std::filesystem::file_time_type>;
    Stamps Scan() const;
    bool Reload();

    std::filesystem::path folder_, projectFile_;
    Stamps stamps_;
    // Projects that replaced the original; kept for the run so nothing made
    // from them is left pointing at a closed project.
    std::vector<std::unique_ptr<Project>> projects_;
    std::vector<std::string> errors_;
    std::string changed_;
    int reloads_ = 0;
};

}  // namespace Engine
