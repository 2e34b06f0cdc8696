/*
 * Runs scene loading and owns the active scene and a run-wide scene that survives loads. Load and
 * ReloadActive only record a build index in pending_; ProcessPendingLoad later hands it to DoLoad,
 * which prepares the source, unloads the active scene and builds the new one. LoadNow goes
 * straight to DoLoad outside a frame and takes the pending path inside one. Listeners hear of the
 * unload before the new scene is built, and of the load once its batch has ended.
 */
#include "engine/core/Scenes.h"

#include "engine/core/Application.h"
#include "engine/core/Guard.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace Engine {

void Scenes::SetBuildList(std::vector<SceneEntry> entries) { *buildList_ = std::move(entries); }
const std::vector<SceneEntry>& Scenes::BuildList() { return *buildList_; }

int Scenes::BuildIndexOf(std::string_view name) {
    for (size_t i = 0; i < buildList_->size(); ++i)
        if ((*buildList_)[i].name == name) return static_cast<int>(i);
    return -1;
}

CallbackList<Scene&>& Scenes::sceneLoaded() {
    static auto* list = new CallbackList<Scene&>();
    return *list;
}
CallbackList<Scene&>& Scenes::sceneUnloaded() {
    static auto* list = new CallbackList<Scene&>();
    return *list;
}
CallbackList<>& Scenes::applicationQuitting() {
    static auto* list = new CallbackList<>();
    return *list;
}

Scene* Scenes::RunWide() {
    // Made on first request. Index -1 keeps it apart from build list entries, which count from 0.
    if (!runWide_) runWide_ = std::make_unique<Scene>("RunWide", -1, Scene::Kind::RunWide);
    return runWide_.get();
}

std::vector<Scene*> Scenes::Loaded() {
    std::vector<Scene*> out;
    ForEachLoaded([&](Scene& s) { out.push_back(&s); });
    return out;
}

namespace {
// The build index of a scene name, or -1 with the error logged.
int IndexOrError(std::string_view name) {
    const int index = Scenes::BuildIndexOf(name);
    if (index < 0)
        Log::Error("Scene '" + std::string(name) +
                   "' couldn't be loaded because it is not in the build list (add it to the project's scenes)");
    return index;
}

bool CheckIndex(int buildIndex) {
    const int count = static_cast<int>(Scenes::BuildList().size());
    if (buildIndex >= 0 && buildIndex < count) return true;
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded: the build list has " +
               std::to_string(count) + " scenes");
    return false;
}
}  // namespace

bool Scenes::Request(int index) {
    if (!CheckIndex(index)) return false;
    // There is one pending slot, so of two valid requests made before the next ProcessPendingLoad
    // only the later one is loaded.
    pending_ = index;
    return true;
}

bool Scenes::Load(std::string_view name) {
    const int index = IndexOrError(name);
    return index >= 0 && Request(index);
}

bool Scenes::Load(int buildIndex) { return Request(buildIndex); }

bool Scenes::ReloadActive() {
    if (!active_ || active_->buildIndex() < 0) {
        Log::Error("There is no active scene to reload");
        return false;
    }
    return Request(active_->buildIndex());
}

namespace {
// Unloading while a frame walks the scene would pull it from under the walk.
bool DeferInFrame() {
    if (!Application::InFrame()) return false;
    Log::Warning("Scenes::LoadNow was called during a frame; the scene loads at the end of the frame (use Scenes::Load)");
    return true;
}
}  // namespace

bool Scenes::LoadNow(std::string_view name) {
    const int index = IndexOrError(name);
    if (index < 0) return false;
    return DeferInFrame() ? Request(index) : DoLoad(index);
}

bool Scenes::LoadNow(int buildIndex) {
    if (!CheckIndex(buildIndex)) return false;
    return DeferInFrame() ? Request(buildIndex) : DoLoad(buildIndex);
}

void Scenes::ProcessPendingLoad() {
    if (pending_ < 0) return;
    const int index = pending_;
    // Cleared before loading, so a load requested by a listener during DoLoad stays pending for
    // the next call instead of being wiped.
    pending_ = -1;
    DoLoad(index);
}

void Scenes::UnloadScene(std::unique_ptr<Scene>& scene) {
    if (!scene) return;
    Lifecycle::BeginWalk();
    for (SceneObject* root : scene->GetRootObjects()) Lifecycle::DestroyImmediate(root);
    Lifecycle::EndWalk();
    scene->loaded_ = false;
    // Moving the pointer out leaves the caller's variable null, so Active() no longer returns this
    // scene while listeners run. The scene itself is freed when this method returns.
    std::unique_ptr<Scene> old = std::move(scene);
    // The scene still answers name and index while its listeners run.
    sceneUnloaded().InvokeGuarded("sceneUnloaded listener", *old);
}

bool Scenes::DoLoad(int index) {
    const SceneEntry& entry = (*buildList_)[static_cast<size_t>(index)];
    std::vector<std::string> errors;
    // Nothing has been touched yet at this point, so a missing source or a failed Prepare can
    // return with the current scene intact.
    if (!entry.source || !entry.source->Prepare(errors)) {
        if (!entry.source) errors.push_back("the build list entry has no source");
        for (const auto& e : errors) Log::Error(e);
        Log::Error("Scene '" + entry.name + "' was not loaded; the current scene stays");
        return false;
    }
    UnloadScene(active_);
    // Set before Build runs, so objects that the source makes through Scenes::CreateObject without
    // a parent land in the new scene.
    active_ = std::make_unique<Scene>(entry.name, index);
    // The batch holds back OnCreate and OnEnable until EndBatch, so hooks run once the source has
    // finished building.
    Lifecycle::BeginBatch();
    Guarded(nullptr, "Scene '" + entry.name + "' build", [&] { entry.source->Build(*active_); });
    Lifecycle::EndBatch();
    sceneLoaded().InvokeGuarded("sceneLoaded listener", *active_);
    return true;
}

void Scenes::KeepAcrossLoads(SceneObject* root) {
    if (!root) return;
    if (root->transform()->parent()) {
        Log::Error("KeepAcrossLoads only works for root objects; '" + root->name() + "' has a parent");
        return;
    }
    // Objects in template storage stay where they are, without a message.
    if (!root->scene()->IsLive()) return;
    Lifecycle::MoveToScene(root, RunWide());
}

SceneObject* Scenes::CreateObject(std::string name, Transform* parent) {
    // The parent's own scene is used, so Scene::CreateObject does not meet a parent from another
    // scene on this path.
    Scene* scene = parent ? parent->sceneObject()->scene() : (active_ ? active_.get() : RunWide());
    return scene->CreateObject(std::move(name), parent);
}

void Scenes::UnloadAll() {
    // Drops a waiting load, so a later ProcessPendingLoad does not start it.
    pending_ = -1;
    UnloadScene(active_);
    // Goes after the active scene, so objects kept across loads outlive that scene's objects. No
    // sceneUnloaded notification is sent for it.
    if (runWide_) {
        Lifecycle::BeginWalk();
        for (SceneObject* root : runWide_->GetRootObjects()) Lifecycle::DestroyImmediate(root);
        Lifecycle::EndWalk();
        runWide_.reset();
    }
}

}  // namespace Engine
