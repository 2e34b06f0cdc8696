// Records, structural changes and the transform sync of the physics world.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WorldImpl.h"

namespace Engine::detail {

namespace {

// Removes the first match and closes the gap by shifting, so lists kept sorted by id stay sorted.
// A value that is not in the list leaves it untouched.
template <class T>
void EraseValue(std::vector<T*>& v, const T* value) {
    auto it = std::find(v.begin(), v.end(), value);
    if (it != v.end()) v.erase(it);
}

// Compared exactly, since the smallest change needs new Bullet geometry. The collider's centre
// plays no part here; it enters through ColliderPose.
bool SameShape(const Collider::Shape& a, const Collider::Shape& b) {
    return a.kind == b.kind && a.size.x == b.size.x && a.size.y == b.size.y && a.size.z == b.size.z &&
           a.radius == b.radius && a.height == b.height && a.direction == b.direction;
}

bool SameScale(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The distance allowed grows with the distance from the origin, as float rounding does: about 1e-5
// at the origin and about 1e-3 at 100 units from it. The dot product is the cosine of half the
// angle between the rotations, so they may differ by roughly 0.0009 radians; its absolute value is
// taken because q and -q are the same rotation.
bool Close(const btTransform& a, const btTransform& b) {
    const btVector3 d = a.getOrigin() - b.getOrigin();
    const btScalar scale = 1 + a.getOrigin().length2();
    if (d.length2() > btScalar(1e-10) * scale) return false;
    return btFabs(a.getRotation().dot(b.getRotation())) > btScalar(1 - 1e-7);
}

// Wakes the dynamic bodies whose broadphase boxes are hit. upcast gives null for plain collision
// objects, which are passed over as static and kinematic bodies are.
struct WakeCallback final : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (auto* body = btRigidBody::upcast(o); body && !body->isStaticOrKinematicObject()) body->activate(true);
        return true;
    }
};

}  // namespace

// Bullet multiplies velocity by pow(1 - damping, dt) in a step, so this solves for the damping
// that makes that factor 1 / (1 + dt * drag). With drag 1 and dt 0.02 the result is about 0.628,
// and 0.372 to the power 0.02 is 1 / 1.02. The value depends on dt and must be worked out again
// when the step length changes.
float DragToDamping(float drag, float dt) {
    // Written as negated comparisons so that NaN also ends up with no damping.
    if (!(drag > 0) || !(dt > 0)) return 0;
    return 1.0f - static_cast<float>(std::pow(1.0 + double(dt) * drag, -1.0 / dt));
}

// Checked before a pose reaches Bullet: a single NaN or infinity would give a useless bounding box
// and spread to whatever the object touches.
bool Finite(const btTransform& t) {
    const btVector3& o = t.getOrigin();
    const btMatrix3x3& m = t.getBasis();
    bool ok = std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z());
    for (int i = 0; i < 3 && ok; ++i)
        ok = std::isfinite(m[i].x()) && std::isfinite(m[i].y()) && std::isfinite(m[i].z());
    return ok;
}

std::string Text(const Vector3& v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Names an object for a log line as its type followed by the scene object that holds it; without
// such a holder the type name stands alone.
std::string Where(const Object& o) {
    std::string s = o.TypeName();
    if (auto* c = dynamic_cast<const Component*>(&o); c && c->sceneObject()) s += " on '" + c->sceneObject()->name() + "'";
    return s;
}

bool Actor::IsDynamic() const { return kind == ActorKind::Body && body && !body->kinematic; }
// Broader than IsDynamic: kinematic bodies and characters count, and a trigger counts when a body
// above it can carry it along.
bool Actor::Moves() const {
    return kind == ActorKind::Body || kind == ActorKind::Character || (kind == ActorKind::Trigger && body);
}

// Decides whether two overlapping boxes become a pair at all. An object without an actor in its
// user pointer is refused, which is why the user pointer is set before an object gets its proxy.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    const Actor* x = ActorOf(static_cast<btCollisionObject*>(a->m_clientObject));
    const Actor* y = ActorOf(static_cast<btCollisionObject*>(b->m_clientObject));
    return x && y && world->ActorsMayInteract(*x, *y);
}

// A coarse test on whole actors. A body's layer bits and mask are unions over its colliders, so a
// pass here does not mean that each pair of colliders may touch; CollidersMayInteract answers that
// for two single colliders.
bool WorldImpl::ActorsMayInteract(const Actor& a, const Actor& b) const {
    if (!a.collides || !b.collides) return false;
    if (!(a.layerBits & b.collideMask)) return false;
    // Keeps a body apart from the triggers and characters that follow it. The null check matters:
    // two static actors both have a null body and are not parts of one thing.
    if (a.body && a.body == b.body) return false;
    if (a.IsTrigger() || b.IsTrigger()) {
        // A trigger needs something on either side that can move; two resting triggers, or a
        // resting trigger and a static collider, would not change their overlap by themselves.
        if (!a.Moves() && !b.Moves()) return false;
    } else if (!a.IsDynamic() && !b.IsDynamic()) {
        // Without a dynamic body there is nothing for a contact to push, so kinematic, static and
        // character actors do not pair with one another.
        return false;
    }
    // Ignored pairs are stored per collider, so they can rule out a whole actor pair just when
    // each side has a single collider. With several children the pair must survive to the finer
    // test.
    if (!ignored.empty() && a.single && b.single && IsIgnored(a.single->id, b.single->id)) return false;
    return true;
}

bool WorldImpl::CollidersMayInteract(const ColliderRec& a, const ColliderRec& b) const {
    return LayersCollide(a.layer, b.layer) && (ignored.empty() || !IsIgnored(a.id, b.id));
}

// Needs the list to be sorted by key. Erasing entries, as RemoveCollider does, keeps that order;
// an insertion has to keep it too.
bool WorldImpl::IsIgnored(uint32_t a, uint32_t b) const {
    return std::binary_search(ignored.begin(), ignored.end(), PairKey(a, b));
}

// ---------------------------------------------------------------- records

template <class R, class C>
R* WorldImpl::Lookup(const std::vector<std::unique_ptr<R>>& slots, const C& c) const {
    // The component carries its own slot, so finding its record is an index and not a search. A
    // component of another world, or one with slot -1, gives null.
    if (c.world_ != owner || c.slot_ < 0 || c.slot_ >= static_cast<int>(slots.size())) return nullptr;
    return slots[static_cast<size_t>(c.slot_)].get();
}

// Reuses the slot freed last, or else adds one. Records are held by pointer, so their addresses
// stay valid when the slot vector grows. The record starts dirty, and the next Flush builds its
// Bullet side.
template <class R, class C>
R* WorldImpl::Register(std::vector<std::unique_ptr<R>>& slots, std::vector<uint32_t>& freeList, C& c) {
    uint32_t id;
    if (!freeList.empty()) {
        id = freeList.back();
        freeList.pop_back();
    } else {
        id = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
        // Room for every slot to be freed, so that removals in play allocate nothing.
        if (freeList.capacity() < slots.capacity()) freeList.reserve(slots.capacity());
    }
    slots[id] = std::make_unique<R>();
    R* rec = slots[id].get();
    rec->world = this;
    rec->id = id;
    c.world_ = owner;
    c.slot_ = static_cast<int>(id);
    MarkDirty(*rec);
    return rec;
}

// Destroys the record, so callers must first take its address out of the dirty lists, body lists
// and Bullet. With a null record it just resets the component's handle.
template <class R, class C>
void WorldImpl::Unregister(std::vector<std::unique_ptr<R>>& slots, std::vector<uint32_t>& freeList, R* rec, C& c) {
    if (rec) {
        const uint32_t id = rec->id;
        slots[id].reset();
        freeList.push_back(id);
    }
    c.world_ = nullptr;
    c.slot_ = -1;
}

