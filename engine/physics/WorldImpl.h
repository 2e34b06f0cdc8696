#pragma once
// Internal to the physics layer: the Bullet side of PhysicsWorld. Only the
// physics sources include this header.
//
// Every collider, rigid body and joint that is enabled in a live scene has a
// record here, in a slot table whose index is its id. Ids order everything
// that needs an order (pairs, query results, rebuilds), so nothing depends
// on addresses. One Bullet collision object ("actor") stands for:
//   - a rigid body with its solid colliders (a compound shape when there is
//     more than one, or an offset one);
//   - each trigger collider, each character controller and each static
//     collider on its own (triggers of a body follow the body's pose).
// Structural changes only mark records dirty; Flush() applies them before
// the next step or query, so hooks can change anything at any time.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"

namespace Engine {

class Application;
class CharacterController;
class ConstantForce;
class FixedJoint;
class PhysicsWorld;
class RigidBody;
class Transform;

namespace detail {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.x(), q.y(), q.z(), q.w()); }
inline bool Finite(float f) { return std::isfinite(f); }
inline bool Finite(const Vector3& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
inline bool FiniteBt(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
inline bool Finite(const Quaternion& q) { return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w); }
bool Finite(const btTransform& t);
std::string Text(const Vector3& v);
// "BoxCollider on 'Crate'"
std::string Where(const Object& component);

// Bullet's contact-added hook: the combined surface of the two colliders'
// materials, for every contact point of every step.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int partA, int indexA,
                      const btCollisionObjectWrapper* b, int partB, int indexB);

// Bullet damping (per second) that slows like v <- v / (1 + dt * drag) per step.
float DragToDamping(float drag, float dt);

inline btScalar Keep(RigidBodyConstraints set, RigidBodyConstraints flag) { return HasFlag(set, flag) ? 0 : 1; }
inline bool HasRotationLock(RigidBodyConstraints c) {
    return (static_cast<int>(c) & static_cast<int>(RigidBodyConstraints::FreezeRotation)) != 0;
}

inline uint64_t PairKey(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t(a) << 32 | b) : (uint64_t(b) << 32 | a);
}

struct ColliderRec;
struct BodyRec;
struct JointRec;
struct WorldImpl;

enum class ActorKind : uint8_t { Static, Trigger, Character, Body };

struct Actor {
    ActorKind kind = ActorKind::Static;
    btCollisionObject* object = nullptr;
    BodyRec* body = nullptr;        // Body: its own record; others: the body they follow
    ColliderRec* single = nullptr;  // the collider, when the actor has exactly one
    const std::vector<ColliderRec*>* children = nullptr;  // compound: child index -> collider
    uint32_t layerBits = 0;     // layers of its colliders
    uint32_t collideMask = 0;   // layers they collide with
    bool collides = false;      // takes part in contacts and trigger notifications
    bool queryable = false;     // has at least one collider
    // In Bullet's object list (false: in its broadphase only) and its place
    // in WorldImpl::objectOrder.
    bool listed = false;
    int order = -1;

    ColliderRec* ColliderFor(int childIndex) const;
    bool IsDynamic() const;
    // Can start touching something by itself.
    bool Moves() const;
    bool IsTrigger() const { return kind == ActorKind::Trigger; }
};

inline Actor* ActorOf(const btCollisionObject* o) { return o ? static_cast<Actor*>(o->getUserPointer()) : nullptr; }

struct ColliderRec {
    WorldImpl* world = nullptr;
    Collider* collider = nullptr;
    CharacterController* character = nullptr;
    uint32_t id = 0;
    int layer = 0;

    std::unique_ptr<btCollisionShape> shape;  // scaled; user pointer = this record
    bool shapeOk = false;
    Collider::Shape builtShape;
    Vector3 builtScale;
    float builtVolume = 0;

