#pragma once
// The build list, scene loading, the run-wide scene, and searches over the
// loaded scenes. Loads requested during a frame happen at its end:
//   1. the old scene's objects are disabled and destroyed;
//   2. scene-unloaded notification;
//   3. the new scene's objects are constructed, then OnCreate / OnEnable in
//      document order;
//   4. scene-loaded notification; OnStart follows in the next frame.
// A scene that cannot be prepared (unknown name, a broken file) is refused
// before anything is unloaded.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CallbackList.h"
#include "engine/core/Scene.h"

namespace Engine {

class SceneSource {
public:
    virtual ~SceneSource() = default;
    // Everything that can fail happens here, before the old scene unloads.
    virtual bool Prepare(std::vector<std::string>& /*errors*/) { return true; }
    // Creates the objects (inside a lifecycle batch).
    virtual void Build(Scene& scene) = 0;
};

// A scene described in code.
class CodeSceneSource final : public SceneSource {
public:
    explicit CodeSceneSource(std::function<void(Scene&)> build) : build_(std::move(build)) {}
    void Build(Scene& scene) override { build_(scene); }

private:
    std::function<void(Scene&)> build_;
};

struct SceneEntry {
    std::string name;
    std::shared_ptr<SceneSource> source;
};

class Scenes {
public:
    static void SetBuildList(std::vector<SceneEntry> entries);
    static const std::vector<SceneEntry>& BuildList();
    static int BuildIndexOf(std::string_view name);

    // Deferred to the end of the current frame. False (with an error logged)
    // for an unknown name or index; nothing is unloaded then.
    static bool Load(std::string_view name);
    static bool Load(int buildIndex);
    static bool ReloadActive();
    // Immediate outside a frame (start-up, tools, tests); during a frame it
    // waits for the end of the frame like Load, with a warning.
    static bool LoadNow(std::string_view name);
    static bool LoadNow(int buildIndex);
    static bool HasPendingLoad() { return pending_ >= 0; }
    static void ProcessPendingLoad();

    static Scene* Active() { return active_.get(); }
    static Scene* RunWide();
    // Run-wide scene first, then the active one.
    static std::vector<Scene*> Loaded();
    template <class F>
    static void ForEachLoaded(F&& f) {
        if (runWide_) f(*runWide_);
        if (active_) f(*active_);
    }

    // Moves a root object (with its children) into the run-wide scene.
    static void KeepAcrossLoads(SceneObject* root);
    // In the active scene (the run-wide one when none is loaded).
    static SceneObject* CreateObject(std::string name, Transform* parent = nullptr);

    template <class T>
    static T* FindFirst() {
        T* found = nullptr;
        ForEachLoaded([&](Scene& s) {
            if (found) return;
            for (const auto& o : s.objects())
                if (o && o->activeInHierarchy() && !o->IsDestroying())
                    if (T* t = o->GetComponent<T>()) {
                        found = t;
                        return;
                    }
        });
        return found;
    }
    template <class T>
    static std::vector<T*> FindAll(bool includeInactive = false) {
        std::vector<T*> out;
        ForEachLoaded([&](Scene& s) {
            for (const auto& o : s.objects())
                if (o && !o->IsDestroying() && (includeInactive || o->activeInHierarchy()))
                    for (T* t : o->GetComponents<T>()) out.push_back(t);
        });
        return out;
    }

    static CallbackList<Scene&>& sceneLoaded();
    static CallbackList<Scene&>& sceneUnloaded();
    static CallbackList<>& applicationQuitting();

    // Shutdown: destroys every loaded scene (run-wide included).
    static void UnloadAll();

private:
    static bool Request(int index);
    static bool DoLoad(int index);
    static void UnloadScene(std::unique_ptr<Scene>& scene);
    static inline std::vector<SceneEntry>* buildList_ = new std::vector<SceneEntry>();
    static inline std::unique_ptr<Scene> active_;
    static inline std::unique_ptr<Scene> runWide_;
    static inline int pending_ = -1;
};

}  // namespace Engine