ColliderRec* WorldImpl::Rec(const Collider& c) const { return Lookup(colliders, c); }
BodyRec* WorldImpl::Rec(const RigidBody& rb) const { return Lookup(bodies, rb); }
JointRec* WorldImpl::Rec(const FixedJoint& j) const { return Lookup(joints, j); }

// The flag keeps a record from being queued twice, which lets a removal erase a single entry.
// structureDirty is raised even for a record already queued, so that Flush runs another pass.
void WorldImpl::MarkDirty(ColliderRec& r) {
    structureDirty = true;
    if (r.dirty) return;
    r.dirty = true;
    dirtyColliders.push_back(&r);
}
void WorldImpl::MarkDirty(BodyRec& b) {
    structureDirty = true;
    if (b.dirty) return;
    b.dirty = true;
    dirtyBodies.push_back(&b);
}
void WorldImpl::MarkDirty(JointRec& j) {
    structureDirty = true;
    if (j.dirty) return;
    j.dirty = true;
    dirtyJoints.push_back(&j);
}

// Adding a collider twice does nothing. No shape or Bullet object is made here; Resolve does that
// once the hierarchy is needed, and reads the layer again.
void WorldImpl::AddCollider(Collider& c) {
    if (Rec(c)) return;
    ColliderRec* rec = Register(colliders, freeColliders, c);
    rec->collider = &c;
    rec->character = dynamic_cast<CharacterController*>(&c);
    rec->layer = c.sceneObject() ? c.sceneObject()->layer() : 0;
    listsDirty = true;
}

void WorldImpl::RemoveCollider(Collider& c, bool notify) {
    ColliderRec* r = Rec(c);
    if (!r) {
        // Not registered with this world: there is nothing to undo beyond the component's handle.
        Unregister(colliders, freeColliders, r, c);
        return;
    }
    // Copied because the record is gone by the time the exit events are built.
    const uint32_t id = r->id;
    // Exit hooks may remove colliders too; the outermost removal reuses one
    // list, so switching objects off in steady play allocates nothing.
    struct Exits {
        WorldImpl& w;
        bool outer;
        std::vector<uint64_t> keys;
        // The outermost removal takes over the shared buffer with its capacity. A removal made
        // from inside a hook sees a depth above zero and uses its own empty vector, so it cannot
        // overwrite the keys still being walked.
        explicit Exits(WorldImpl& world) : w(world), outer(w.removalDepth++ == 0) {
            if (outer) keys.swap(w.exitScratch);
        }
        // Runs on every way out of the function, a throwing hook included, and hands the emptied
        // buffer back for the next removal.
        ~Exits() {
            keys.clear();
            if (outer) keys.swap(w.exitScratch);
            --w.removalDepth;
        }
    } scratch(*this);
    std::vector<uint64_t>& exits = scratch.keys;
    // Without notification, or while quitting, no list is passed and the loop at the end has
    // nothing to deliver.
    ForgetPairs(id, notify && !quit ? &exits : nullptr);
    // A key packs two collider ids, 32 bits each. The slot will be reused, and a leftover key
    // would make an unrelated new collider ignore the old partner.
    std::erase_if(ignored, [id](uint64_t k) { return uint32_t(k >> 32) == id || uint32_t(k) == id; });
    if (r->member) DetachMember(*r);
    if (r->inWorld) {
        // Has to come before the removal, because WakeAround searches with the bounds in the
        // object's broadphase proxy.
        WakeAround(*r->object);
        RemoveStandalone(*r);
    }
    if (r->body) EraseValue(r->body->followers, r);
    DropShape(*r);
    if (r->dirty) EraseValue(dirtyColliders, r);
    // Other records may still name this one in a refresh request.
    std::erase_if(pairRefreshes, [id](const auto& p) { return p.first == id || p.second == id; });
    Unregister(colliders, freeColliders, r, c);
    listsDirty = true;
    structureDirty = true;

    // Exits go out once the world is consistent again.
    for (uint64_t key : exits) {
        const uint32_t lo = uint32_t(key >> 32), hi = uint32_t(key);
        const uint32_t otherId = lo == id ? hi : lo;
        // Looked up afresh for each event, since a hook run for an earlier one may have removed
        // this collider or made the slot vector grow.
        ColliderRec* other = otherId < colliders.size() ? colliders[otherId].get() : nullptr;
        if (!other) continue;
        Event e;
        e.kind = EventKind::TriggerExit;
        e.key = key;
        // The two sides follow the order of ids in the key, whichever of them is leaving. For key
        // (3, 7) with 7 removed, a is collider 3 and b is the removed one.
        e.a = lo == id ? &c : other->collider;
        e.b = lo == id ? other->collider : &c;
        DeliverNow(e);
    }
}

void WorldImpl::ColliderChanged(Collider& c) {
    if (ColliderRec* r = Rec(c)) MarkDirty(*r);
}

void WorldImpl::AddBody(RigidBody& rb) {
    if (Rec(rb)) return;
    // The colliders and joints concerned are only marked here; Resolve then picks the nearest body
    // for each collider, which need not be this one.
    Register(bodies, freeBodies, rb)->rb = &rb;
    listsDirty = true;
    // Colliders below may now belong to this body; joints may now have it.
    for (auto& c : colliders)
        if (c && c->collider->transform()->IsChildOf(rb.transform())) MarkDirty(*c);
    for (auto& j : joints)
        if (j && (j->joint->connectedBody() == &rb || j->joint->GetComponent<RigidBody>() == &rb)) MarkDirty(*j);
}

void WorldImpl::RemoveBody(RigidBody& rb) {
    BodyRec* b = Rec(rb);
    if (!b) {
        Unregister(bodies, freeBodies, b, rb);
        return;
    }
    if (b->body) {
        // Saved on the component so that the motion outlives the Bullet body: RebuildBody starts a
        // newly created body with these two values.
        rb.velocity_ = FromBt(b->body->getLinearVelocity());
        rb.angularVelocity_ = FromBt(b->body->getAngularVelocity());
        if (b->inWorld) WakeAround(*b->body);
    }
    for (JointRec* j : b->joints) {
        // The constraint refers to the Bullet body and must go first. The joint's links are
        // cleared as well, or RebuildJoint would later try to erase itself from the joint list of
        // a destroyed record.
        RemoveConstraint(*j);
        if (j->a == b) j->a = nullptr;
        if (j->b == b) j->b = nullptr;
        MarkDirty(*j);
    }
    // Bullet holds the body by raw pointer, so it leaves the world before the record that owns it
    // is destroyed.
    TakeOut(*b);
    for (ColliderRec* m : b->members) {
        // Cleared by hand rather than through DetachMember, which would edit the list being
        // walked. The next Resolve finds a body further up or makes the collider stand alone.
        m->member = false;
        m->body = nullptr;
        MarkDirty(*m);
    }
    for (ColliderRec* f : b->followers) {
        f->body = nullptr;
        MarkDirty(*f);
    }
    if (b->dirty) EraseValue(dirtyBodies, b);
    if (b->stale) EraseValue(staleBodies, b);
    Unregister(bodies, freeBodies, b, rb);
    listsDirty = true;
    structureDirty = true;
}

void WorldImpl::BodyChanged(RigidBody& rb) {
    if (BodyRec* b = Rec(rb)) MarkDirty(*b);
}

void WorldImpl::AddJoint(FixedJoint& j) {
    if (!Rec(j)) Register(joints, freeJoints, j)->joint = &j;
}

void WorldImpl::RemoveJoint(FixedJoint& j) {
    JointRec* r = Rec(j);
    if (r) {
        RemoveConstraint(*r);
        if (r->a) EraseValue(r->a->joints, r);
        if (r->b) EraseValue(r->b->joints, r);
        if (r->dirty) EraseValue(dirtyJoints, r);
    }
    Unregister(joints, freeJoints, r, j);
}

