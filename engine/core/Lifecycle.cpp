/*
 * Drives components through OnCreate, OnEnable, OnStart, the frame hooks, OnDisable and OnDestroy,
 * with flags on each component recording how far it has come. Waking queues a start,
 * RunPendingStarts runs it, and CallFrameHook skips whatever has not started. Destroy only marks
 * and queues; FlushDestroys does the work. Hooks may change the tree while it is being walked, so
 * the queues hold Refs that read null once their object is gone, and depth counters put off waking
 * (batches) and list compaction (walks) until the outermost level ends.
 */
#include "engine/core/Lifecycle.h"

#include <algorithm>
#include <bit>
#include <memory>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Scenes.h"
#include "engine/core/Transform.h"

namespace Engine {

namespace {
// Objects without a scene, or in one that is not live, keep their flags up to date but get no
// hooks.
bool LiveScene(const SceneObject* o) { return o && o->scene() && o->scene()->IsLive(); }
}  // namespace

void Lifecycle::BeginBatch() { ++batchDepth_; }

void Lifecycle::EndBatch() {
    // Only the outermost end wakes anything: after two begins, the first end leaves the depth at 1
    // and returns. An end without a begin is ignored.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    // Objects in creation order, which is document order for loads.
    std::vector<Ref<SceneObject>> objects;
    // Emptied before the first hook runs, so a hook that opens its own batch records into a fresh
    // list. The inBatch_ flags are cleared first for the same reason.
    objects.swap(*batchObjects_);
    for (auto& ref : objects)
        if (SceneObject* o = ref.Get()) o->inBatch_ = false;
    for (auto& ref : objects) {
        SceneObject* o = ref.Get();
        if (!o || !o->activeInHierarchy() || o->IsDestroying()) continue;
        // The size is read again each step because a hook may add components.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c) Awaken(c);
            if (!ref) break;  // a hook destroyed the object
        }
    }
}

void Lifecycle::OnComponentAttached(Component* c) {
    SceneObject* o = c->sceneObject();
    if (!LiveScene(o)) return;
    if (batchDepth_ > 0) {
        // Each object is recorded once, at its first component.
        if (!o->inBatch_) {
            o->inBatch_ = true;
            batchObjects_->push_back(o);
        }
        return;
    }
    // On an inactive object the component waits until RecomputeActive finds the object active.
    if (o->activeInHierarchy()) Awaken(c);
}

// May be called repeatedly: created_ lets OnCreate through once, and enabledState_ blocks a second
// OnEnable without a Disable between. A disabled component on an active object still gets
// OnCreate.
void Lifecycle::Awaken(Component* c) {
    const Ref<Component> ref(c);
    if (!c->created_) {
        c->created_ = true;
        Guarded(c, "OnCreate", [c] { c->OnCreate(); });
        // The hook may have destroyed the component, so ref is tested before c is read again.
        if (!ref) return;
    }
    // enabled_ is what was asked for, enabledState_ what the hooks have been told. Both are read
    // after OnCreate, which may have switched the component off.
    if (c->enabled_ && !c->enabledState_ && !c->IsDestroying() && c->sceneObject()->activeInHierarchy()) {
        c->enabledState_ = true;
        Guarded(c, "OnEnable", [c] { c->OnEnable(); });
        if (!ref) return;
        // Enabling, disabling and enabling again before the next start pass must not queue two
        // entries.
        if (!c->started_ && !c->startQueued_) {
            c->startQueued_ = true;
            pendingStarts_->push_back(c);
        }
    }
}

void Lifecycle::Disable(Component* c) {
    if (!c->enabledState_) return;
    // Cleared before the hook, so a nested call returns at once. Routines stop first, and
    // OnDisable runs with none left from before.
    c->enabledState_ = false;
    RoutineScheduler::StopAll(c);
    Guarded(c, "OnDisable", [c] { c->OnDisable(); });
}

void Lifecycle::OnComponentEnabledChanged(Component* c) {
    SceneObject* o = c->sceneObject();
    // A component not yet created is left to the first waking of its object, which reads enabled_
    // then.
    if (!LiveScene(o) || !c->created_) return;
    if (c->enabled_) Awaken(c);
    else Disable(c);
}

// Pre-order, parent before child. RecomputeActive needs this to read parents already updated, and
// DestroyObjectNow reverses it to reach children first.
void Lifecycle::CollectSubtree(SceneObject* root, std::vector<SceneObject*>& out) {
    out.push_back(root);
    for (Transform* child : root->transform()->children()) CollectSubtree(child->sceneObject(), out);
}