    // Standalone actors (static, trigger, character).
    std::unique_ptr<btCollisionObject> object;
    Actor actor;
    bool inWorld = false;
    uint64_t syncedStamp = 0;
    uint64_t syncPass = 0;  // the last sync that queued it
    bool aloneOnTransform = false;  // no other record reads its transform

    // The body it belongs to (member) or follows (trigger, character).
    BodyRec* body = nullptr;
    bool member = false;
    btTransform localPose = btTransform::getIdentity();  // member: pose in the body's frame

    bool dirty = false;
    bool poseReported = false;
    bool shapeReported = false;
};

struct BodyRec {
    WorldImpl* world = nullptr;
    RigidBody* rb = nullptr;
    uint32_t id = 0;

    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // shape of a body without colliders
    std::vector<ColliderRec*> members;           // attached solid colliders, by id
    std::vector<ColliderRec*> children;          // in the shape: child index -> collider
    std::vector<ColliderRec*> followers;         // triggers and controllers that follow it
    std::vector<JointRec*> joints;
    btTransform principal = btTransform::getIdentity();  // centre of mass frame in the transform's frame
    btTransform principalInverse = btTransform::getIdentity();
    bool offsetCentre = false;  // principal is not the identity
    Actor actor;

    bool inWorld = false;
    bool dirty = false;
    bool valid = false;   // built with finite, non-singular input
    bool frozen = false;  // stopped after a non-finite step
    bool kinematic = false;
    bool constrained = false;
    btVector3 linearFactor{1, 1, 1};  // world axes
    // Rotation locks are in the body's own axes (its transform's; a locked
    // compound keeps them as its body frame).
    bool rotationLocked = false;
    btVector3 angularFree{1, 1, 1};
    // Takes out the parts of a world angular velocity about locked axes.
    btVector3 ProjectAngular(const btVector3& w) const {
        if (!rotationLocked || !body) return w;
        const btMatrix3x3& r = body->getWorldTransform().getBasis();
        return r * ((r.transpose() * w) * angularFree);
    }
    float dampingDt = 0;
    uint64_t syncedStamp = 0;
    uint64_t syncPass = 0;  // the last sync that queued it
    // A member's transform carries a stamp other than syncedStamp, so every
    // sync looks at it again.
    bool stale = false;
    bool poseReported = false;

    bool hasMovePosition = false, hasMoveRotation = false, movedThisStep = false;
    btVector3 movePosition{0, 0, 0};
    btQuaternion moveRotation = btQuaternion::getIdentity();
};

struct JointRec {
    WorldImpl* world = nullptr;
    FixedJoint* joint = nullptr;
    uint32_t id = 0;
    std::unique_ptr<btFixedConstraint> constraint;
    btJointFeedback feedback;
    BodyRec* a = nullptr;
    BodyRec* b = nullptr;  // null: joined to the world
    bool captured = false;
    btTransform relative = btTransform::getIdentity();  // A's transform frame in B's (or the world)
    bool dirty = false;
    bool reported = false;
};

enum class EventKind : uint8_t { CollisionEnter, TriggerEnter, TriggerStay, TriggerExit, JointBreak };

struct ContactData {
    btVector3 point;
    btVector3 normal;  // towards collider a
    float separation = 0;
};

struct Event {
    EventKind kind = EventKind::CollisionEnter;
    uint64_t key = 0;
    Ref<Collider> a, b;  // a has the lower id
    int contactCount = 0;
    std::array<ContactData, 4> contacts{};
    btVector3 impulse{0, 0, 0};           // on a
    btVector3 relativeVelocity{0, 0, 0};  // of a relative to b
    Ref<FixedJoint> joint;
    float force = 0;
};

struct PairState {
    uint64_t key = 0;
    bool entered = false;  // its enter notification went out
};

struct RawContact {
    uint64_t key = 0;
    uint32_t manifold = 0;
    uint32_t point = 0;
    bool operator<(const RawContact& o) const {
        return key != o.key ? key < o.key : manifold != o.manifold ? manifold < o.manifold : point < o.point;
    }
};