// The constraint goes at once, not at the next Flush, so the old settings stop acting immediately.
// RebuildJoint makes the new one.
void WorldImpl::JointChanged(FixedJoint& j) {
    if (JointRec* r = Rec(j)) {
        if (r->constraint) RemoveConstraint(*r);
        MarkDirty(*r);
    }
}

// Flushes first, so a body added or changed a moment ago is already built. The result is null
// while the body is out of the simulation, and the pointer belongs to the record: a later removal
// ends its life.
btRigidBody* WorldImpl::LiveBody(const RigidBody& rb) {
    Flush();
    BodyRec* b = Rec(rb);
    return b && b->inWorld ? b->body.get() : nullptr;
}

// ---------------------------------------------------------------- flush

void WorldImpl::Flush() {
    // The stages run in the order of their dependencies: resolving a collider marks its body, and
    // rebuilding a body marks its joints, so one pass carries a change all the way down. Those
    // marks raise structureDirty again and cause a further pass, often an empty one. After four
    // passes whatever is left keeps the flag up and waits for the next call.
    for (int pass = 0; structureDirty && pass < 4; ++pass) {
        structureDirty = false;
        auto byId = [](auto* x, auto* y) { return x->id < y->id; };
        // Sorted by id so that the build order does not depend on the order in which changes were
        // made.
        std::sort(dirtyColliders.begin(), dirtyColliders.end(), byId);
        for (size_t i = 0; i < dirtyColliders.size(); ++i) {
            ColliderRec* r = dirtyColliders[i];
            // Cleared before the work, so that a mark made during Resolve queues the record again
            // instead of being lost. The loop goes by index because the list may grow under it.
            r->dirty = false;
            Resolve(*r);
        }
        dirtyColliders.clear();
        std::sort(dirtyBodies.begin(), dirtyBodies.end(), byId);
        for (size_t i = 0; i < dirtyBodies.size(); ++i) {
            BodyRec* b = dirtyBodies[i];
            b->dirty = false;
            RebuildBody(*b);
        }
        dirtyBodies.clear();
        std::sort(dirtyJoints.begin(), dirtyJoints.end(), byId);
        for (size_t i = 0; i < dirtyJoints.size(); ++i) {
            JointRec* j = dirtyJoints[i];
            j->dirty = false;
            RebuildJoint(*j);
        }
        dirtyJoints.clear();
        // Comes after the rebuilds, so that actors already built with the current masks compare
        // equal and are left alone.
        if (refreshAll) {
            refreshAll = false;
            for (auto& b : bodies)
                if (b && b->inWorld) UpdateActorFilter(*b);
            for (auto& c : colliders)
                if (c && c->inWorld) UpdateActorFilter(*c);
        }
        for (const auto& [a, b] : pairRefreshes) RefreshPair(a, b);
        pairRefreshes.clear();
        // Dropped shapes are destroyed here and not earlier: until the bodies above were rebuilt,
        // an old compound could still point at them.
        graveyard.clear();
        if (listsDirty) RebuildLists();
    }
    ReorderObjects();
}

void WorldImpl::RebuildLists() {
    // Slots are walked in id order, so simBodies and standalone come out sorted by id, the order
    // in which SyncAll then visits them.
    listsDirty = false;
    simBodies.clear();
    for (auto& b : bodies)
        if (b) simBodies.push_back(b.get());
    standalone.clear();
    // Members are left out because they are synced through their body; triggers and characters
    // that follow a body do stand here.
    for (auto& c : colliders)
        if (c && !c->member) standalone.push_back(c.get());
    byTransform.clear();
    for (BodyRec* b : simBodies) byTransform.push_back({b->rb->transform(), nullptr, b});
    for (auto& c : colliders)
        if (c) byTransform.push_back({c->collider->transform(), c.get(), nullptr});
    // Sorted by address so that SyncMoved can find the records of a transform by binary search.
    // std::less is used because a plain < on pointers to unrelated objects has no guaranteed
    // order.
    std::sort(byTransform.begin(), byTransform.end(), [](const Tracked& x, const Tracked& y) {
        return std::less<const Transform*>()(x.transform, y.transform);
    });
    // Equal transforms are neighbours after the sort, so looking one entry to each side is enough.
    // With entries T, U, U the collider on T is alone and those on U are not. Bodies are in the
    // list too, so a body on the same transform also counts as company.
    for (size_t i = 0; i < byTransform.size(); ++i)
        if (ColliderRec* c = byTransform[i].collider)
            c->aloneOnTransform = (i == 0 || byTransform[i - 1].transform != byTransform[i].transform) &&
                                  (i + 1 == byTransform.size() || byTransform[i + 1].transform != byTransform[i].transform);
    // The extra 16 matches the walk budget in SyncMoved.
    syncWalk.reserve(byTransform.size() + 16);
    syncBodies.reserve(simBodies.size());
    syncColliders.reserve(standalone.size());
    staleBodies.reserve(simBodies.size());
    // Room for each actor touching a few others, so that a busy steady step
    // (gems hopping from roller to roller) does not find a new largest count
    // now and then and grow these.
    const size_t actors = simBodies.size() + standalone.size();
    objectOrder.reserve(actors);
    for (auto* pairs : {&contactPairs, &nextContacts, &triggerPairs, &nextTriggers}) pairs->reserve(actors * 4);
    rawContacts.reserve(actors * 16);
    rawTriggers.reserve(actors * 4);
    events.reserve(actors * 2);
    pairCache.order.reserve(static_cast<int>(actors) * 4);
    solver.Reserve(static_cast<int>(actors), static_cast<int>(actors) * 8);
    dispatcher.Reserve(static_cast<int>(actors) * 4);
}

// Starts at the collider's own object and climbs, so the nearest body wins. A RigidBody without a
// record in this world is passed over and the search goes on above it.
BodyRec* WorldImpl::FindBody(const Collider& c) const {
    for (const Transform* t = c.transform(); t; t = t->parent())
        for (const auto& comp : t->sceneObject()->components())
            if (auto* rb = dynamic_cast<RigidBody*>(comp.get()))
                if (BodyRec* b = Rec(*rb)) return b;
    return nullptr;
}

void WorldImpl::Resolve(ColliderRec& r) {
    // Sorts the collider into one of two lives. A solid collider with a body above it becomes a
    // member, part of that body's shape; a static one, a trigger or a character gets a collision
    // object of its own. A trigger or character below a body is also listed as its follower, so
    // that it moves along.
    Collider& c = *r.collider;
    r.layer = c.sceneObject()->layer();
    BodyRec* target = FindBody(c);
    const ActorKind kind = r.character      ? ActorKind::Character
                           : c.isTrigger()  ? ActorKind::Trigger
                           : target         ? ActorKind::Body
                                            : ActorKind::Static;
    const bool wantMember = kind == ActorKind::Body;
    if (r.member && (!wantMember || r.body != target)) DetachMember(r);
    // The follower link is dropped on each run and made again below if it still holds, which keeps
    // a collider from being listed twice.
    if (!r.member && r.body) {
        EraseValue(r.body->followers, &r);
        r.body = nullptr;
    }
    if (r.inWorld && (wantMember || r.actor.kind != kind)) RemoveStandalone(r);
    // A failure does not end the membership: the collider stays with its body, and RebuildBody
    // leaves it out of the shape until shapeOk is true again.
    const bool ok = BuildShape(r);
    if (wantMember) {
        if (!r.member) {
            r.member = true;
            r.body = target;
            auto& m = target->members;
            // Inserted by id, so the order of child shapes does not depend on which collider was
            // attached first.
            m.insert(std::upper_bound(m.begin(), m.end(), &r, [](auto* x, auto* y) { return x->id < y->id; }), &r);
        }
        // Marked even if the shape is unchanged, because the layer or the centre may have been
        // what changed.
        MarkDirty(*target);
    } else {
        if (target) {
            r.body = target;
            target->followers.push_back(&r);
        }
        if (ok) BuildStandalone(r, kind);
        else RemoveStandalone(r);
    }
    listsDirty = true;
}