namespace {
// The lists of one activity walk, kept between walks so that switching an
// object on or off allocates nothing once they have grown. One set per
// nesting level: enable and disable hooks may start another walk.
struct ActiveWalk {
    // Plain pointers are enough here because the subtree is read only before the first hook; the
    // other lists are read between hooks and need Refs.
    std::vector<SceneObject*> subtree;
    std::vector<Ref<SceneObject>> activated, deactivated;
};
// Held by pointer, so growing this vector in a nested walk does not move the lists an outer walk
// is using.
std::vector<std::unique_ptr<ActiveWalk>> gWalks;
size_t gWalkDepth = 0;

class WalkLists {
public:
    WalkLists() {
        if (gWalkDepth == gWalks.size()) gWalks.push_back(std::make_unique<ActiveWalk>());
        walk_ = gWalks[gWalkDepth++].get();
    }
    ~WalkLists() {
        // Clearing keeps the capacity for the next walk at this level.
        walk_->subtree.clear();
        walk_->activated.clear();
        walk_->deactivated.clear();
        --gWalkDepth;
    }
    ActiveWalk& operator*() const { return *walk_; }

private:
    ActiveWalk* walk_;
};
}  // namespace

void Lifecycle::RecomputeActive(SceneObject* root) {
    const WalkLists lists;
    auto& [subtree, activated, deactivated] = *lists;
    CollectSubtree(root, subtree);
    for (SceneObject* o : subtree) {
        Transform* p = o->transform()->parent();
        // Moved out from under a destroyed parent, an object lives on.
        o->destroying_ = o->destroyRequested_ || o->destroyingNow_ || (p && p->sceneObject()->destroying_);
        // A child's own switch is kept apart from the result: with activeSelf_ true under an
        // inactive parent, it is still inactive. Only objects whose result changed are listed.
        const bool now = o->activeSelf_ && (!p || p->sceneObject()->activeInHierarchy_);
        if (now == o->activeInHierarchy_) continue;
        o->activeInHierarchy_ = now;
        (now ? activated : deactivated).push_back(o);
    }
    // All flags in the subtree are settled before the first hook can look at them.
    if (!LiveScene(root)) return;
    for (auto& ref : deactivated)
        if (SceneObject* o = ref.Get())
            for (size_t i = 0; i < o->components_.size(); ++i)
                if (Component* c = o->components_[i].get()) Disable(c);
    for (auto& ref : activated) {
        SceneObject* o = ref.Get();
        // An earlier hook may have destroyed this object or switched it off again.
        if (!o || !o->activeInHierarchy_) continue;
        if (batchDepth_ > 0) {
            if (!o->inBatch_) {
                o->inBatch_ = true;
                batchObjects_->push_back(o);
            }
            continue;
        }
        for (size_t i = 0; i < o->components_.size() && ref; ++i)
            if (Component* c = o->components_[i].get()) Awaken(c);
    }
}

void Lifecycle::OnActiveChanged(SceneObject* root) { RecomputeActive(root); }

// Indexed rather than iterated, since an OnStart that enables a component can make the queue
// reallocate.
void Lifecycle::RunPendingStarts() {
    // Starts queued by these OnStart calls run in this pass too.
    for (size_t i = 0; i < pendingStarts_->size(); ++i) {
        Component* c = (*pendingStarts_)[i].Get();
        if (!c) continue;
        // Cleared even when the start is skipped, so that a component disabled in the meantime is
        // queued again by its next enable.
        c->startQueued_ = false;
        if (c->started_ || !c->enabledState_ || c->IsDestroying()) continue;
        c->started_ = true;
        Guarded(c, "OnStart", [c] { c->OnStart(); });
    }
    pendingStarts_->clear();
}

void Lifecycle::CallFrameHookOn(Component* c, HookBits hook) {
    switch (hook) {
        case kHookPhysicsStep: Guarded(c, "OnPhysicsStep", [c] { c->OnPhysicsStep(); }); break;
        case kHookUpdate: Guarded(c, "OnUpdate", [c] { c->OnUpdate(); }); break;
        case kHookLateUpdate: Guarded(c, "OnLateUpdate", [c] { c->OnLateUpdate(); }); break;
        case kHookGui: Guarded(c, "OnGui", [c] { c->OnGui(); }); break;
        default: break;
    }
}

