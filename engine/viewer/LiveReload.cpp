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
    for (auto it = fs::recursive_directory_iterator(folder_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path ext = it->path().extension();
        if ((ext == ".json" || ext == ".png") && it->is_regular_file(ec)) out[it->path()] = it->last_write_time(ec);
    }
    return out;
}

bool LiveReload::Poll() {
    if (folder_.empty()) return false;
    Stamps now = Scan();
    if (now == stamps_) return false;
    changed_.clear();
    for (const auto& [path, time] : now)
        if (auto it = stamps_.find(path); it == stamps_.end() || it->second != time) changed_ = path.string();
    if (changed_.empty()) changed_ = folder_.string();  // a file went away
    stamps_ = std::move(now);
    return Reload();
}

bool LiveReload::Reload() {
    std::vector<std::string> errors;
    const Project* running = Project::Current();
    const TypeRegistry& registry = running ? running->registry() : TypeRegistry::Global();
    std::unique_ptr<Project> fresh = projectFile_.empty() ? Project::ForFolder(folder_, registry)
                                                          : Project::Open(projectFile_, errors, registry);
    if (fresh && !fresh->CheckAll(errors)) fresh.reset();
    const Scene* active = Scenes::Active();
    if (!fresh || !active) {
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