void WorldImpl::DetachMember(ColliderRec& r) {
    if (r.body) {
        EraseValue(r.body->members, &r);
        // Its actor still names the collider: out of Bullet until rebuilt.
        TakeOut(*r.body);
        MarkDirty(*r.body);
    }
    r.member = false;
    r.body = nullptr;
}

// A negative scale is accepted, since BuildShape works with absolute values. The error is logged
// once, until a usable scale clears shapeReported.
bool WorldImpl::ScaleUsable(const ColliderRec& r, const Vector3& scale) {
    const bool ok = Finite(scale) && scale.x != 0 && scale.y != 0 && scale.z != 0;
    if (!ok && !r.shapeReported)
        Log::Error("Physics: '" + r.collider->sceneObject()->name() + "' has a zero or non-finite scale " + Text(scale) +
                   "; its " + r.collider->TypeName() + " stays out of the simulation until the scale is valid");
    return ok;
}

bool WorldImpl::BuildShape(ColliderRec& r) {
    const Collider::Shape s = r.collider->shape();
    const Vector3 scale = r.collider->transform()->lossyScale();
    if (r.shape && r.shapeOk && SameShape(s, r.builtShape) && SameScale(scale, r.builtScale)) return true;
    // Remembered even when the scale is refused. For a zero scale, SyncBody then sees no
    // difference and does not ask for the same failing build at each sync.
    r.builtShape = s;
    r.builtScale = scale;
    if (!ScaleUsable(r, scale)) {
        r.shapeReported = true;
        DropShape(r);
        return false;
    }
    r.shapeReported = false;
    const Vector3 a(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z));
    std::unique_ptr<btCollisionShape> shape;
    float volume = 0;
    constexpr float kPi = 3.14159265358979f;
    switch (s.kind) {
        case Collider::ShapeKind::Box: {
            // Bullet takes half extents. A size of (2, 2, 2) with scale (3, 1, 1) gives half
            // extents (3, 1, 1) and a volume of 8 * 3 = 24.
            const Vector3 he = Vector3::Scale(s.size, a) * 0.5f;
            shape = std::make_unique<btBoxShape>(ToBt(he));
            volume = 8 * he.x * he.y * he.z;
            break;
        }
        case Collider::ShapeKind::Sphere: {
            // A sphere cannot be stretched, so the largest axis decides: radius 0.5 under scale
            // (1, 2, 3) becomes 1.5.
            const float radius = s.radius * std::max({a.x, a.y, a.z});
            shape = std::make_unique<btSphereShape>(radius);
            volume = 4.0f / 3.0f * kPi * radius * radius * radius;
            break;
        }
        case Collider::ShapeKind::Capsule: {
            // 0, 1 and 2 stand for the X, Y and Z axis, and other values are clamped to the
            // nearest. The scale along that axis stretches the height; the larger of the other two
            // scales the radius.
            const int d = std::clamp(s.direction, 0, 2);
            const float along = d == 0 ? a.x : d == 1 ? a.y : a.z;
            const float across = d == 0 ? std::max(a.y, a.z) : d == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y);
            const float radius = s.radius * across;
            // The height includes both caps, while Bullet wants the straight part alone. Height 2
            // and radius 0.5 leave 1; a height below the diameter leaves 0, which makes a sphere.
            const float cylinder = std::max(0.0f, s.height * along - 2 * radius);
            if (d == 0) shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
            else if (d == 1) shape = std::make_unique<btCapsuleShape>(radius, cylinder);
            else shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
            volume = kPi * radius * radius * (cylinder + 4.0f / 3.0f * radius);
            break;
        }
        case Collider::ShapeKind::Cylinder: {
            const int d = std::clamp(s.direction, 0, 2);
            const float along = d == 0 ? a.x : d == 1 ? a.y : a.z;
            const float across = d == 0 ? std::max(a.y, a.z) : d == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y);
            const float radius = s.radius * across, half = s.height * along * 0.5f;
            if (d == 0) shape = std::make_unique<btCylinderShapeX>(btVector3(half, radius, radius));
            else if (d == 1) shape = std::make_unique<btCylinderShape>(btVector3(radius, half, radius));
            else shape = std::make_unique<btCylinderShapeZ>(btVector3(radius, radius, half));
            volume = kPi * radius * radius * 2 * half;
            break;
        }
    }
    // The old shape goes when its replacement exists. It moves to the graveyard rather than being
    // freed, as a body may still use it until Flush has rebuilt it.
    DropShape(r);
    // Lets code that is handed just a Bullet shape, such as one child of a compound, get back to
    // the collider record.
    shape->setUserPointer(&r);
    r.shape = std::move(shape);
    r.builtVolume = volume;
    r.shapeOk = true;
    if (r.member && r.body) MarkDirty(*r.body);
    return true;
}

void WorldImpl::DropShape(ColliderRec& r) {
    r.shapeOk = false;
    if (!r.shape) return;
    r.shape->setUserPointer(nullptr);
    // A compound may still point at it until its body is rebuilt.
    graveyard.push_back(std::move(r.shape));
    // Makes sure that a Flush follows, which is what empties the graveyard.
    structureDirty = true;
}

// A character stays upright: its pose has no rotation, and its centre is scaled but not turned.
// With position (5, 0, 0), scale 2 and centre (0, 1, 0) it sits at (5, 2, 0) however the object is
// rotated. Other colliders take the full transform.
btTransform WorldImpl::ColliderPose(const Collider& c) const {
    const Transform* t = c.transform();
    if (dynamic_cast<const CharacterController*>(&c))
        return btTransform(btQuaternion::getIdentity(), ToBt(t->position() + Vector3::Scale(t->lossyScale(), c.center())));
    return btTransform(ToBt(t->rotation()), ToBt(t->TransformPoint(c.center())));
}

// The pose of the body's transform without scale. Bullet's own body frame is this pose times
// principal, because Bullet wants its origin at the centre of mass.
btTransform WorldImpl::AnchorPose(const BodyRec& b) const {
    const Transform* t = b.rb->transform();
    return btTransform(ToBt(t->rotation()), ToBt(t->position()));
}

// The flag belongs to the calling record, so a bad pose is logged once and not at each sync.
// Callers clear it when the pose is finite again.
void WorldImpl::ReportPose(bool& reported, const Object& who, const char* what, const Vector3& value) {
    if (reported) return;
    reported = true;
    const auto* c = dynamic_cast<const Component*>(&who);
    Log::Error("Physics: '" + (c && c->sceneObject() ? c->sceneObject()->name() : who.name()) + "' has a non-finite " +
               what + " " + Text(value) + "; its " + who.TypeName() + " keeps its last valid pose");
}