// One walk over every object fills the four lists; steady frames then touch
// only the components that implement a phase's hook.
void Lifecycle::RebuildHookLists(Scene& scene) {
    for (auto& list : scene.hookLists_) list.clear();
    for (const auto& o : scene.objects_) {
        if (!o) continue;
        for (const auto& c : o->components_) {
            if (!c) continue;
            // Bit n of the mask selects list n, matching the phase computed in CallFrameHook.
            // Disabled components are listed too and filtered at call time, so switching one needs
            // no rebuild.
            for (int phase = 0; phase < 4; ++phase)
                if (c->hookMask_ & (1u << phase)) scene.hookLists_[phase].emplace_back(c.get());
        }
    }
    scene.hookListsVersion_ = structureVersion_;
}

void Lifecycle::CallFrameHook(Scene& scene, HookBits hook) {
    // The bit's position is the list index: a hook value of 4 gives phase 2. A value of 0 gives 32
    // and is turned away below.
    const int phase = std::countr_zero(static_cast<uint32_t>(hook));
    if (phase >= 4) return;
    if (scene.hookListsVersion_ != structureVersion_) RebuildHookLists(scene);
    // Until EndWalk, destroyed entries are nulled in place instead of erased.
    BeginWalk();
    // Entries of components destroyed during the walk read as null;
    // components attached during it are not started yet and wait anyway.
    const auto& list = scene.hookLists_[phase];
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i].Get();
        if (!c || !c->enabledState_ || !c->started_ || !c->owner_->activeInHierarchy_) continue;
        CallFrameHookOn(c, hook);
    }
    EndWalk();
}

void Lifecycle::EndWalk() {
    if (--walkDepth_ == 0 && needsCompact_) Compact();
}

void Lifecycle::Compact() {
    needsCompact_ = false;
    Scenes::ForEachLoaded([](Scene& s) {
        // Must come first: the loop below reads each object without a null test.
        s.CompactObjects();
        for (auto& o : s.objects_) std::erase_if(o->components_, [](const auto& c) { return !c; });
    });
}

// Marks the object at once but frees nothing until FlushDestroys. destroyRequested_ stays with the
// object asked for, while destroying_ spreads to its subtree; that difference lets RecomputeActive
// lift the mark from a child moved elsewhere.
void Lifecycle::Destroy(Object* object) {
    // Asked for itself even under a destroying parent: it may leave that parent.
    if (!object || object->destroyRequested_ || object->destroyingNow_) return;
    if (dynamic_cast<Transform*>(object)) {
        Log::Error("Destroying the Transform of '" + static_cast<Transform*>(object)->sceneObject()->name() +
                   "' is not allowed; destroy the scene object instead");
        return;
    }
    object->destroyRequested_ = true;
    object->destroying_ = true;
    if (auto* o = dynamic_cast<SceneObject*>(object)) {
        std::vector<SceneObject*> subtree;
        CollectSubtree(o, subtree);
        for (SceneObject* s : subtree) s->destroying_ = true;
    }
    pendingDestroys_->push_back(object);
}

bool Lifecycle::HasPendingDestroys() { return !pendingDestroys_->empty(); }

void Lifecycle::FlushDestroys() {
    // Destroys requested by OnDestroy hooks run in this pass too.
    for (size_t i = 0; i < pendingDestroys_->size(); ++i) {
        Object* o = (*pendingDestroys_)[i].Get();
        // Happens when a parent and its child were both queued and the parent took the child
        // along.
        if (!o) continue;
        if (auto* so = dynamic_cast<SceneObject*>(o)) DestroyObjectNow(so);
        else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponentNow(c);
        else Log::Warning("Destroy ignored for '" + o->name() + "': only scene objects and components are destroyed");
    }
    pendingDestroys_->clear();
}

void Lifecycle::DestroyImmediate(Object* object) {
    if (!object) return;
    // Transform is itself a component, so its refusal has to be tested before the general
    // component case.
    if (auto* so = dynamic_cast<SceneObject*>(object)) DestroyObjectNow(so);
    else if (auto* t = dynamic_cast<Transform*>(object))
        Log::Error("Destroying the Transform of '" + t->sceneObject()->name() +
                   "' is not allowed; destroy the scene object instead");
    else if (auto* c = dynamic_cast<Component*>(object)) DestroyComponentNow(c);
}

