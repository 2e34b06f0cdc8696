#include "engine/viewer/LiveReload.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Scenes.h"
#include "engine/io/Project.h"

namespace fs = std::filesystem;

namespace Engine {

LiveReload::LiveReload() {
    if (const Project* p = Project::Current()) {
        folder_ = p->folder();
        projectFile_ = p->projectFile();
        stamps_ = Scan();
    }
}

LiveReload::~LiveReload() = default;

LiveReload::Stamps LiveReload::Scan() const {
    Stamps out;
    std::error_code ec;
    const auto stamp = [&](const fs::path& path) {
        const auto time = fs::last_write_time(path, ec);
        out[path] = ec ? fs::file_time_type::min() : time;  // gone: changed too
    };
    // The files the game was built from; others (recordings, notes) may
    // change under it without a reload.
    if (const Project* p = Project::Current())
        for (const fs::path& file : p->FilesRead()) stamp(file);
    if (!projectFile_.empty()) stamp(fs::weakly_canonical(projectFile_, ec));
    // Textures are read by name when first drawn, so every PNG counts.
    for (auto it = fs::recursive_directory_iterator(folder_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->path().extension() == ".png" && it->is_regular_file(ec)) stamp(fs::weakly_canonical(it->path(), ec));
    return out;
}

bool LiveReload::Poll() {
    if (folder_.empty()) return false;
    Stamps now = Scan();
    changed_.clear();
    // Files read since the last look are new to the watch, not changed.
    for (const auto& [path, time] : now)
        if (auto it = stamps_.find(path); it != stamps_.end() && it->second != time) changed_ = path.string();
    stamps_ = std::move(now);
    if (changed_.empty()) return false;
    return Reload();
}

bool LiveReload::Reload() {
    std::vector<std::string> errors;
    Project* running = Project::Current();
    const TypeRegistry& registry = running ? running->registry() : TypeRegistry::Global();
    std::unique_ptr<Project> fresh = projectFile_.empty() ? Project::ForFolder(folder_, registry)
                                                          : Project::Open(projectFile_, errors, registry);
    if (fresh && !fresh->CheckAll(errors)) fresh.reset();
    // Opening made the fresh one current; a refused one leaves the running one so.
    if (running && !fresh) running->MakeCurrent();
    const Scene* active = Scenes::Active();
    if (!fresh || !active) {
        if (running && fresh) running->MakeCurrent();
        if (errors.empty()) errors.push_back(changed_ + ": the scene cannot be reloaded (no scene is running)");
        errors_ = std::move(errors);
        Log::Warning("live reload: " + changed_ + " changed; kept the running scene: " + errors_.front());
        return false;
    }
    const std::string scene = active->name();
    fresh->MakeCurrent();
    Scenes::SetBuildList(fresh->settings().scenes);
    if (Application* app = Application::Current()) app->mutableProject().scenes = fresh->settings().scenes;
    projects_.push_back(std::move(fresh));
    errors_.clear();
    ++reloads_;
    Log::Info("live reload: " + changed_ + " changed; reloading scene '" + scene + "'");
    if (Application::InFrame()) return Scenes::Load(scene);
    return Scenes::LoadNow(scene);
}

}  // namespace Engine