void WorldImpl::BuildStandalone(ColliderRec& r, ActorKind kind) {
    if (r.inWorld) RemoveStandalone(r);
    const btTransform pose = ColliderPose(*r.collider);
    if (!Finite(pose)) {
        ReportPose(r.poseReported, *r.collider, "position", r.collider->transform()->position());
        // Stamped even though nothing was built, so SyncStandalone tries again when the transform
        // next changes and not before.
        r.syncedStamp = r.collider->transform()->WorldStamp();
        return;
    }
    r.poseReported = false;
    if (!r.object) r.object = std::make_unique<btCollisionObject>();
    btCollisionObject* o = r.object.get();
    o->setCollisionShape(r.shape.get());
    // The object is reused across rebuilds, so the flags of its former kind are cleared before the
    // new ones are set.
    int flags = o->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                           btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                           btCollisionObject::CF_CHARACTER_OBJECT);
    // Static colliders and triggers without a body rest: they stay out of the list that the step
    // walks. The others can be moved by something and are kept awake.
    bool sleeps = false;
    switch (kind) {
        case ActorKind::Static:
            flags |= btCollisionObject::CF_STATIC_OBJECT;
            sleeps = true;
            break;
        case ActorKind::Trigger:
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE |
                     (r.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT);
            sleeps = !r.body;
            break;
        default:
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_CHARACTER_OBJECT;
            break;
    }
    // Bullet calls its contact-added hook just for pairs in which at least one object has the
    // custom material flag.
    o->setCollisionFlags(flags | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    // Forced, because the plain setter refuses to leave DISABLE_DEACTIVATION, the state an object
    // keeps from an earlier life as a character or moving trigger.
    o->forceActivationState(sleeps ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    r.actor = Actor{};
    r.actor.kind = kind;
    r.actor.object = o;
    r.actor.body = r.body;
    r.actor.single = &r;
    // The mask keeps the shift within 32 bits, so layer 33 would land on bit 1.
    r.actor.layerBits = 1u << (r.layer & 31);
    r.actor.collideMask = layerMasks[r.layer & 31];
    r.actor.collides = !(r.body && !r.body->rb->detectCollisions());
    r.actor.queryable = true;
    // Must precede the creation of the proxy below: pairs can form at that moment, and PairFilter
    // reads the actor from this pointer.
    o->setUserPointer(&r.actor);
    o->setWorldTransform(pose);
    o->setInterpolationWorldTransform(pose);
    r.syncedStamp = r.collider->transform()->WorldStamp();
    r.actor.listed = !sleeps;
    if (sleeps) {
        // What addCollisionObject does, less Bullet's object list: the step
        // walks that list (kinematic state, bounds, islands) and has nothing
        // to do for a resting collider; queries and pairs need the proxy only.
        btVector3 lo, hi;
        r.shape->getAabb(pose, lo, hi);
        o->setBroadphaseHandle(broadphase.createProxy(lo, hi, r.shape->getShapeType(), o,
                                                      btBroadphaseProxy::StaticFilter,
                                                      btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter,
                                                      &dispatcher));
    } else {
        world.addCollisionObject(o);
    }
    Track(*o);
    r.inWorld = true;
}

// Undoes whichever way the object got in. One in Bullet's list is removed by Bullet; a resting one
// has just a proxy, whose pairs must be cleaned before it is destroyed. The collision object
// itself is kept for the next build.
void WorldImpl::RemoveStandalone(ColliderRec& r) {
    if (!r.inWorld) return;
    btCollisionObject* o = r.object.get();
    Untrack(*o);
    if (r.actor.listed) {
        world.removeCollisionObject(o);
    } else if (btBroadphaseProxy* p = o->getBroadphaseHandle()) {
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(p, &dispatcher);
        broadphase.destroyProxy(p, &dispatcher);
        o->setBroadphaseHandle(nullptr);
    }
    r.inWorld = false;
}

void WorldImpl::TakeOut(BodyRec& b) {
    if (!b.inWorld) return;
    Untrack(*b.body);
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
}

void WorldImpl::PutIn(BodyRec& b) {
    // An invalid pose or a frozen state keeps the body out, so callers must look at inWorld
    // afterwards instead of assuming success.
    if (b.inWorld || !b.valid || b.frozen) return;
    b.actor.listed = true;
    world.addRigidBody(b.body.get());
    Track(*b.body);
    b.inWorld = true;
    // Must follow addRigidBody, which gives the body the world's gravity unless told otherwise and
    // would undo useGravity being off.
    ApplyBodySettings(b);
}

// objectOrder changes as Bullet's list would with every actor in it: added
// last, removed by moving the last one into the gap.
void WorldImpl::Track(btCollisionObject& o) {
    ActorOf(&o)->order = static_cast<int>(objectOrder.size());
    objectOrder.push_back(&o);
}

void WorldImpl::Untrack(btCollisionObject& o) {
    // Taking B out of A, B, C, D moves D into its place and gives A, D, C. When the object is
    // itself the last, it is written over itself and popped, and the final -1 still marks it as
    // untracked.
    Actor* a = ActorOf(&o);
    btCollisionObject* last = objectOrder.back();
    objectOrder[static_cast<size_t>(a->order)] = last;
    ActorOf(last)->order = a->order;
    objectOrder.pop_back();
    a->order = -1;
    // Bullet fills the gap in its list with its own last object, which may
    // not be the one that takes it here.
    objectsReordered = true;
}

// A resting collider woken on purpose joins the list that the step walks.
void WorldImpl::ListAgain(btCollisionObject& o) {
    Actor* a = ActorOf(&o);
    // Needs a tracked object that is awake and not yet listed. RemoveStandalone looks at the
    // listed flag, so from here on Bullet's own removal is used for this object.
    if (!a || a->listed || a->order < 0 || !o.isActive()) return;
    a->listed = true;
    o.setWorldArrayIndex(world.getCollisionObjectArray().size());
    world.getCollisionObjectArray().push_back(&o);
    objectsReordered = true;
}

void WorldImpl::ReorderObjects() {
    if (!objectsReordered) return;
    objectsReordered = false;
    // Rewrites the list in the order of objectOrder with the resting actors skipped. It relies on
    // Bullet's list holding exactly the listed actors; a collision object added past Track would
    // be overwritten or leave the count wrong. Each object's stored index is updated too, since
    // Bullet removes by it.
    btCollisionObjectArray& list = world.getCollisionObjectArray();
    int n = 0;
    for (btCollisionObject* o : objectOrder)
        if (ActorOf(o)->listed) {
            list[n] = o;
            o->setWorldArrayIndex(n++);
        }
}

void WorldImpl::RebuildBody(BodyRec& b) {
    RigidBody& rb = *b.rb;
    // The body stays out of the world while its shape, mass and flags change; PutIn at the end
    // gives it a new proxy and fresh pairs.
    TakeOut(b);
    // A joint's frames are relative to the centre of mass, which may be about to move.
    for (JointRec* j : b.joints) MarkDirty(*j);
    b.children.clear();
    for (ColliderRec* m : b.members)
        if (m->shapeOk) b.children.push_back(m);

    const btTransform anchor = AnchorPose(b);
    if (!Finite(anchor)) {
        // Keeps PutIn from adding the body. The stamp is still taken, so SyncBody asks for another
        // rebuild as soon as the transform changes.
        b.valid = false;
        ReportPose(b.poseReported, rb, "position", rb.transform()->position());
        b.syncedStamp = rb.transform()->WorldStamp();
        NoteStale(b);
        listsDirty = true;
        return;
    }
    b.poseReported = false;

    // Bullet reads a mass of zero as infinite, which is what a kinematic body needs.
    const btScalar mass = rb.isKinematic() ? 0 : rb.mass();
    btVector3 inertia(0, 0, 0);
    btCollisionShape* shape = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    b.principal.setIdentity();
    if (b.children.empty()) {
        // Bullet needs a shape even when the body has no usable collider. The actor is then marked
        // as neither colliding nor queryable. The inertia is that of a solid sphere of radius 0.5:
        // 2/5 * m * 0.25 = 0.1 * m.
        if (!b.placeholder) b.placeholder = std::make_unique<btSphereShape>(btScalar(0.5));
        shape = b.placeholder.get();
        inertia = btVector3(1, 1, 1) * (mass * btScalar(0.1));
    } else if (b.children.size() == 1 && b.children[0]->collider->transform() == rb.transform() &&
               b.children[0]->collider->center() == Vector3::zero) {
        // A single collider right on the body needs no compound: its shape serves directly and
        // principal stays the identity.
        ColliderRec* only = b.children[0];
        only->localPose.setIdentity();
        shape = only->shape.get();
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    } else {
        compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
        const btTransform toLocal = anchor.inverse();
        float totalVolume = 0;
        for (ColliderRec* m : b.children) {
            // Kept relative to the body's transform, before the shift to the centre of mass,
            // because SyncBody compares a fresh value against it in those same terms.
            m->localPose = toLocal * ColliderPose(*m->collider);
            compound->addChildShape(m->localPose, m->shape.get());
            totalVolume += m->builtVolume;
        }
        std::vector<btScalar> masses(b.children.size());
        // Mass is shared out by volume: 10 units over volumes 1 and 3 give 2.5 and 7.5. A
        // kinematic body uses 1 in place of 0, as the centre of mass is found by dividing by the
        // total; without volume the shares are equal.
        for (size_t i = 0; i < masses.size(); ++i)
            masses[i] = (mass > 0 ? mass : 1) * (totalVolume > 0 ? b.children[i]->builtVolume / totalVolume
                                                                 : btScalar(1) / masses.size());
        btVector3 principalInertia;
        compound->calculatePrincipalAxisTransform(masses.data(), b.principal, principalInertia);
        if (!Finite(b.principal)) b.principal.setIdentity();
        if (HasRotationLock(rb.constraints())) {
            // Rotation locks act on the transform's own axes, so the body
            // frame keeps them; the inertia about each is the tensor's diagonal.
            const btMatrix3x3& r = b.principal.getBasis();
            const btMatrix3x3 tensor = r.scaled(principalInertia) * r.transpose();
            principalInertia = btVector3(tensor[0][0], tensor[1][1], tensor[2][2]);
            b.principal.setBasis(btMatrix3x3::getIdentity());
        }
        // The children move the opposite way, so that they stay where their colliders are once the
        // body frame sits at the centre of mass. The bounds are recomputed once, after the loop.
        const btTransform inv = b.principal.inverse();
        for (size_t i = 0; i < b.children.size(); ++i)
            compound->updateChildTransform(static_cast<int>(i), inv * b.children[i]->localPose, false);
        compound->recalculateLocalAabb();
        if (mass > 0) inertia = principalInertia;
        shape = compound.get();
    }
    b.principalInverse = b.principal.inverse();
    b.offsetCentre = !(b.principal == btTransform::getIdentity());

    // An existing Bullet body is kept across rebuilds, and with it its velocity. The component's
    // stored velocities matter just for a new one.
    const bool created = !b.body;
    if (created) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        b.body = std::make_unique<btRigidBody>(info);
    }
    btRigidBody* body = b.body.get();
    body->setCollisionShape(shape);
    // Replacing the old compound destroys it, so this waits until the body points to the new
    // shape.
    b.compound = std::move(compound);
    b.kinematic = rb.isKinematic();
    int flags = (body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT) |
                btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    body->setMassProps(mass, inertia);
    // Between these two calls for a reason: setMassProps overwrites the inverse inertia that the
    // lock zeroes, and updateInertiaTensor carries the locked values into world space.
    LockRotations(b);
    body->updateInertiaTensor();
    // A body that stops being kinematic must lose DISABLE_DEACTIVATION, or it could not fall
    // asleep again. A sleeping dynamic body keeps its state here and is woken after PutIn.
    if (b.kinematic) body->forceActivationState(DISABLE_DEACTIVATION);
    else if (body->getActivationState() == DISABLE_DEACTIVATION || created) body->forceActivationState(ACTIVE_TAG);
    const btTransform w = anchor * b.principal;
    body->setWorldTransform(w);
    body->setInterpolationWorldTransform(w);
    if (created) {
        body->setLinearVelocity(ToBt(rb.velocity_));
        body->setAngularVelocity(ToBt(rb.angularVelocity_));
    }
    body->setInterpolationLinearVelocity(body->getLinearVelocity());
    body->setInterpolationAngularVelocity(body->getAngularVelocity());

    b.actor = Actor{};
    b.actor.kind = ActorKind::Body;
    b.actor.object = body;
    b.actor.body = &b;
    // Set for a compound alone; single also covers a compound with one offset child. Both point
    // into this record, so they hold until the next rebuild.
    b.actor.children = b.compound ? &b.children : nullptr;
    b.actor.single = b.children.size() == 1 ? b.children[0] : nullptr;
    for (ColliderRec* m : b.children) {
        b.actor.layerBits |= 1u << (m->layer & 31);
        b.actor.collideMask |= layerMasks[m->layer & 31];
    }
    b.actor.collides = rb.detectCollisions() && !b.children.empty();
    b.actor.queryable = !b.children.empty();
    body->setUserPointer(&b.actor);

    b.valid = true;
    b.syncedStamp = rb.transform()->WorldStamp();
    NoteStale(b);
    PutIn(b);
    if (b.inWorld && !b.kinematic) body->activate(true);
    // A follower takes its collides flag from the body's detectCollisions, which may be what
    // changed.
    for (ColliderRec* f : b.followers) UpdateActorFilter(*f);
    listsDirty = true;
}