void Lifecycle::DestroyComponentNow(Component* c) {
    const Ref<Component> ref(c);
    // Stops a second destroy started from this component's own OnDisable or OnDestroy.
    if (c->destroyingNow_) return;
    c->destroyingNow_ = true;
    c->destroying_ = true;
    SceneObject* o = c->sceneObject();
    if (LiveScene(o)) {
        Disable(c);
        // OnDisable may have started new routines after Disable stopped the old ones.
        RoutineScheduler::StopAll(c);
        if (c->created_) Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
    }
    // If a hook destroyed the whole scene object, both c and o are gone by now.
    if (!ref) return;
    StructureChanged();
    auto& comps = o->components_;
    for (auto& p : comps)
        if (p.get() == c) {
            if (walkDepth_ > 0) {
                needsCompact_ = true;
                // Erasing here would shift the indices a walk further up the stack is using.
                p.reset();
            } else {
                // Keeps the component alive until its slot is erased, so its destructor meets a
                // list already in order.
                auto keep = std::move(p);
                std::erase_if(comps, [](const auto& x) { return !x; });
            }
            break;
        }
}

void Lifecycle::DestroyObjectNow(SceneObject* root) {
    if (root->destroyingNow_) return;
    std::vector<SceneObject*> subtree;
    CollectSubtree(root, subtree);
    std::vector<Ref<SceneObject>> refs(subtree.begin(), subtree.end());
    // The whole subtree is marked before any hook runs, so hooks cannot begin a second destroy of
    // an object in it.
    for (SceneObject* s : subtree) {
        s->destroyingNow_ = true;
        s->destroying_ = true;
    }
    if (LiveScene(root)) {
        // The hooks may destroy components at once; inside a walk that leaves
        // null entries instead of shrinking the lists indexed here.
        BeginWalk();
        // Children first: reverse of the pre-order walk.
        for (auto it = refs.rbegin(); it != refs.rend(); ++it)
            if (SceneObject* s = it->Get())
                for (size_t i = s->components_.size(); i-- > 0;)
                    if (Component* c = s->components_[i].get()) Disable(c);
        // A separate pass, so every OnDisable precedes the first OnDestroy. For parent P with
        // child C: C and P are disabled, then C and P get OnDestroy.
        for (auto it = refs.rbegin(); it != refs.rend(); ++it)
            if (SceneObject* s = it->Get())
                for (size_t i = s->components_.size(); i-- > 0;)
                    if (Component* c = s->components_[i].get()) {
                        c->destroying_ = true;
                        RoutineScheduler::StopAll(c);
                        if (c->created_) Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
                    }
        EndWalk();
    }
    // A hook may have destroyed an ancestor, which frees this root with it. Parent and scene are
    // read only after this test.
    if (!refs.front()) return;
    if (Transform* p = root->transform()->parent()) {
        p->RemoveChild(root->transform());
        root->transform()->parent_ = nullptr;
    }
    Scene* scene = root->scene();
    // Freed children first; a walk in progress sees null entries.
    std::vector<std::unique_ptr<SceneObject>> doomed;
    for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
        SceneObject* s = it->Get();
        if (!s) continue;
        // Ownership moves out of the scene here, leaving a null slot.
        if (auto* slot = scene->Slot(s)) doomed.push_back(std::move(*slot));
    }
    StructureChanged();
    if (walkDepth_ > 0) needsCompact_ = true;
    else scene->CompactObjects();
    // Destructors run last, once the slots are empty and compaction is done or put off.
    doomed.clear();
}

void Lifecycle::MoveToScene(SceneObject* root, Scene* to) {
    Scene* from = root->scene();
    if (from == to) return;
    // Makes both scenes rebuild their hook lists before their next frame hook.
    StructureChanged();
    std::vector<SceneObject*> subtree;
    CollectSubtree(root, subtree);
    for (SceneObject* s : subtree) {
        if (auto* slot = from->Slot(s)) {
            // Taken before the push, so it is the new slot's index: with 5 entries present, the
            // object gets slot 5.
            s->sceneSlot_ = to->objects_.size();
            to->objects_.push_back(std::move(*slot));
        }
        s->scene_ = to;
    }
    if (walkDepth_ > 0) needsCompact_ = true;
    else from->CompactObjects();
}

// Drops queued wakes, starts and destroys without running any hook for them.
void Lifecycle::Reset() {
    batchDepth_ = 0;
    walkDepth_ = 0;
    needsCompact_ = false;
    batchObjects_->clear();
    pendingStarts_->clear();
    pendingDestroys_->clear();
}

}  // namespace Engine