// Broadphase filter: which pairs of actors may interact at all.
struct PairFilter final : btOverlapFilterCallback {
    WorldImpl* world = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// Bullet's deterministic pair ordering sorts into a fresh array every step;
// this one keeps the array, so a steady step allocates nothing.
struct DeterministicPairCache final : btHashedOverlappingPairCache {
    struct Entry {
        int uid0, uid1, index;
    };
    btAlignedObjectArray<Entry> order;
    std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> removals;
    using btHashedOverlappingPairCache::processAllOverlappingPairs;
    void processAllOverlappingPairs(btOverlapCallback* callback, btDispatcher* dispatcher,
                                    const btDispatcherInfo& info) override;
};

// The solver's scratch pools, sized ahead so that a busy steady step does
// not grow them when it meets a new largest number of contacts.
struct ReservingSolver final : btSequentialImpulseConstraintSolver {
    void Reserve(int bodies, int contacts) {
        m_tmpSolverBodyPool.reserve(bodies + 1);
        m_tmpSolverContactConstraintPool.reserve(contacts);
        m_orderTmpConstraintPool.reserve(contacts);
        m_tmpSolverContactFrictionConstraintPool.reserve(contacts * 2);
        m_orderFrictionConstraintPool.reserve(contacts * 2);
    }
};

// Bullet's own pools hold 4096 contact manifolds and collision algorithms and
// are written through when the world is made: 4.4 MB, a thousand page faults,
// more than the rest of a headless run's start touches. The games here keep
// a few hundred pairs at most (the sandbox about 300); past the pools Bullet
// takes from the heap, as the thousand resting bodies of the physics
// benchmark do without a slower step.
inline btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

// The manifold list sized ahead too, so that the first contact of a steady
// scene does not grow it.
struct ReservingDispatcher final : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    void Reserve(int manifolds) { m_manifoldsPtr.reserve(manifolds); }
};

struct WorldImpl {
    WorldImpl(PhysicsWorld* owner, Application* app);
    ~WorldImpl();

    PhysicsWorld* owner;
    Application* app;
    bool quit = false;
    uint64_t steps = 0;

    btDefaultCollisionConfiguration config{PoolSizes()};
    ReservingDispatcher dispatcher;
    DeterministicPairCache pairCache;
    btDbvtBroadphase broadphase;
    ReservingSolver solver;
    btDiscreteDynamicsWorld world;
    PairFilter filter;

    std::vector<std::unique_ptr<ColliderRec>> colliders;
    std::vector<uint32_t> freeColliders;
    std::vector<std::unique_ptr<BodyRec>> bodies;
    std::vector<uint32_t> freeBodies;
    std::vector<std::unique_ptr<JointRec>> joints;
    std::vector<uint32_t> freeJoints;
    // Enabled constant forces, in the order they were enabled.
    std::vector<ConstantForce*> constantForces;

    // What the step walks, rebuilt after structural changes (by id).
    std::vector<BodyRec*> simBodies;
    std::vector<ColliderRec*> standalone;
    bool listsDirty = true;
    // Every record by the transform it reads (sorted by address, for lookup
    // only), so a sync visits what sits under the moved transforms.
    struct Tracked {
        const Transform* transform;
        ColliderRec* collider;
        BodyRec* body;
    };
    std::vector<Tracked> byTransform;
    std::vector<BodyRec*> staleBodies;
    // Every actor in Bullet, in the order its object list would hold them if
    // resting colliders were in it: the list keeps that order for the rest,
    // so leaving those out changes only what the step walks.
    std::vector<btCollisionObject*> objectOrder;
    bool objectsReordered = false;
    // Scratch of one sync.
    std::vector<BodyRec*> syncBodies;
    std::vector<ColliderRec*> syncColliders;
    std::vector<const Transform*> syncWalk;
    uint64_t syncPass = 0;
    uint64_t movedEpoch = ~uint64_t(0);  // Transform::MovedEpoch() after this world's last clear