void WorldImpl::ApplyBodySettings(BodyRec& b) {
    RigidBody& rb = *b.rb;
    btRigidBody* body = b.body.get();
    if (rb.useGravity()) {
        body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(ToBt(gravity));
    } else {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0, 0, 0));
    }
    // Uses the length of the last step and falls back on the fixed step before the first one.
    // dampingDt records which length the damping was made for.
    const float dt = lastDt > 0 ? lastDt : Time::fixedDeltaTime();
    body->setDamping(DragToDamping(rb.drag(), dt), DragToDamping(rb.angularDrag(), dt));
    b.dampingDt = dt;
    const RigidBodyConstraints c = rb.constraints();
    b.linearFactor = btVector3(Keep(c, RigidBodyConstraints::FreezePositionX), Keep(c, RigidBodyConstraints::FreezePositionY),
                               Keep(c, RigidBodyConstraints::FreezePositionZ));
    b.constrained = c != RigidBodyConstraints::None;
    body->setLinearFactor(b.linearFactor);
    // The factor limits later changes but leaves existing speed alone, so motion along a newly
    // frozen axis is stopped here.
    body->setLinearVelocity(body->getLinearVelocity() * b.linearFactor);
    body->setAngularVelocity(b.ProjectAngular(body->getAngularVelocity()));
    // The implicit gyroscopic term ignores the angular factor; frozen axes would drift.
    if (static_cast<int>(c) & static_cast<int>(RigidBodyConstraints::FreezeRotation))
        body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    else body->setFlags(body->getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    // The threshold is an energy per unit of mass, and half of v squared equal to it gives this
    // speed: 0.005 becomes 0.1.
    const btScalar sleep = std::sqrt(btScalar(2) * rb.sleepThreshold());
    body->setSleepingThresholds(sleep, sleep);
}

// Multiplies the inverse inertia that is already there, so it can lock an axis but not free one.
// Freeing needs the mass set anew first, as RebuildBody does.
void WorldImpl::LockRotations(BodyRec& b) {
    const RigidBodyConstraints c = b.rb->constraints();
    b.angularFree = btVector3(Keep(c, RigidBodyConstraints::FreezeRotationX), Keep(c, RigidBodyConstraints::FreezeRotationY),
                              Keep(c, RigidBodyConstraints::FreezeRotationZ));
    b.rotationLocked = HasRotationLock(c);
    // A zero inverse inertia about a body axis: no impulse turns it there.
    if (b.rotationLocked) b.body->setInvInertiaDiagLocal(b.body->getInvInertiaDiagLocal() * b.angularFree);
}

