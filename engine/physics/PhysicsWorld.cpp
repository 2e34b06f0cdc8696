/*
 * Keeps one physics world for the running application and gives access to its settings and
 * queries. Current() creates the world, or replaces it once the application has changed or quit,
 * and hooks it into the frame loop, whose Simulate phase then calls Step. The work is done in
 * detail::WorldImpl, where the Bullet objects live; changes to collision filters mark its
 * structure as dirty. The last part fixes the order in which Bullet's pairs are processed and sets
 * up and tears down WorldImpl.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <mutex>
#include <new>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WorldImpl.h"

namespace Engine {

namespace {

// Bullet allocates through operator new like the rest of the engine, so
// allocation counts (and tests that assert on them) include it.
void* BulletAlloc(size_t size) { return ::operator new(size); }
void BulletFree(void* p) { ::operator delete(p); }

// Children of compound shapes are filtered per collider (layers, ignored pairs).
bool ChildShapesMayInteract(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* x = static_cast<const detail::ColliderRec*>(a->getUserPointer());
    const auto* y = static_cast<const detail::ColliderRec*>(b->getUserPointer());
    // A shape without a record, or a pair from two worlds, has no shared filter to ask, so it is
    // let through.
    if (!x || !y || x->world != y->world) return true;
    return x->world->CollidersMayInteract(*x, *y);
}

void InstallBulletHooks() {
    static std::once_flag once;
    // The allocator and the callbacks are globals of Bullet, so one installation serves every
    // world. It has to come before the first Bullet allocation, because memory taken from one
    // allocator must not be freed by the other.
    std::call_once(once, [] {
        btAlignedAllocSetCustom(&BulletAlloc, &BulletFree);
        gCompoundChildShapePairCallback = &ChildShapesMayInteract;
        gCompoundCompoundChildShapePairCallback = &ChildShapesMayInteract;
    });
}

// Never destroyed: components in static storage may outlive other statics.
std::unique_ptr<PhysicsWorld>& WorldSlot() {
    static auto* slot = new std::unique_ptr<PhysicsWorld>();
    return *slot;
}

// The application that already has the hook. It stops Current() from adding the hook again when a
// world is replaced within the same application.
Application* gHookedApp = nullptr;

}  // namespace

// Registered once per Application; steps whichever world belongs to it.
class PhysicsFrameHook final : public FrameSystem {
public:
    void OnPhase(FramePhase phase, float dt) override {
        if (phase != FramePhase::Simulate) return;
        PhysicsWorld* w = WorldSlot().get();
        // Reads the slot directly so that a frame without physics creates no world, and skips a
        // world that belongs to another application.
        if (w && !w->impl_->quit && w->impl_->app == Application::Current()) w->Step(dt);
    }
    uint32_t Phases() const override { return PhaseBit(FramePhase::Simulate); }
    void OnQuit() override {
        PhysicsWorld* w = WorldSlot().get();
        // Only marked here: components may still point to the world, so it stays alive until
        // Current() or ResetCurrent() drops it.
        if (w && w->impl_->app == Application::Current()) w->impl_->quit = true;
        // Forgotten so that a later application at the same address still gets the hook.
        if (gHookedApp == Application::Current()) gHookedApp = nullptr;
    }
};

namespace {
PhysicsFrameHook& Hook() {
    static auto* hook = new PhysicsFrameHook();
    return *hook;
}
}  // namespace

PhysicsWorld& PhysicsWorld::Current() {
    Application* app = Application::Current();
    auto& slot = WorldSlot();
    if (!slot || slot->impl_->quit || slot->impl_->app != app) {
        // The old world goes first. The next line alone would build the new one while the old
        // still exists, and the old destructor is what detaches its components.
        slot.reset();
        slot.reset(new PhysicsWorld(app));
        // Without an application there is no frame loop to join, and Step has to be called by
        // hand.
        if (app && gHookedApp != app) {
            app->AddSystem(&Hook());
            gHookedApp = app;
        }
    }
    return *slot;
}

PhysicsWorld* PhysicsWorld::Existing() {
    PhysicsWorld* w = WorldSlot().get();
    return w && !w->impl_->quit ? w : nullptr;
}

void PhysicsWorld::ResetCurrent() { WorldSlot().reset(); }

PhysicsWorld::PhysicsWorld(Application* app) {
    InstallBulletHooks();
    impl_ = std::make_unique<detail::WorldImpl>(this, app);
    // Without an application the masks stay as WorldImpl set them, with all layers colliding.
    if (app) SetLayerCollisionMasks(app->project().layerCollisionMasks);
}

// Defined here because unique_ptr needs the complete WorldImpl, which the header only declares.
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::Step(float dt) { impl_->Step(dt); }
uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

Vector3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setGravity(const Vector3& g) {
    if (!detail::Finite(g)) {
        Log::Error("Physics.gravity must be finite, got " + detail::Text(g) + "; it stays " +
                   detail::Text(impl_->gravity));
        return;
    }
    auto& w = *impl_;
    w.gravity = g;
    w.world.setGravity(detail::ToBt(g));
    // Bullet only updates awake bodies; sleeping ones must wake with the new value.
    for (auto& b : w.bodies)
        if (b && b->body && b->rb->useGravity()) b->body->setGravity(detail::ToBt(g));
}

namespace {
bool ValidLayer(int layer, const char* what) {
    // The range protects both the array index and the callers' shifts, since shifting a 32-bit
    // value by 32 or more is undefined.
    if (layer >= 0 && layer < 32) return true;
    Log::Error(std::string("Physics.") + what + ": layers are 0 to 31, got " + std::to_string(layer));
    return false;
}
}  // namespace

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (!ValidLayer(a, "IgnoreLayerCollision") || !ValidLayer(b, "IgnoreLayerCollision")) return;
    auto& m = impl_->layerMasks;
    // Both masks change together to keep the matrix symmetric: for layers 3 and 5, bit 5 of mask 3
    // and bit 3 of mask 5.
    if (ignore) {
        m[a] &= ~(1u << b);
        m[b] &= ~(1u << a);
    } else {
        m[a] |= 1u << b;
        m[b] |= 1u << a;
    }
    impl_->refreshAll = impl_->structureDirty = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (!ValidLayer(a, "GetIgnoreLayerCollision") || !ValidLayer(b, "GetIgnoreLayerCollision")) return false;
    return !impl_->LayersCollide(a, b);
}

void PhysicsWorld::SetLayerCollisionMasks(const std::array<uint32_t, 32>& masks) {
    // Kept symmetric: a pair collides only when both layers say so.
    for (int i = 0; i < 32; ++i) {
        // If mask 2 has bit 7 but mask 7 lacks bit 2, both results lose the bit and the pair does
        // not collide.
        uint32_t m = 0;
        for (int j = 0; j < 32; ++j)
            if ((masks[i] >> j & 1u) && (masks[j] >> i & 1u)) m |= 1u << j;
        impl_->layerMasks[i] = m;
    }
    impl_->refreshAll = impl_->structureDirty = true;
}

std::array<uint32_t, 32> PhysicsWorld::layerCollisionMasks() const { return impl_->layerMasks; }

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    auto& w = *impl_;
    detail::ColliderRec* ra = w.Rec(a);
    detail::ColliderRec* rb = w.Rec(b);
    if (!ra || !rb) {
        Log::Warning("Physics.IgnoreCollision: " + detail::Where(!ra ? a : b) +
                     " is not in the simulation (disabled or inactive); nothing changed");
        return;
    }
    if (ra == rb) return;
    const uint64_t key = detail::PairKey(ra->id, rb->id);
    // The list is sorted, so one binary search tells whether the pair is present and where to
    // insert it without breaking the order.
    auto it = std::lower_bound(w.ignored.begin(), w.ignored.end(), key);
    const bool present = it != w.ignored.end() && *it == key;
    if (ignore == present) return;
    if (ignore) {
        w.ignored.insert(it, key);
        // Ignored pairs go quiet: no exit for an overlap in progress either.
        w.ForgetPair(key);
    } else {
        w.ignored.erase(it);
    }
    // Reached only when the state really changed. Just this pair is queued for a refresh, where a
    // layer change sets refreshAll.
    w.pairRefreshes.emplace_back(ra->id, rb->id);
    w.structureDirty = true;
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
    const detail::ColliderRec* ra = impl_->Rec(a);
    const detail::ColliderRec* rb = impl_->Rec(b);
    return ra && rb && ra != rb && impl_->IsIgnored(ra->id, rb->id);
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           LayerMask mask) {
    return impl_->Raycast(origin, direction, hit, maxDistance, static_cast<uint32_t>(mask.value));
}

namespace {
bool ValidQuery(const char* what, const Vector3& center, const Vector3& size) {
    // A zero size is accepted. Sphere queries pass the radius as all three axes, so a negative or
    // NaN radius fails here.
    if (detail::Finite(center) && detail::Finite(size) && size.x >= 0 && size.y >= 0 && size.z >= 0) return true;
    Log::Error(std::string("Physics.") + what + ": the centre " + detail::Text(center) + " and size " +
               detail::Text(size) + " must be finite and the size not negative; nothing found");
    return false;
}
}  // namespace

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::span<Collider*> results, LayerMask mask) {
    if (!ValidQuery("OverlapSphere", center, Vector3(radius, radius, radius))) return 0;
    auto& w = *impl_;
    w.PrepareQuery();
    static_assert(sizeof(btSphereShape) <= sizeof(w.queryShapeStorage));
    // Built in place in a shared buffer, so creating the shape allocates no memory. The destructor
    // is called by hand below, and only one query shape may exist there at a time.
    auto* shape = new (w.queryShapeStorage) btSphereShape(radius);
    bool found = false;
    const int n = w.Overlap(*shape, btTransform(btQuaternion::getIdentity(), detail::ToBt(center)), results.data(),
                            static_cast<int>(results.size()), static_cast<uint32_t>(mask.value), found);
    shape->~btSphereShape();
    return n;
}

int PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents, std::span<Collider*> results,
                             const Quaternion& orientation, LayerMask mask) {
    if (!ValidQuery("OverlapBox", center, halfExtents) || !detail::Finite(orientation)) return 0;
    auto& w = *impl_;
    w.PrepareQuery();
    static_assert(sizeof(btBoxShape) <= sizeof(w.queryShapeStorage));
    auto* shape = new (w.queryShapeStorage) btBoxShape(detail::ToBt(halfExtents));
    bool found = false;
    const btTransform pose(detail::ToBt(Quaternion::Normalize(orientation)), detail::ToBt(center));
    const int n = w.Overlap(*shape, pose, results.data(), static_cast<int>(results.size()),
                            static_cast<uint32_t>(mask.value), found);
    shape->~btBoxShape();
    return n;
}

bool PhysicsWorld::CheckSphere(const Vector3& center, float radius, LayerMask mask) {
    if (!ValidQuery("CheckSphere", center, Vector3(radius, radius, radius))) return false;
    auto& w = *impl_;
    w.PrepareQuery();
    auto* shape = new (w.queryShapeStorage) btSphereShape(radius);
    bool found = false;
    // With no result buffer the count says nothing; the answer comes from found.
    w.Overlap(*shape, btTransform(btQuaternion::getIdentity(), detail::ToBt(center)), nullptr, 0,
              static_cast<uint32_t>(mask.value), found);
    shape->~btSphereShape();
    return found;
}

bool PhysicsWorld::CheckBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                            LayerMask mask) {
    if (!ValidQuery("CheckBox", center, halfExtents) || !detail::Finite(orientation)) return false;
    auto& w = *impl_;
    w.PrepareQuery();
    auto* shape = new (w.queryShapeStorage) btBoxShape(detail::ToBt(halfExtents));
    bool found = false;
    const btTransform pose(detail::ToBt(Quaternion::Normalize(orientation)), detail::ToBt(center));
    w.Overlap(*shape, pose, nullptr, 0, static_cast<uint32_t>(mask.value), found);
    shape->~btBoxShape();
    return found;
}

int PhysicsWorld::bodyCount() const {
    int n = 0;
    for (auto& b : impl_->bodies) n += b != nullptr;
    return n;
}
int PhysicsWorld::colliderCount() const {
    int n = 0;
    for (auto& c : impl_->colliders) n += c != nullptr;
    return n;
}
int PhysicsWorld::jointCount() const {
    int n = 0;
    // A joint record counts only while it has a Bullet constraint.
    for (auto& j : impl_->joints) n += j && j->constraint;
    return n;
}
int PhysicsWorld::awakeBodyCount() const {
    int n = 0;
    for (auto& b : impl_->bodies) n += b && b->inWorld && b->body->isActive();
    return n;
}

namespace detail {

void DeterministicPairCache::processAllOverlappingPairs(btOverlapCallback* callback, btDispatcher* dispatcher,
                                                        const btDispatcherInfo& info) {
    if (!info.m_deterministicOverlappingPairs) {
        processAllOverlappingPairs(callback, dispatcher);
        return;
    }
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    // Indices are sorted instead of the pairs, so the cache's own array keeps its layout. Pairs
    // with ids (7,9), (3,12), (3,5) are processed as (3,5), (3,12), (7,9), whatever order the
    // cache held them in.
    order.resizeNoInitialize(pairs.size());
    for (int i = 0; i < pairs.size(); ++i) {
        const btBroadphasePair& p = pairs[i];
        order[i] = Entry{p.m_pProxy0 ? p.m_pProxy0->m_uniqueId : -1, p.m_pProxy1 ? p.m_pProxy1->m_uniqueId : -1, i};
    }
    struct Less {
        bool operator()(const Entry& a, const Entry& b) const {
            return a.uid0 != b.uid0 ? a.uid0 < b.uid0 : a.uid1 < b.uid1;
        }
    };
    order.quickSort(Less());
    removals.clear();
    for (int i = 0; i < order.size(); ++i) {
        btBroadphasePair& p = pairs[order[i].index];
        // A true result asks for removal. It waits until the loop ends, since removing a pair can
        // move others in the array and make the stored indices wrong.
        if (callback->processOverlap(p)) removals.emplace_back(p.m_pProxy0, p.m_pProxy1);
    }
    for (const auto& [a, b] : removals) removeOverlappingPair(a, b, dispatcher);
}

WorldImpl::WorldImpl(PhysicsWorld* o, Application* a)
    : owner(o), app(a), dispatcher(&config), broadphase(&pairCache), world(&dispatcher, &broadphase, &solver, &config) {
    filter.world = this;
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(ToBt(gravity));
    // Selects the sorted path in processAllOverlappingPairs; without it the pairs run in cache
    // order.
    world.getDispatchInfo().m_deterministicOverlappingPairs = true;
    // Bullet then updates the bounds of active objects only, so code that moves an inactive one
    // must see to its bounds itself.
    world.setForceUpdateAllAabbs(false);
    layerMasks.fill(~0u);
    gContactAddedCallback = &CombineMaterials;
    // The ray traversal stack grows on first use; size it now.
    for (int i = 0; i < broadphase.m_rayTestStacks.size(); ++i)
        broadphase.m_rayTestStacks[i].reserve(btDbvt::DOUBLE_STACKSIZE);
    moveCandidates.reserve(kMoveCandidates);
}

WorldImpl::~WorldImpl() {
    // Out of Bullet first, then tell the components they are on their own.
    for (auto& j : joints)
        if (j) {
            // Joints go before bodies, because a Bullet constraint refers to the bodies it joins.
            RemoveConstraint(*j);
            // A null world_ keeps the component's later OnDisable or destructor from calling into
            // the destroyed world.
            j->joint->world_ = nullptr;
            j->joint->slot_ = -1;
        }
    for (auto& b : bodies)
        if (b) {
            TakeOut(*b);
            b->rb->world_ = nullptr;
            b->rb->slot_ = -1;
        }
    for (auto& c : colliders)
        if (c) {
            RemoveStandalone(*c);
            c->collider->world_ = nullptr;
            c->collider->slot_ = -1;
        }
    for (ConstantForce* cf : constantForces) cf->world_ = nullptr;
    joints.clear();
    bodies.clear();
    colliders.clear();
}

}  // namespace detail

}  // namespace Engine