    std::vector<ColliderRec*> dirtyColliders;
    std::vector<BodyRec*> dirtyBodies;
    std::vector<JointRec*> dirtyJoints;
    std::vector<std::pair<uint32_t, uint32_t>> pairRefreshes;
    bool refreshAll = false;
    bool structureDirty = false;
    // Compound child shapes of removed colliders, freed after the next rebuild.
    std::vector<std::unique_ptr<btCollisionShape>> graveyard;

    Vector3 gravity{0, -9.81f, 0};
    std::array<uint32_t, 32> layerMasks{};
    std::vector<uint64_t> ignored;  // sorted pair keys of collider ids
    // The exit list of the outermost collider removal, kept for its capacity.
    std::vector<uint64_t> exitScratch;
    int removalDepth = 0;

    uint64_t syncedGlobalStamp = ~uint64_t(0);
    bool aabbsStale = false;
    float lastDt = 0;

    std::vector<RawContact> rawContacts, rawTriggers;
    std::vector<PairState> contactPairs, triggerPairs;  // sorted by key
    std::vector<PairState> nextContacts, nextTriggers;   // scratch, one each so capacities stay put
    std::vector<Event> events;
    std::vector<Event> jointEvents;
    bool inStep = false;

    // A controller's move walks the broadphase tree once for all its sweeps
    // and overlap tests: what blocks it within this region, in the tree's order.
    static constexpr size_t kMoveCandidates = 64;  // more: the move asks the tree for each test
    std::vector<btBroadphaseProxy*> moveCandidates;
    btVector3 moveMin{0, 0, 0}, moveMax{0, 0, 0};
    btVector3 moveCastMin{0, 0, 0}, moveCastMax{0, 0, 0};  // the controller's bounds about its centre
    bool moveGathered = false;

    // Reused by queries.
    btCollisionObject queryObject;
    alignas(16) unsigned char queryShapeStorage[256];

    // Component side.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c, bool notify);
    void ColliderChanged(Collider& c);
    void AddBody(RigidBody& rb);
    void RemoveBody(RigidBody& rb);
    void BodyChanged(RigidBody& rb);
    void AddJoint(FixedJoint& j);
    void RemoveJoint(FixedJoint& j);
    void JointChanged(FixedJoint& j);
    template <class R, class C>
    R* Lookup(const std::vector<std::unique_ptr<R>>& slots, const C& c) const;
    template <class R, class C>
    R* Register(std::vector<std::unique_ptr<R>>& slots, std::vector<uint32_t>& freeList, C& c);
    template <class R, class C>
    void Unregister(std::vector<std::unique_ptr<R>>& slots, std::vector<uint32_t>& freeList, R* rec, C& c);
    ColliderRec* Rec(const Collider& c) const;
    BodyRec* Rec(const RigidBody& rb) const;
    JointRec* Rec(const FixedJoint& j) const;
    // The built Bullet body of rb (after applying pending changes), or null.
    btRigidBody* LiveBody(const RigidBody& rb);

    // Structure (WorldStructure.cpp).
    void MarkDirty(ColliderRec& r);
    void MarkDirty(BodyRec& b);
    void MarkDirty(JointRec& j);
    void Flush();
    void Resolve(ColliderRec& r);
    BodyRec* FindBody(const Collider& c) const;
    bool BuildShape(ColliderRec& r);
    void DropShape(ColliderRec& r);
    void BuildStandalone(ColliderRec& r, ActorKind kind);
    void RemoveStandalone(ColliderRec& r);
    void Track(btCollisionObject& o);
    void Untrack(btCollisionObject& o);
    void ListAgain(btCollisionObject& o);
    void ReorderObjects();
    void DetachMember(ColliderRec& r);
    void RebuildBody(BodyRec& b);
    void TakeOut(BodyRec& b);
    void PutIn(BodyRec& b);
    void ApplyBodySettings(BodyRec& b);
    void LockRotations(BodyRec& b);
    void RebuildJoint(JointRec& j);
    void RemoveConstraint(JointRec& j);
    void RefreshActor(Actor& a);
    void RefreshPair(uint32_t colliderA, uint32_t colliderB);
    void UpdateActorFilter(ColliderRec& r);
    void UpdateActorFilter(BodyRec& b);
    void RebuildLists();
    void WakeAround(const btCollisionObject& o);