void WorldImpl::RemoveConstraint(JointRec& j) {
    if (!j.constraint) return;
    world.removeConstraint(j.constraint.get());
    j.constraint.reset();
}

void WorldImpl::RebuildJoint(JointRec& j) {
    RemoveConstraint(j);
    FixedJoint& fj = *j.joint;
    // A broken joint stays broken: the old constraint is already gone, and none is made.
    if (fj.broken_) return;
    RigidBody* own = fj.GetComponent<RigidBody>();
    BodyRec* a = own ? Rec(*own) : nullptr;
    if (!own) {
        if (!j.reported)
            Log::Error(Where(fj) + " needs a RigidBody on the same object; it does nothing until one is added");
        j.reported = true;
        return;
    }
    RigidBody* other = fj.connectedBody();
    BodyRec* b = other ? Rec(*other) : nullptr;
    if (other == own) {
        if (!j.reported) Log::Error(Where(fj) + " is connected to its own body; it does nothing");
        j.reported = true;
        return;
    }
    j.reported = false;
    // Links to bodies that the joint no longer uses are cut before the new ones are made. The
    // searches below keep a joint that is rebuilt many times from being listed twice.
    if (j.a && j.a != a) EraseValue(j.a->joints, &j);
    if (j.b && j.b != b) EraseValue(j.b->joints, &j);
    j.a = a;
    j.b = b;
    if (a && std::find(a->joints.begin(), a->joints.end(), &j) == a->joints.end()) a->joints.push_back(&j);
    if (b && std::find(b->joints.begin(), b->joints.end(), &j) == b->joints.end()) b->joints.push_back(&j);
    // Waits until both bodies are in the simulation.
    if (!a || !a->inWorld || (other && (!b || !b->inWorld))) return;
    const btTransform anchorA = AnchorPose(*a);
    const btTransform anchorB = b ? AnchorPose(*b) : btTransform::getIdentity();
    if (!j.captured) {
        // The pose of the joint's own body as seen from the other, or from the world when there is
        // none. With the other at x = 2 and its own at x = 5 this is x = 3. It is taken once, so a
        // rebuild after some drift pulls back to the first arrangement.
        j.relative = anchorB.inverse() * anchorA;
        j.captured = true;
    }
    // The principal inverses lead from the centre of mass frames back to the transforms. Both
    // frames therefore meet at the pose of the joint's own body while the captured arrangement
    // holds.
    const btTransform frameInA = a->principalInverse;
    const btTransform frameInB = (b ? b->principalInverse : btTransform::getIdentity()) * j.relative;
    btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();
    j.constraint = std::make_unique<btFixedConstraint>(*a->body, bodyB, frameInA, frameInB);
    j.constraint->setJointFeedback(&j.feedback);
    j.constraint->enableFeedback(true);
    // Bullet's second argument switches collisions between the linked bodies off, hence the
    // negation.
    world.addConstraint(j.constraint.get(), !fj.enableCollision());
}

void WorldImpl::RefreshActor(Actor& a) {
    if (!a.object || !a.object->getBroadphaseHandle()) return;
    // The filter is asked when a pair forms, not again for a standing one. Renewing the proxy
    // drops its pairs so that they are judged by the new bits.
    world.refreshBroadphaseProxy(a.object);
    // What rested on it, or it on something, must notice the change.
    if (auto* body = btRigidBody::upcast(a.object); body && !body->isStaticOrKinematicObject()) body->activate(true);
    else WakeAround(*a.object);
}

void WorldImpl::RefreshPair(uint32_t ida, uint32_t idb) {
    // Requests are stored by id and may outlast a collider, so an empty slot simply ends the work.
    ColliderRec* ra = ida < colliders.size() ? colliders[ida].get() : nullptr;
    ColliderRec* rb = idb < colliders.size() ? colliders[idb].get() : nullptr;
    if (!ra || !rb) return;
    // A member has no actor in the world of its own; its body's actor stands for it. Two members
    // of the same body thus give the same actor and are skipped.
    Actor* a = ra->member ? (ra->body ? &ra->body->actor : nullptr) : &ra->actor;
    Actor* b = rb->member ? (rb->body ? &rb->body->actor : nullptr) : &rb->actor;
    if (!a || !b || a == b || !a->object || !b->object) return;
    btBroadphaseProxy* pa = a->object->getBroadphaseHandle();
    btBroadphaseProxy* pb = b->object->getBroadphaseHandle();
    if (!pa || !pb) return;
    btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
    // Dropping the pair drops its contact manifolds with it.
    cache->removeOverlappingPair(pa, pb, &dispatcher);
    // Offered again by hand, because two objects at rest would not be reported by the broadphase
    // until one of them moves.
    if (TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax))
        cache->addOverlappingPair(pa, pb);
    for (btCollisionObject* o : {a->object, b->object}) {
        o->activate(true);
        // The forced wake also reaches resting colliders, which have to join the walked list
        // again.
        ListAgain(*o);
    }
}

void WorldImpl::UpdateActorFilter(ColliderRec& r) {
    if (!r.inWorld) return;
    const uint32_t bits = 1u << (r.layer & 31), mask = layerMasks[r.layer & 31];
    const bool collides = !(r.body && !r.body->rb->detectCollisions());
    // Leaving early matters: a refresh drops the actor's pairs and wakes its surroundings, so
    // contacts are kept when nothing changed.
    if (bits == r.actor.layerBits && mask == r.actor.collideMask && collides == r.actor.collides) return;
    r.actor.layerBits = bits;
    r.actor.collideMask = mask;
    r.actor.collides = collides;
    RefreshActor(r.actor);
}

void WorldImpl::UpdateActorFilter(BodyRec& b) {
    if (!b.inWorld) return;
    uint32_t bits = 0, mask = 0;
    // The same unions as in RebuildBody; the two must agree, or each refresh would see a false
    // difference.
    for (ColliderRec* m : b.children) {
        bits |= 1u << (m->layer & 31);
        mask |= layerMasks[m->layer & 31];
    }
    const bool collides = b.rb->detectCollisions() && !b.children.empty();
    if (bits == b.actor.layerBits && mask == b.actor.collideMask && collides == b.actor.collides) return;
    b.actor.layerBits = bits;
    b.actor.collideMask = mask;
    b.actor.collides = collides;
    RefreshActor(b.actor);
}

void WorldImpl::WakeAround(const btCollisionObject& o) {
    const btBroadphaseProxy* p = o.getBroadphaseHandle();
    if (!p) return;
    WakeCallback wake;
    // Bodies at rest may be separated by a small gap, so the box is widened to reach them as well.
    const btVector3 margin(btScalar(0.05), btScalar(0.05), btScalar(0.05));
    broadphase.aabbTest(p->m_aabbMin - margin, p->m_aabbMax + margin, wake);
}

// ---------------------------------------------------------------- sync

void WorldImpl::SyncTransforms() {
    // One comparison settles the common case in which no transform has changed since the last
    // sync.
    if (Transform::CurrentStamp() != syncedGlobalStamp) {
        if (!SyncMoved()) SyncAll();
        Flush();
        syncedGlobalStamp = Transform::CurrentStamp();
    }
    ForgetMoves();
}

void WorldImpl::SyncAll() {
    for (BodyRec* b : simBodies) {
        SyncBody(*b);
        NoteStale(*b);
    }
    for (ColliderRec* r : standalone) SyncStandalone(*r);
    // The predicate also stores the new flag, so stale stays true exactly for the bodies left in
    // the list.
    std::erase_if(staleBodies, [](BodyRec* b) { return !(b->stale = b->world->MembersStale(*b)); });
}

