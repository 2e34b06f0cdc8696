// Ray casts, overlap tests and the character controller's sweeps.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WorldImpl.h"

namespace Engine::detail {

namespace {

// Distance a controller keeps from what it touches; above Bullet's cast
// tolerance so that sliding along a surface does not count as hitting it.
constexpr btScalar kGap = 0.005f;

// Coarse filter run on the broadphase proxy before any shape test. It matches the layer bits of
// the whole actor, so a compound body can pass here and still be refused by HitCollider, which
// looks at the one child that was touched.
bool Queryable(const btBroadphaseProxy* p, uint32_t mask) {
    const Actor* a = ActorOf(static_cast<const btCollisionObject*>(p->m_clientObject));
    return a && a->queryable && (a->layerBits & mask);
}

// Resolves a hit to the collider record of the touched child and applies the mask to that
// collider's own layer. With layer 3, a mask of 8 gives 8 >> 3 & 1 = 1 and passes, while a mask of
// 4 gives 0 and yields null. The & 31 keeps the shift within the 32 bits of the mask.
const ColliderRec* HitCollider(const btCollisionObject* o, int childIndex, uint32_t mask) {
    const Actor* a = ActorOf(o);
    const ColliderRec* c = a ? a->ColliderFor(childIndex) : nullptr;
    return c && (mask >> (c->layer & 31) & 1u) ? c : nullptr;
}

struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, uint32_t mask)
        : ClosestRayResultCallback(from, to), mask(mask) {}
    uint32_t mask;
    const ColliderRec* hit = nullptr;
    bool needsCollision(btBroadphaseProxy* p) const override { return Queryable(p, mask); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound shape Bullet passes the child index in m_triangleIndex. A plain shape
        // comes without shape info, and -1 stands for that case.
        const ColliderRec* c =
            HitCollider(r.m_collisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1, mask);
        // Returning the unchanged fraction leaves the ray at its present length, so a refused
        // collider cannot hide an accepted one behind it.
        if (!c) return m_closestHitFraction;
        // Bullet reports a hit only when it is nearer than the closest so far, so the last record
        // stored here belongs to the fraction and normal the base class keeps.
        hit = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* query = nullptr;
    uint32_t mask = 0;
    Collider** out = nullptr;
    int capacity = 0;
    int count = 0;
    // Set for an accepted overlap even when the output has no room, so a caller with capacity 0
    // can ask whether anything is there at all.
    bool found = false;

    bool needsCollision(btBroadphaseProxy* p) const override { return Queryable(p, mask); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // A positive distance is a gap between the shapes; exact touching at 0 still counts as an
        // overlap.
        if (cp.getDistance() > 0) return 0;
        // Bullet may hand over the two objects in either order, so the query object is looked up
        // and the other side's object and child index are taken together.
        const bool queryFirst = w0->getCollisionObject() == query;
        const ColliderRec* c =
            HitCollider(queryFirst ? w1->getCollisionObject() : w0->getCollisionObject(), queryFirst ? i1 : i0, mask);
        if (!c) return 0;
        found = true;
        Insert(*c);
        return 0;
    }
    // Keeps the lowest ids, in order, so the result does not depend on the
    // order in which Bullet reports them.
    void Insert(const ColliderRec& c) {
        // With capacity 2 and ids {3, 7} stored, inserting 5 finds pos 1 and overwrites 7, giving
        // {3, 5}. Inserting 1 next shifts 3 up and gives {1, 3}.
        int pos = 0;
        while (pos < count && WorldImpl::IdOf(*out[pos]) < c.id) ++pos;
        // One collider can report several contact points; it is stored once.
        if (pos < count && WorldImpl::IdOf(*out[pos]) == c.id) return;
        // Also covers capacity 0, where out is never touched and may be null.
        if (pos >= capacity) return;
        const int last = std::min(count, capacity - 1);
        for (int i = last; i > pos; --i) out[i] = out[i - 1];
        out[pos] = c.collider;
        count = std::min(count + 1, capacity);
    }
};

struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    // The direction is normalized without a length check, so from and to must differ. The sweep
    // lambda in MoveCharacter makes sure of that by dropping tiny displacements first.
    SweepCallback(const WorldImpl& w, const ColliderRec& self, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), w(w), self(self), dir((to - from).normalized()) {}
    const WorldImpl& w;
    const ColliderRec& self;
    btVector3 dir;
    bool needsCollision(btBroadphaseProxy* p) const override {
        return w.Blocks(self, static_cast<const btCollisionObject*>(p->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const Actor* a = ActorOf(r.m_hitCollisionObject);
        const ColliderRec* c = a ? a->ColliderFor(r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1) : nullptr;
        // Blocks has judged the actor as a whole; this decides for the single child that was hit.
        // Returning the current fraction keeps the sweep going past a child that may not interact.
        if (!c || !w.CollidersMayInteract(self, *c)) return m_closestHitFraction;
        // The normal may arrive in the hit object's local space; it has to be in world space
        // before it is compared with the direction of motion.
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Surfaces the motion leaves behind do not stop it.
        if (n.dot(dir) > 0) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// Keeps the deepest penetration found by a contact test, with a normal that points from the other
// object towards the controller, so that moving along it separates the two.
struct RecoverCallback final : btCollisionWorld::ContactResultCallback {
    RecoverCallback(const WorldImpl& w, const ColliderRec& self) : w(w), self(self) {}
    const WorldImpl& w;
    const ColliderRec& self;
    btScalar depth = 0;
    btVector3 normal{0, 0, 0};
    bool needsCollision(btBroadphaseProxy* p) const override {
        return w.Blocks(self, static_cast<const btCollisionObject*>(p->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        const bool selfFirst = w0->getCollisionObject() == self.object.get();
        const Actor* a = ActorOf(selfFirst ? w1->getCollisionObject() : w0->getCollisionObject());
        const ColliderRec* c = a ? a->ColliderFor(selfFirst ? i1 : i0) : nullptr;
        if (!c || !w.CollidersMayInteract(self, *c)) return 0;
        // Penetration is a negative distance and depth starts at 0, so points that are merely
        // close are passed over and the most negative one wins.
        if (cp.getDistance() < depth) {
            depth = cp.getDistance();
            // Bullet's normal points from the second object to the first. It is negated when the
            // controller is the second, which keeps the push directed away from the obstacle.
            normal = selfFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        }
        return 0;
    }
};

struct GatherCallback final : btBroadphaseAabbCallback {
    GatherCallback(const WorldImpl& w, const ColliderRec& self, std::vector<btBroadphaseProxy*>& out)
        : w(w), self(self), out(out) {}
    const WorldImpl& w;
    const ColliderRec& self;
    std::vector<btBroadphaseProxy*>& out;
    bool overflow = false;
    bool process(const btBroadphaseProxy* p) override {
        if (overflow || !w.Blocks(self, static_cast<const btCollisionObject*>(p->m_clientObject))) return true;
        // The vector's reserved capacity is the limit, so gathering does not reallocate. A full
        // list is incomplete and therefore unusable: overflow makes GatherMoveCandidates clear
        // moveGathered, and the tests of this move then go to the world.
        if (out.size() == out.capacity()) overflow = true;
        else out.push_back(const_cast<btBroadphaseProxy*>(p));
        return true;
    }
};

// Tests whether one box lies wholly within another, faces included. A test box that sticks out of
// the gathered region could touch proxies that were not gathered, so the shortcuts depend on this
// answer.
bool Inside(const btVector3& lo, const btVector3& hi, const btVector3& regionLo, const btVector3& regionHi) {
    return lo.x() >= regionLo.x() && lo.y() >= regionLo.y() && lo.z() >= regionLo.z() && hi.x() <= regionHi.x() &&
           hi.y() <= regionHi.y() && hi.z() <= regionHi.z();
}

// The cast holds because the broadphase is a btDbvtBroadphase. The leaf volume can be larger than
// the proxy's own bounds, and using it gives the same answers as the tree's walk.
const btDbvtVolume& LeafVolume(const btBroadphaseProxy* p) { return static_cast<const btDbvtProxy*>(p)->leaf->volume; }

}  // namespace

// Applies pending changes and moved transforms first, since the bounds are computed from the
// resulting poses. Step marks the bounds stale when it had bodies to simulate, so the first query
// afterwards pays for the full update and later ones skip it.
void WorldImpl::PrepareQuery() {
    Flush();
    SyncTransforms();
    if (aabbsStale) {
        world.updateAabbs();
        aabbsStale = false;
    }
}

// Finds the nearest queryable collider along the ray. On a false return, hit is left as it was,
// because it is written only after the last check has passed.
bool WorldImpl::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                        uint32_t mask) {
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance)) {
        Log::Error("Physics.Raycast: origin " + Text(origin) + " and direction " + Text(direction) +
                   " must be finite; no hit");
        return false;
    }
    const float length = direction.magnitude();
    // The negated comparisons also turn away NaN. A zero direction, a distance of zero or less, or
    // an empty mask is an ordinary miss and is not logged.
    if (!(length > 1e-12f) || !(maxDistance > 0) || mask == 0) return false;
    PrepareQuery();
    const btVector3 from = ToBt(origin), dir = ToBt(direction / length);
    // Nothing lies beyond the farthest corner of the world's bounds, so a
    // longer ray (up to the largest float) is cut there.
    btVector3 lo, hi;
    broadphase.getBroadphaseAabb(lo, hi);
    const btVector3 far((std::max)(btFabs(lo.x() - from.x()), btFabs(hi.x() - from.x())),
                        (std::max)(btFabs(lo.y() - from.y()), btFabs(hi.y() - from.y())),
                        (std::max)(btFabs(lo.z() - from.z()), btFabs(hi.z() - from.z())));
    // From the origin with bounds of -10 to 10 on each axis, far is (10, 10, 10), its length about
    // 17.32 and reach about 18.32. A maxDistance of 1e30 or infinity is cut to that, which keeps
    // the end point finite.
    const btScalar reach = far.length() + 1;
    const btScalar distance = (std::min)(btScalar(maxDistance), reach);
    const btVector3 to = from + dir * distance;
    RayCallback cb(from, to, mask);
    world.rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.hit) return false;
    Collider* c = cb.hit->collider;
    hit.point = FromBt(cb.m_hitPointWorld);
    hit.normal = FromBt(cb.m_hitNormalWorld.fuzzyZero() ? cb.m_hitNormalWorld : cb.m_hitNormalWorld.normalized());
    // The fraction refers to the shortened ray, so it is scaled by distance and not by
    // maxDistance: 0.2 of a ray cut to 50 is 10.
    hit.distance = cb.m_closestHitFraction * distance;
    hit.collider = c;
    hit.rigidbody = c->attachedRigidbody();
    // A collider that belongs to a body reports the body's transform, which may sit on another
    // object than the collider itself.
    hit.transform = hit.rigidbody ? hit.rigidbody->transform() : c->transform();
    return true;
}

// Collects up to capacity colliders touching the shape, lowest ids first, and returns how many
// were stored. It does not call PrepareQuery, so it sees poses and bounds as the caller left them.
int WorldImpl::Overlap(const btCollisionShape& shape, const btTransform& pose, Collider** out, int capacity,
                       uint32_t mask, bool& found) {
    found = false;
    if (mask == 0) return 0;
    queryObject.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    queryObject.setWorldTransform(pose);
    OverlapCallback cb;
    cb.query = &queryObject;
    cb.mask = mask;
    cb.out = out;
    cb.capacity = std::max(capacity, 0);
    world.contactTest(&queryObject, cb);
    // The shape is only borrowed for this call; clearing it keeps the shared query object from
    // holding a pointer to a shape the caller may release.
    queryObject.setCollisionShape(nullptr);
    found = cb.found;
    return cb.count;
}

// Decides for a whole object whether it can stop the controller. Triggers, the controller itself
// and colliders of its own body are let through.
bool WorldImpl::Blocks(const ColliderRec& self, const btCollisionObject* other) const {
    if (other == self.object.get()) return false;
    const Actor* a = ActorOf(other);
    if (!a || !a->queryable || !a->collides || a->IsTrigger()) return false;
    if (self.body && a->body == self.body) return false;
    if (!(a->layerBits & layerMasks[self.layer & 31])) return false;
    // An ignored pair can be settled here only if the actor has one collider. With several, the
    // ignore may concern just one child, so the callbacks decide per child through
    // CollidersMayInteract.
    if (a->single && !ignored.empty() && IsIgnored(self.id, a->single->id)) return false;
    return true;
}

// The broadphase proxies that block self and touch the region, in the order
// the tree's own walks meet them (its moving set, then its resting set; each
// depth first). Every sweep and overlap test of the move that stays inside the
// region then meets the same proxies in the same order as a walk of its own.
void WorldImpl::GatherMoveCandidates(const ColliderRec& self, const btVector3& lo, const btVector3& hi) {
    // Without a turn a sweep's bounds are the shape's own.
    self.shape->getAabb(btTransform::getIdentity(), moveCastMin, moveCastMax);
    moveCandidates.clear();
    moveMin = lo;
    moveMax = hi;
    GatherCallback cb(*this, self, moveCandidates);
    broadphase.aabbTest(lo, hi, cb);
    moveGathered = !cb.overflow;
}

// btCollisionWorld::convexSweepTest for an unturned shape, over the gathered
// proxies: the same bounds, the same ray test of each leaf and the same
// narrow phase, in the same order.
void WorldImpl::SweepCharacter(const btConvexShape& shape, const btVector3& from, const btVector3& to,
                               btCollisionWorld::ConvexResultCallback& cb) {
    const btTransform fromPose(btQuaternion::getIdentity(), from), toPose(btQuaternion::getIdentity(), to);
    const btVector3& castMin = moveCastMin;
    const btVector3& castMax = moveCastMax;
    const btVector3 slack(btScalar(0.01), btScalar(0.01), btScalar(0.01));
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    // The box around the whole sweep, widened by the slack, must fit in the gathered region;
    // otherwise a blocking proxy might be absent from the list, and the world does the sweep.
    if (!moveGathered || !Inside(lo + castMin - slack, hi + castMax + slack, moveMin, moveMax)) {
        world.convexSweepTest(&shape, fromPose, toPose, cb);
        return;
    }
    const btVector3 unnormalized = to - from;
    const btVector3 dir = unnormalized.fuzzyZero() ? btVector3(0, 0, 0) : unnormalized.normalized();
    btVector3 inverse;
    unsigned int signs[3];
    for (int i = 0; i < 3; ++i) {
        // A zero component would divide by zero, so a huge value stands in for its inverse. signs
        // then selects the near and far face on each axis in btRayAabb2.
        inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
        signs[i] = inverse[i] < btScalar(0);
    }
    // With a unit dir this is the length of the motion: from (0, 0, 0) to (0, -0.5, 0) it gives
    // 0.5.
    const btScalar lambdaMax = dir.dot(unnormalized);
    for (btBroadphaseProxy* p : moveCandidates) {
        // A hit at fraction 0 cannot be beaten by a nearer one.
        if (cb.m_closestHitFraction == btScalar(0)) return;
        const btDbvtVolume& v = LeafVolume(p);
        // Growing the leaf by the cast shape's extents lets a ray of the shape's origin replace
        // the moving box. On one axis, a leaf from 2 to 3 and a shape from -0.5 to 0.5 give 1.5 to
        // 3.5: with the origin at 1.5 the shape's face is at 2.
        const btVector3 bounds[2] = {v.Mins() - castMax, v.Maxs() - castMin};
        btScalar tmin = 1;
        if (!btRayAabb2(from, inverse, signs, bounds, tmin, 0, lambdaMax)) continue;
        auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
        btCollisionWorld::objectQuerySingle(&shape, fromPose, toPose, o, o->getCollisionShape(), o->getWorldTransform(), cb,
                                            0);
    }
}

// world.contactTest of the controller at its current pose, skipped when no
// gathered proxy touches its bounds (the test would call nothing).
void WorldImpl::RecoverTest(ColliderRec& self, btCollisionWorld::ContactResultCallback& cb) {
    btVector3 lo, hi;
    self.shape->getAabb(self.object->getWorldTransform(), lo, hi);
    if (moveGathered && Inside(lo, hi, moveMin, moveMax)) {
        const btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
        bool any = false;
        for (const btBroadphaseProxy* p : moveCandidates)
            if (Intersect(LeafVolume(p), bounds)) {
                any = true;
                break;
            }
        if (!any) return;
    }
    world.contactTest(self.object.get(), cb);
}

CollisionFlags WorldImpl::MoveCharacter(CharacterController& cc, const Vector3& motion) {
    if (!Finite(motion)) {
        Log::Error(Where(cc) + ": Move got a non-finite displacement " + Text(motion) + "; ignored");
        return CollisionFlags::None;
    }
    PrepareQuery();
    ColliderRec* r = Rec(cc);
    if (!r || !r->inWorld) {
        Log::Error(Where(cc) + ": Move needs the controller enabled on an active object with a valid size; ignored");
        return CollisionFlags::None;
    }
    // Unchecked cast: a controller's shape has to be convex, as the sweeps accept nothing else.
    const auto* shape = static_cast<const btConvexShape*>(r->shape.get());
    const btVector3 up(0, 1, 0);
    const btVector3 start = r->object->getWorldTransform().getOrigin();
    // A limit of 45 degrees gives about 0.707, and a normal whose y is at least that counts as
    // ground. The clamp keeps the cosine between 0 and 1.
    const btScalar slopeCos = std::cos(std::clamp(cc.slopeLimit(), 0.0f, 90.0f) * Mathf::Deg2Rad);
    const btScalar skin = std::max(cc.skinWidth(), 0.0f);
    btVector3 pos = start;
    int flags = 0;

    // Sweeps from the current pos, which is captured by reference, so each phase of the move
    // starts where the previous one ended. fraction and normal are written only when it returns
    // true.
    auto sweep = [&](const btVector3& delta, btScalar& fraction, btVector3& normal) {
        if (delta.length2() < btScalar(1e-12)) return false;
        SweepCallback cb(*this, *r, pos, pos + delta);
        SweepCharacter(*shape, pos, pos + delta, cb);
        if (!cb.hasHit()) return false;
        fraction = cb.m_closestHitFraction;
        normal = cb.m_hitNormalWorld.fuzzyZero() ? up : cb.m_hitNormalWorld.normalized();
        return true;
    };
    auto classify = [&](const btVector3& n) {
        // The order matters: ground is tested first against the slope limit, then ceilings, and
        // what remains is a side. With a 45 degree limit, a normal with y of 0.6 is a side.
        if (n.y() >= slopeCos) flags |= static_cast<int>(CollisionFlags::Below);
        else if (n.y() <= -0.5f) flags |= static_cast<int>(CollisionFlags::Above);
        else flags |= static_cast<int>(CollisionFlags::Sides);
    };
    // Moves along delta, sliding along what it hits (a few bounces at most).
    auto slide = [&](btVector3 delta) {
        const btVector3 original = delta;
        for (int i = 0; i < 4; ++i) {
            const btScalar len = delta.length();
            if (len < btScalar(1e-6)) return;
            btScalar f;
            btVector3 n;
            if (!sweep(delta, f, n)) {
                pos += delta;
                return;
            }
            // Stops kGap short of the surface: a length of 1 hit at 0.5 travels 0.495. A hit
            // closer than the gap gives 0 and not a step backwards.
            const btScalar travel = std::max<btScalar>(0, f * len - kGap);
            pos += delta * (travel / len);
            classify(n);
            btVector3 rest = delta * (1 - travel / len);
            // Removes the part of the remainder that runs into the surface. A rest of (0.5, 0, 0)
            // against the normal (-0.707, 0, 0.707) becomes about (0.25, 0, 0.25), which runs
            // along the wall.
            rest -= n * rest.dot(n);
            // In a corner the surfaces can turn the remainder against the requested motion;
            // stopping here prevents bouncing back and forth.
            if (rest.dot(original) <= 0) return;
            delta = rest;
        }
    };

    const btVector3 m = ToBt(motion);
    {
        // Room for the plain path: up by the rise and the step, along, down by
        // the fall and the skin; a test that leaves it asks the tree itself.
        btVector3 lo, hi;
        shape->getAabb(r->object->getWorldTransform(), lo, hi);
        const btScalar along = btVector3(m.x(), 0, m.z()).length() + btScalar(0.05);
        const btScalar rise = std::max<btScalar>(m.y(), 0) + std::max(cc.stepOffset(), 0.0f);
        // The rise is included because it is taken back on the way down. With motion (3, -1, 4),
        // step 0.3 and skin 0.08, along is 5.05, rise 0.3 and fall 1.38.
        const btScalar fall = rise + std::max<btScalar>(-m.y(), 0) + skin;
        GatherMoveCandidates(*r, lo - btVector3(along, fall + btScalar(0.05), along),
                             hi + btVector3(along, rise + btScalar(0.05), along));
    }
    const btScalar minMove = std::max(cc.minMoveDistance(), 0.0f);
    btScalar fall = 0;
    // A motion below minMoveDistance skips the climb and the slide, but the ground probe below
    // still runs with fall 0, so the flags can report ground without any movement.
    if (m.length2() >= minMove * minMove && m.length2() > 0) {
        // Up: the rising part of the motion plus the step offset, so low
        // obstacles pass underneath; the step is taken back on the way down.
        const btVector3 horizontal(m.x(), 0, m.z());
        const btScalar rise = std::max<btScalar>(m.y(), 0);
        const btScalar step = horizontal.length2() > 0 ? std::max(cc.stepOffset(), 0.0f) : 0;
        btScalar climbed = 0;
        if (rise + step > 0) {
            btScalar f, travel = rise + step;
            btVector3 n;
            if (sweep(up * travel, f, n)) {
                travel = std::max<btScalar>(0, f * travel - kGap);
                // A ceiling met only by the step lift is not reported, since the caller asked for
                // no upward motion.
                if (rise > 0) classify(n);
            }
            pos += up * travel;
            // Only height beyond the requested rise is owed back: with rise 0.2, step 0.3 and a
            // ceiling that leaves travel 0.35, climbed is 0.15.
            climbed = std::max<btScalar>(0, travel - rise);
        }
        slide(horizontal);
        fall = climbed + std::max<btScalar>(-m.y(), 0);
    }
    // Down, probing skinWidth further for ground.
    {
        btScalar f;
        btVector3 n;
        const btScalar probe = fall + skin;
        if (probe > 0 && sweep(-up * probe, f, n)) {
            // The skin extends the search but not the movement. With fall 0.1, skin 0.08 and a hit
            // at 0.9, the distance is 0.157 and the clamp makes it 0.1.
            const btScalar move = std::clamp<btScalar>(f * probe - kGap, 0, fall);
            pos -= up * move;
            if (n.y() >= slopeCos) {
                flags |= static_cast<int>(CollisionFlags::Below);
            } else {
                flags |= static_cast<int>(CollisionFlags::Sides);
                // Ground steeper than the limit does not hold the controller: what is left of the
                // fall slides down along it.
                if (fall - move > btScalar(1e-6)) slide(-up * (fall - move));
            }
        } else {
            pos -= up * fall;
        }
    }
    // Out of anything it still overlaps (it may have started inside).
    for (int i = 0; i < 4; ++i) {
        // RecoverTest reads the pose from the object, so the object has to follow pos on each
        // pass.
        r->object->setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
        RecoverCallback cb(*this, *r);
        RecoverTest(*r, cb);
        // Overlap up to half the gap, 0.0025, is tolerated. A depth of -0.02 is pushed out by
        // 0.0225, which leaves a small clearance from that surface.
        if (!(cb.depth < -kGap * btScalar(0.5))) break;
        pos += cb.normal * (-cb.depth + kGap * btScalar(0.5));
    }

    // The gathered proxies are raw pointers that describe this move alone, so the list is no
    // longer used once the move is over.
    moveGathered = false;
    Transform* t = cc.transform();
    // The shape's origin may differ from the transform's position. The difference is kept, so the
    // transform moves by the same amount as the shape.
    const btVector3 offset = start - ToBt(t->position());
    // When all was in sync and only this controller sits on its transform
    // (nothing below it), the world stays in sync: the next sync has nothing
    // to look at.
    const bool keepsSync = Transform::CurrentStamp() == syncedGlobalStamp && r->aloneOnTransform &&
                           t->childCount() == 0 && staleBodies.empty();
    t->setPosition(FromBt(pos - offset));
    const btTransform pose(btQuaternion::getIdentity(), pos);
    r->object->setWorldTransform(pose);
    r->object->setInterpolationWorldTransform(pose);
    // Refreshes just this object's bounds, so later queries see the new place without a full
    // update.
    world.updateSingleAabb(r->object.get());
    r->syncedStamp = t->WorldStamp();
    if (keepsSync) syncedGlobalStamp = Transform::CurrentStamp();
    return static_cast<CollisionFlags>(flags);
}

}  // namespace Engine::detail