    // Poses.
    btTransform ColliderPose(const Collider& c) const;
    btTransform AnchorPose(const BodyRec& b) const;
    void SyncTransforms();
    bool SyncMoved();
    void SyncAll();
    void ForgetMoves();
    void NoteStale(BodyRec& b);
    bool MembersStale(const BodyRec& b) const;
    void SyncBody(BodyRec& b);
    void SyncStandalone(ColliderRec& r);
    void UpdateFollowers(BodyRec& b);
    bool ScaleUsable(const ColliderRec& r, const Vector3& scale);
    void ReportPose(bool& reported, const Object& who, const char* what, const Vector3& value);

    // Step (WorldStep.cpp).
    void Step(float dt);
    void ApplyMoves();
    void ApplyConstantForces();
    void AfterStep();
    void WriteBack(BodyRec& b);
    void Freeze(BodyRec& b);
    void CheckJoints();
    void CollectPairs();
    void DiffPairs(std::vector<PairState>& previous, std::vector<PairState>& next, const std::vector<RawContact>& raw,
                   bool triggers);
    void CheckLayers();
    uint64_t checkedLayerStamp = ~uint64_t{0};
    void Deliver();
    // One event, outside the step's delivery loop (exits on removal).
    void DeliverNow(const Event& e);
    void DeliverEvent(const Event& e);
    bool Registered(const Collider& c) const { return Rec(c) != nullptr; }
    bool MarkEntered(std::vector<PairState>& pairs, uint64_t key);
    bool HasPair(const std::vector<PairState>& pairs, uint64_t key) const;
    // Drops the pairs of a collider; the keys of entered trigger pairs go to exits.
    void ForgetPairs(uint32_t colliderId, std::vector<uint64_t>* exits);
    void ForgetPair(uint64_t key);

    // Rules.
    bool ActorsMayInteract(const Actor& a, const Actor& b) const;
    bool CollidersMayInteract(const ColliderRec& a, const ColliderRec& b) const;
    bool IsIgnored(uint32_t a, uint32_t b) const;
    bool LayersCollide(int a, int b) const { return (layerMasks[a & 31] >> (b & 31) & 1u) != 0; }

    // Queries (WorldQueries.cpp).
    void PrepareQuery();
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, uint32_t mask);
    // Writes the overlapping colliders with the lowest ids into out.
    int Overlap(const btCollisionShape& shape, const btTransform& pose, Collider** out, int capacity, uint32_t mask,
                bool& found);
    // Whether a character controller's capsule stops at this object.
    bool Blocks(const ColliderRec& self, const btCollisionObject* other) const;
    CollisionFlags MoveCharacter(CharacterController& cc, const Vector3& motion);
    void GatherMoveCandidates(const ColliderRec& self, const btVector3& lo, const btVector3& hi);
    void SweepCharacter(const btConvexShape& shape, const btVector3& from, const btVector3& to,
                        btCollisionWorld::ConvexResultCallback& cb);
    void RecoverTest(ColliderRec& self, btCollisionWorld::ContactResultCallback& cb);
    static uint32_t IdOf(const Collider& c) { return static_cast<uint32_t>(c.slot_); }
};

inline ColliderRec* Actor::ColliderFor(int childIndex) const {
    if (children) {
        if (childIndex >= 0 && childIndex < static_cast<int>(children->size())) return (*children)[childIndex];
        return children->size() == 1 ? (*children)[0] : nullptr;
    }
    return single;
}

}  // namespace detail
}  // namespace Engine