// Only the records under the transforms moved since this world's last sync,
// in the order of the full walk (bodies, then the others, by id). False when
// the moved list is not all this world's or the walk would cost more.
bool WorldImpl::SyncMoved() {
    // Pending list changes make byTransform unreliable, and another epoch means that someone else
    // has emptied the moved list since this world last did.
    if (listsDirty || Transform::MovedEpoch() != movedEpoch) return false;
    const std::vector<Transform*>& moved = Transform::Moved();
    size_t budget = byTransform.size() + 16;
    if (moved.size() > budget) return false;
    // A new number makes all earlier visit marks void without clearing them. It keeps a record
    // from being queued twice when both a parent and its child have moved.
    ++syncPass;
    syncBodies.clear();
    syncColliders.clear();
    auto queueBody = [this](BodyRec* b) {
        if (b->syncPass == syncPass) return;
        b->syncPass = syncPass;
        syncBodies.push_back(b);
    };
    // These have a member whose stamp differs from the body's, so they are examined even if no
    // transform of theirs is in the moved list.
    for (BodyRec* b : staleBodies) queueBody(b);
    auto byAddress = [](const Tracked& t, const Transform* x) { return std::less<const Transform*>()(t.transform, x); };
    syncWalk.clear();
    for (const Transform* t : moved) syncWalk.push_back(t);
    while (!syncWalk.empty()) {
        // Gives up before a single record has been synced, so SyncAll can start over from an
        // untouched state.
        if (budget-- == 0) return false;
        const Transform* t = syncWalk.back();
        syncWalk.pop_back();
        // Several records may share one transform; they are neighbours in the sorted list, and the
        // loop visits each.
        for (auto it = std::lower_bound(byTransform.begin(), byTransform.end(), t, byAddress);
             it != byTransform.end() && it->transform == t; ++it) {
            if (it->body) {
                queueBody(it->body);
            } else if (ColliderRec* r = it->collider; r->member) {
                if (r->body) queueBody(r->body);
            } else if (r->syncPass != syncPass) {
                r->syncPass = syncPass;
                syncColliders.push_back(r);
            }
        }
        // A moved parent moves its children too, although they need not be in the moved list
        // themselves.
        for (const Transform* child : t->children()) syncWalk.push_back(child);
    }
    auto byId = [](auto* x, auto* y) { return x->id < y->id; };
    std::sort(syncBodies.begin(), syncBodies.end(), byId);
    std::sort(syncColliders.begin(), syncColliders.end(), byId);
    for (BodyRec* b : syncBodies) {
        SyncBody(*b);
        NoteStale(*b);
    }
    for (ColliderRec* r : syncColliders) SyncStandalone(*r);
    std::erase_if(staleBodies, [](BodyRec* b) { return !(b->stale = b->world->MembersStale(*b)); });
    return true;
}

void WorldImpl::ForgetMoves() {
    // Cleared first and read afterwards, so movedEpoch holds the number that SyncMoved expects if
    // nobody else clears the list.
    Transform::ClearMoved();
    movedEpoch = Transform::MovedEpoch();
}

// Compares against the stamp of the body's last sync, and looks just at members on other
// transforms, as those on the body's own are covered by its stamp.
bool WorldImpl::MembersStale(const BodyRec& b) const {
    const Transform* t = b.rb->transform();
    for (const ColliderRec* m : b.members)
        if (m->collider->transform() != t && m->collider->transform()->WorldStamp() != b.syncedStamp) return true;
    return false;
}

void WorldImpl::NoteStale(BodyRec& b) {
    if (b.stale || !MembersStale(b)) return;
    b.stale = true;
    staleBodies.push_back(&b);
}

void WorldImpl::SyncBody(BodyRec& b) {
    // A queued rebuild reads the current pose anyway.
    if (b.dirty) return;
    Transform* t = b.rb->transform();
    const uint64_t stamp = t->WorldStamp();
    bool moved = stamp != b.syncedStamp;
    if (!moved)
        for (ColliderRec* m : b.members)
            if (m->collider->transform() != t && m->collider->transform()->WorldStamp() != b.syncedStamp) {
                moved = true;
                break;
            }
    if (!moved) return;
    if (!b.valid) {
        MarkDirty(b);
        return;
    }
    // A scale or a child collider's offset changed: the shape must be rebuilt.
    for (ColliderRec* m : b.members)
        if (!SameScale(m->collider->transform()->lossyScale(), m->builtScale)) {
            // Marks the collider and not the body: Resolve builds the scaled shape and then marks
            // the body itself.
            MarkDirty(*m);
            return;
        }
    const btTransform anchor = AnchorPose(b);
    if (!Finite(anchor)) {
        ReportPose(b.poseReported, *b.rb, "position", t->position());
        b.syncedStamp = stamp;
        return;
    }
    b.poseReported = false;
    if (b.compound) {
        const btTransform toLocal = anchor.inverse();
        for (ColliderRec* m : b.children)
            if (!Close(toLocal * ColliderPose(*m->collider), m->localPose)) {
                MarkDirty(b);
                return;
            }
    }
    btRigidBody* body = b.body.get();
    if (b.frozen) {
        // Moving the transform thaws the body. It starts again at rest, without old speed or
        // forces, and its joints are rebuilt because they wait while a body is out of the
        // simulation.
        b.frozen = false;
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->clearForces();
        PutIn(b);
        for (JointRec* j : b.joints) MarkDirty(*j);
    }
    const btTransform w = anchor * b.principal;
    body->setWorldTransform(w);
    body->setInterpolationWorldTransform(w);
    if (b.inWorld) {
        if (!b.kinematic) body->activate(true);
        world.updateSingleAabb(body);
    }
    b.syncedStamp = stamp;
    // Runs after the body has its pose, so triggers and characters below it arrive in the same
    // sync.
    UpdateFollowers(b);
}

void WorldImpl::SyncStandalone(ColliderRec& r) {
    if (r.dirty) return;
    const Transform* t = r.collider->transform();
    const uint64_t stamp = t->WorldStamp();
    if (stamp == r.syncedStamp) return;
    // A different nearest body means that the collider was moved in the hierarchy or a body came
    // or went. That, a new scale or an object not in the world needs Resolve; a plain move does
    // not.
    if (!r.inWorld || FindBody(*r.collider) != r.body || !SameScale(t->lossyScale(), r.builtScale)) {
        MarkDirty(r);
        return;
    }
    const btTransform pose = ColliderPose(*r.collider);
    // Taken before the check, so a bad pose is not examined again until the transform changes. The
    // object keeps its last finite pose meanwhile.
    r.syncedStamp = stamp;
    if (!Finite(pose)) {
        ReportPose(r.poseReported, *r.collider, "position", t->position());
        return;
    }
    r.poseReported = false;
    btCollisionObject* o = r.object.get();
    o->setWorldTransform(pose);
    o->setInterpolationWorldTransform(pose);
    world.updateSingleAabb(o);
    // Sleeping bodies do not notice a static collider that moves into them, so they are woken
    // around its updated bounds.
    if (r.actor.kind == ActorKind::Static) WakeAround(*o);
}

void WorldImpl::UpdateFollowers(BodyRec& b) {
    for (ColliderRec* f : b.followers) {
        if (!f->inWorld || f->dirty) continue;
        const btTransform pose = ColliderPose(*f->collider);
        if (!Finite(pose)) continue;
        f->object->setWorldTransform(pose);
        f->object->setInterpolationWorldTransform(pose);
        world.updateSingleAabb(f->object.get());
        // Stamped here so that SyncStandalone finds the follower up to date and does not place it
        // a second time.
        f->syncedStamp = f->collider->transform()->WorldStamp();
    }
}

}  // namespace Engine::detail
