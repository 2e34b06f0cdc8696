#pragma once
// The one place where hooks are called. Order rules:
//  - The C++ constructor runs first.
//  - OnCreate runs once, the first time the object is active in hierarchy,
//    directly followed by OnEnable when the component is enabled. Inside a
//    batch (scene load, instantiation) this waits for the batch to end and
//    then goes in document order, each object's components in order.
//  - OnStart runs once, at the start of the first frame in which the
//    component is enabled and active, before that frame's physics and updates.
//  - OnDisable on disabling, deactivation, or before OnDestroy; a component's
//    routines stop with it.
//  - Destroy: OnDisable over the subtree, children first, then OnDestroy over
//    the subtree, children first, then memory. OnDestroy only for components
//    whose OnCreate ran.
// Every hook runs guarded (Guard.h). During a walk over objects, removals
// leave null entries that are compacted when the walk ends.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace Engine {

class Scene;
class SceneObject;

class Lifecycle {
public:
    // Batches nest; hooks are deferred until the outermost one ends.
    static void BeginBatch();
    static void EndBatch();
    static bool InBatch() { return batchDepth_ > 0; }

    static void Destroy(Object* object);           // at the end of the frame
    static void DestroyImmediate(Object* object);  // now
    static bool HasPendingDestroys();
    static void FlushDestroys();

    // Frame loop.
    static void RunPendingStarts();
    static void CallFrameHook(Scene& scene, HookBits hook);
    static void BeginWalk() { ++walkDepth_; }
    static void EndWalk();

    // Engine side.
    static void OnComponentAttached(Component* c);
    static void OnComponentEnabledChanged(Component* c);
    static void OnActiveChanged(SceneObject* root);
    static void RecomputeActive(SceneObject* root);  // after a parent change
    static void MoveToScene(SceneObject* root, Scene* to);  // the subtree changes owner
    // A component was attached or removed somewhere: the per-phase hook
    // lists are rebuilt before their next walk.
    static void StructureChanged() { ++structureVersion_; }
    static void Reset();

private:
    static void Awaken(Component* c);
    static void Disable(Component* c);
    static void CollectSubtree(SceneObject* root, std::vector<SceneObject*>& out);
    static void DestroyObjectNow(SceneObject* o);
    static void DestroyComponentNow(Component* c);
    static void Compact();
    static void RebuildHookLists(Scene& scene);
    static void CallFrameHookOn(Component* c, HookBits hook);

    static inline int batchDepth_ = 0;
    static inline int walkDepth_ = 0;
    static inline bool needsCompact_ = false;
    static inline uint64_t structureVersion_ = 0;
    static inline std::vector<Ref<SceneObject>>* batchObjects_ = new std::vector<Ref<SceneObject>>();
    static inline std::vector<Ref<Component>>* pendingStarts_ = new std::vector<Ref<Component>>();
    static inline std::vector<Ref<Object>>* pendingDestroys_ = new std::vector<Ref<Object>>();
};

// Convenience spellings for game code.
inline void Destroy(Object* object) { Lifecycle::Destroy(object); }
inline void DestroyImmediate(Object* object) { Lifecycle::DestroyImmediate(object); }

}  // namespace Engine
