// One physics step: moves, the Bullet step, write-back, joint breaks, and the
// notifications collected from the contact manifolds.
#include <algorithm>
#include <cmath>

#include "engine/core/Guard.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WorldImpl.h"

namespace Engine::detail {

namespace {

// Solid contacts count from this separation on (Bullet keeps points a little
// beyond touching).
constexpr float kTouchDistance = 0.01f;


// Velocity of a point fixed to the object: linear velocity plus the turn about the centre of mass.
// An angular velocity of (0, 0, 2) at an offset of (1, 0, 0) adds (0, 2, 0). An object that is not
// a rigid body counts as still.
btVector3 VelocityAt(const btCollisionObject* o, const btVector3& point) {
    const btRigidBody* b = btRigidBody::upcast(o);
    return b ? b->getVelocityInLocalPoint(point - b->getCenterOfMassPosition()) : btVector3(0, 0, 0);
}

// Calls the hook on the object's live components. A hook may add or remove components, so the loop
// goes by index and reads the size again on each turn.
template <class F>
void SendToObject(SceneObject& o, const char* hook, F&& f) {
    const Ref<SceneObject> alive(&o);
    const auto& comps = o.components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c || !c->created() || c->IsDestroying()) continue;
        Guarded(c, hook, [&] { f(*c); });
        // comps belongs to the object; once a hook has destroyed it, the list must not be read
        // again.
        if (!alive) return;
    }
}

// The collider's object, then its attached body's object when that differs.
template <class F>
void SendToSide(Collider& collider, const char* hook, F&& f) {
    SceneObject* first = collider.sceneObject();
    RigidBody* rb = collider.attachedRigidbody();
    // Both objects are resolved before the first hook runs, because a hook may destroy or detach
    // them. The second stays null when the body sits on the collider's own object, which avoids a
    // double notification.
    const Ref<SceneObject> a(first), b(rb && rb->sceneObject() != first ? rb->sceneObject() : nullptr);
    if (SceneObject* o = a.Get(); o && o->activeInHierarchy()) SendToObject(*o, hook, f);
    if (SceneObject* o = b.Get(); o && o->activeInHierarchy()) SendToObject(*o, hook, f);
}

// A trigger hook to each side, with the other side's collider.
void SendBoth(const Event& e, const char* hook, void (Component::*fn)(Collider&)) {
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    if (!a || !b) return;
    SendToSide(*a, hook, [&](Component& c) { (c.*fn)(*b); });
    // The first side's hooks may have destroyed either collider, so both are fetched again before
    // the second side is told.
    if (!(a = e.a.Get()) || !(b = e.b.Get())) return;
    SendToSide(*b, hook, [&](Component& c) { (c.*fn)(*a); });
}

Collision MakeCollision(const Event& e, bool forA, Collider& self, Collider& other) {
    Collision c;
    c.collider = &other;
    c.rigidbody = other.attachedRigidbody();
    c.sceneObject = other.sceneObject();
    c.transform = other.transform();
    // The event is stored from side a's view, with normals pointing towards a and velocity as a
    // minus b. Side b gets the directed values negated; points and separations are the same for
    // both.
    const btScalar s = forA ? 1 : -1;
    c.impulse = FromBt(e.impulse * s);
    c.relativeVelocity = FromBt(e.relativeVelocity * s);
    c.contactCount = e.contactCount;
    for (int i = 0; i < e.contactCount; ++i) {
        const ContactData& d = e.contacts[i];
        c.contacts[i] = ContactPoint{FromBt(d.point), FromBt(d.normal * s), d.separation, &self, &other};
    }
    return c;
}

}  // namespace

// Sets the combined surface values of a contact point from the two colliders' materials. A
// collider without a material uses the default friction, no rolling friction, no restitution and
// the Average mode. Rolling friction follows the friction mode, as it has none of its own here.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int, const btCollisionObjectWrapper* b,
                      int, int) {
    // Compound bodies hand over the wrapper of the touching child shape.
    auto material = [](const btCollisionObjectWrapper* w) -> const PhysicsMaterial* {
        const auto* rec = static_cast<const ColliderRec*>(w->getCollisionShape()->getUserPointer());
        return rec && rec->collider ? rec->collider->material() : nullptr;
    };
    const PhysicsMaterial* ma = material(a);
    const PhysicsMaterial* mb = material(b);
    using M = PhysicsMaterialCombine;
    const float fa = ma ? ma->friction() : PhysicsMaterial::kDefaultFriction;
    const float fb = mb ? mb->friction() : PhysicsMaterial::kDefaultFriction;
    const M fca = ma ? ma->frictionCombine() : M::Average, fcb = mb ? mb->frictionCombine() : M::Average;
    cp.m_combinedFriction = PhysicsMaterial::Combine(fa, fca, fb, fcb);
    cp.m_combinedRollingFriction =
        PhysicsMaterial::Combine(ma ? ma->rollingFriction() : 0, fca, mb ? mb->rollingFriction() : 0, fcb);
    cp.m_combinedSpinningFriction = 0;
    cp.m_combinedRestitution =
        PhysicsMaterial::Combine(ma ? ma->restitution() : 0, ma ? ma->restitutionCombine() : M::Average,
                                 mb ? mb->restitution() : 0, mb ? mb->restitutionCombine() : M::Average);
    return true;
}

// Runs one step of exactly dt. Poses are brought in line first, then Bullet steps, then results
// are written back, and the hooks run last, when the lists they may change are complete.
void WorldImpl::Step(float dt) {
    if (inStep) {
        Log::Error("PhysicsWorld::Step was called from inside a physics step (a notification hook); ignored");
        return;
    }
    // Zero, negative, infinite and NaN steps are dropped without a message.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    struct Scope {
        // Clears the flag on any way out, including an exception. The flag is still set while
        // Deliver runs, which is how a nested Step from a hook is caught.
        bool& flag;
        ~Scope() { flag = false; }
    } scope{inStep};
    inStep = true;
    events.clear();
    jointEvents.clear();

    CheckLayers();
    Flush();
    SyncTransforms();
    // The damping values are converted for a given step length, so they are recomputed for the
    // bodies only when dt differs from the last step's.
    if (dt != lastDt) {
        lastDt = dt;
        for (BodyRec* b : simBodies)
            if (b->body) {
                b->body->setDamping(DragToDamping(b->rb->drag(), dt), DragToDamping(b->rb->angularDrag(), dt));
                b->dampingDt = dt;
            }
    }
    ApplyMoves();
    ApplyConstantForces();
    for (auto& j : joints)
        if (j && j->constraint) {
            // A constraint the solver passes over, such as one between sleeping bodies, would
            // otherwise show its old load to CheckJoints again.
            j->feedback.m_appliedForceBodyA.setZero();
            j->feedback.m_appliedTorqueBodyA.setZero();
            j->feedback.m_appliedForceBodyB.setZero();
            j->feedback.m_appliedTorqueBodyB.setZero();
        }

    if (simBodies.empty() && world.getNumConstraints() == 0) {
        // No body to move: of a step only its collision detection has an
        // effect (the pairs of triggers and controllers), set up as a step
        // sets it up.
        btDispatcherInfo& info = world.getDispatchInfo();
        info.m_timeStep = dt;
        info.m_stepCount = 0;
        info.m_debugDraw = world.getDebugDrawer();
        world.performDiscreteCollisionDetection();
    } else {
        // With 0 as the maximum number of substeps Bullet takes one step of dt itself and does not
        // accumulate time or split it.
        world.stepSimulation(dt, 0, dt);
    }
    ++steps;
    // Only bodies move in a step; the others keep the bounds they were given.
    aabbsStale = !simBodies.empty();

    AfterStep();
    CheckJoints();
    // The step's own write-backs are in sync.
    syncedGlobalStamp = Transform::CurrentStamp();
    ForgetMoves();
    CollectPairs();
    Deliver();
}

void WorldImpl::CheckLayers() {
    // Colliders read their object's layer when they are built; only a later
    // change needs the walk.
    if (SceneObject::LayerStamp() == checkedLayerStamp) return;
    checkedLayerStamp = SceneObject::LayerStamp();
    for (auto& up : colliders) {
        ColliderRec* r = up.get();
        // A dirty collider is due to be rebuilt and reads its layer then.
        if (!r || r->dirty) continue;
        const int layer = r->collider->sceneObject()->layer();
        if (layer == r->layer) continue;
        r->layer = layer;
        // The filter belongs to the actor: a collider that is part of a body updates the body's
        // filter, and a lone one updates its own.
        if (r->member) {
            if (r->body) UpdateActorFilter(*r->body);
        } else {
            UpdateActorFilter(*r);
        }
    }
}

// Carries out the requested position and rotation moves just before the step. A request for only
// one of the two keeps the other from the current pose.
void WorldImpl::ApplyMoves() {
    for (BodyRec* b : simBodies) {
        b->movedThisStep = false;
        if (!b->hasMovePosition && !b->hasMoveRotation) continue;
        if (b->inWorld) {
            const btTransform current = AnchorPose(*b);
            const btTransform target(b->hasMoveRotation ? b->moveRotation : current.getRotation(),
                                     b->hasMovePosition ? b->movePosition : current.getOrigin());
            // Bullet's pose is that of the centre of mass frame, so the target is multiplied by
            // principal; WriteBack undoes it with the inverse. If principal shifts by (0, 0.5, 0),
            // an unturned target at the origin puts the Bullet body at (0, 0.5, 0).
            const btTransform w = target * b->principal;
            btRigidBody* body = b->body.get();
            // A kinematic body keeps its previous interpolation pose, so Bullet
            // gives it the velocity that covers the move and it pushes others.
            body->setWorldTransform(w);
            if (!b->kinematic) {
                // For a dynamic body both poses jump together, so the move leaves no difference
                // between them to be taken for motion. It is also woken, since a sleeping body
                // would not react at its new place.
                body->setInterpolationWorldTransform(w);
                body->activate(true);
                world.updateSingleAabb(body);
            }
            b->movedThisStep = true;
        }
        // Requests are used up even if the body is not in the world, so an old one cannot take
        // effect when the body returns.
        b->hasMovePosition = b->hasMoveRotation = false;
    }
}

// Brings the results of the step back to the transforms. Kinematic bodies are written only if they
// were moved, and sleeping dynamic ones are skipped.
void WorldImpl::AfterStep() {
    for (BodyRec* b : simBodies) {
        if (!b->inWorld) continue;
        btRigidBody* body = b->body.get();
        if (b->kinematic) {
            if (b->movedThisStep) WriteBack(*b);
            continue;
        }
        if (!body->isActive() && !b->movedThisStep) continue;
        btVector3 v = body->getLinearVelocity(), av = body->getAngularVelocity();
        // Checked before anything is written, so a NaN or infinity does not reach the transform,
        // which still holds the pose Freeze needs.
        if (!Finite(body->getWorldTransform()) || !FiniteBt(v) || !FiniteBt(av)) {
            Freeze(*b);
            continue;
        }
        bool changed = false;
        if (b->constrained) {
            // The solver may leave velocity along locked axes; it is removed here so that it does
            // not carry over into the next step.
            v *= b->linearFactor;
            av = b->ProjectAngular(av);
            changed = true;
        }
        const btScalar limit = b->rb->maxAngularVelocity();
        const btScalar l2 = av.length2();
        // Comparing squares saves the root in the usual case. With a limit of 7 and a speed of 14
        // the factor is 0.5, which keeps the axis and halves the speed.
        if (l2 > limit * limit) {
            av *= limit / std::sqrt(l2);
            changed = true;
        }
        if (changed) {
            body->setLinearVelocity(v);
            body->setAngularVelocity(av);
        }
        WriteBack(*b);
    }
}

void WorldImpl::WriteBack(BodyRec& b) {
    const btTransform& w = b.body->getWorldTransform();
    const btTransform pose = b.offsetCentre ? w * b.principalInverse : w;
    Transform* t = b.rb->transform();
    t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
    // Taken after the transform was set, so the next sync does not mistake this write for a move
    // made from outside.
    b.syncedStamp = t->WorldStamp();
    UpdateFollowers(b);
}

// Takes a body with non-finite state out of the simulation. The message comes first because it
// prints the bad values that the following lines replace.
void WorldImpl::Freeze(BodyRec& b) {
    btRigidBody* body = b.body.get();
    Log::Error("Physics: " + Where(*b.rb) + " became non-finite in a physics step (position " +
               Text(FromBt(body->getWorldTransform().getOrigin())) + ", velocity " +
               Text(FromBt(body->getLinearVelocity())) +
               "); it was stopped at its last valid pose and stays frozen until it is moved");
    const btTransform restore = AnchorPose(b) * b.principal;
    body->setWorldTransform(restore);
    body->setInterpolationWorldTransform(restore);
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    // Bullet keeps separate interpolation velocities; leaving them would keep the non-finite
    // numbers in the body.
    body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
    body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    body->clearForces();
    TakeOut(b);
    b.frozen = true;
    for (JointRec* j : b.joints) {
        // A joint cannot keep its constraint to a body that has left the world. Marking it dirty
        // queues it for another look later.
        RemoveConstraint(*j);
        MarkDirty(*j);
    }
    b.syncedStamp = b.rb->transform()->WorldStamp();
    NoteStale(b);
}

// Publishes the load of each constraint that is in place and breaks those above their limits. It
// relies on the feedback that Step zeroed and the solver filled in.
void WorldImpl::CheckJoints() {
    for (auto& up : joints) {
        JointRec* j = up.get();
        if (!j || !j->constraint || !j->a) continue;
        FixedJoint& fj = *j->joint;
        const btVector3 force = j->feedback.m_appliedForceBodyA;
        // Torque about the joint's anchor (its body's transform origin), not
        // about the centre of mass.
        const btVector3 com = j->a->body->getCenterOfMassPosition();
        const btVector3 anchor = (j->a->body->getWorldTransform() * j->a->principalInverse).getOrigin();
        // Moving the reference point adds the lever arm times the force. With the centre of mass 1
        // above the anchor and a force of (10, 0, 0), the cross product adds (0, 0, -10).
        const btVector3 torque = j->feedback.m_appliedTorqueBodyA + (com - anchor).cross(force);
        fj.currentForce_ = FromBt(force);
        fj.currentTorque_ = FromBt(torque);
        const float f = force.length(), t = torque.length();
        // A load equal to the limit still holds, an infinite limit never breaks, and a NaN load
        // does not break the joint either.
        if (!(f > fj.breakForce()) && !(t > fj.breakTorque())) continue;
        RemoveConstraint(*j);
        fj.broken_ = true;
        // The bodies may have come to rest held by the joint; without waking them they would stay
        // in place after it is gone.
        if (j->a) j->a->body->activate(true);
        if (j->b) j->b->body->activate(true);
        Event e;
        e.kind = EventKind::JointBreak;
        e.joint = &fj;
        e.force = f;
        jointEvents.push_back(e);
    }
}

// Turns Bullet's manifolds into sorted lists of touching collider pairs, from which DiffPairs
// derives the notifications.
void WorldImpl::CollectPairs() {
    rawContacts.clear();
    rawTriggers.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        // Bullet keeps a manifold while only the bounds overlap, so one without points is no
        // touch.
        if (points == 0) continue;
        const Actor* a = ActorOf(m->getBody0());
        const Actor* b = ActorOf(m->getBody1());
        if (!a || !b || !a->collides || !b->collides) continue;
        const bool trigger = a->IsTrigger() || b->IsTrigger();
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            const float d = p.getDistance();
            // Triggers need real overlap while solids count slightly before touching: a distance
            // of 0.005 is a contact but not a trigger overlap.
            if (trigger ? !(d < 0) : !(d <= kTouchDistance)) continue;
            const ColliderRec* ca = a->ColliderFor(p.m_index0);
            const ColliderRec* cb = b->ColliderFor(p.m_index1);
            if (!ca || !cb || ca == cb) continue;
            if (!ignored.empty() && IsIgnored(ca->id, cb->id)) continue;
            (trigger ? rawTriggers : rawContacts)
                .push_back(RawContact{PairKey(ca->id, cb->id), static_cast<uint32_t>(i), static_cast<uint32_t>(k)});
        }
    }
    // DiffPairs walks these lists in step with the previous ones, so equal keys must be adjacent
    // and the keys ascending.
    std::sort(rawContacts.begin(), rawContacts.end());
    std::sort(rawTriggers.begin(), rawTriggers.end());
    DiffPairs(contactPairs, nextContacts, rawContacts, false);
    DiffPairs(triggerPairs, nextTriggers, rawTriggers, true);
    // Joint breaks go last, after the contact and trigger events of the same step.
    for (const Event& e : jointEvents) events.push_back(e);
}

// Merges the sorted previous pairs with the sorted raw touches. For triggers, entered pairs {5, 9}
// and touches {9, 9, 12} give an exit for 5, a stay for 9 and an enter for 12. Contacts produce
// only enter events.
void WorldImpl::DiffPairs(std::vector<PairState>& previous, std::vector<PairState>& next,
                          const std::vector<RawContact>& raw, bool triggers) {
    next.clear();
    // Ids index the collider table directly and the slot is not checked, so a pair has to leave
    // the lists before its collider's record does.
    auto colliderOf = [this](uint32_t id) { return colliders[id]->collider; };
    auto push = [&](EventKind kind, uint64_t key) -> Event& {
        Event& e = events.emplace_back();
        e.kind = kind;
        e.key = key;
        e.a = colliderOf(uint32_t(key >> 32));
        e.b = colliderOf(uint32_t(key));
        return e;
    };
    size_t i = 0;
    auto ended = [&](uint64_t before) {
        // i is shared by all calls, so each earlier pair is passed once. An exit is sent only if
        // the enter was delivered.
        for (; i < previous.size() && previous[i].key < before; ++i)
            if (triggers && previous[i].entered) push(EventKind::TriggerExit, previous[i].key);
    };
    for (size_t k = 0; k < raw.size();) {
        const uint64_t key = raw[k].key;
        size_t end = k;
        while (end < raw.size() && raw[end].key == key) ++end;
        ended(key);
        bool entered = false;
        // A pair that is known but not marked entered had its enter withheld, so it is announced
        // again.
        if (i < previous.size() && previous[i].key == key) entered = previous[i++].entered;
        if (!entered) {
            Event& e = push(triggers ? EventKind::TriggerEnter : EventKind::CollisionEnter, key);
            if (!triggers) {
                const uint32_t lo = uint32_t(key >> 32);
                for (size_t r = k; r < end; ++r) {
                    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(static_cast<int>(raw[r].manifold));
                    const btManifoldPoint& p = m->getContactPoint(static_cast<int>(raw[r].point));
                    const ColliderRec* c0 = ActorOf(m->getBody0())->ColliderFor(p.m_index0);
                    const bool loFirst = c0 && c0->id == lo;
                    // Bullet's order of the two bodies need not match the key's, so the normal is
                    // turned to point towards side a, the id in the key's upper half.
                    const btVector3 normal = loFirst ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
                    const btVector3 point = (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * btScalar(0.5);
                    // Every point adds to the impulse, including those beyond kMaxContacts that
                    // are not listed.
                    e.impulse += normal * p.getAppliedImpulse();
                    // The relative velocity is taken at the first point alone, using the
                    // velocities the bodies have after the step.
                    if (e.contactCount == 0) {
                        const btCollisionObject* oa = loFirst ? m->getBody0() : m->getBody1();
                        const btCollisionObject* ob = loFirst ? m->getBody1() : m->getBody0();
                        e.relativeVelocity = VelocityAt(oa, point) - VelocityAt(ob, point);
                    }
                    if (e.contactCount < Collision::kMaxContacts)
                        e.contacts[e.contactCount++] = ContactData{point, normal, p.getDistance()};
                }
            }
        } else if (triggers) {
            push(EventKind::TriggerStay, key);
        }
        // A new pair is stored with entered false; MarkEntered sets it when the event is
        // delivered.
        next.push_back(PairState{key, entered});
        k = end;
    }
    // The largest key flushes the previous pairs that lie behind the last touch.
    ended(~uint64_t(0));
    previous.swap(next);
}

// Records that the enter event is being delivered. The binary search works because DiffPairs
// stores pairs in key order and erasing keeps that order. False means the pair was forgotten in
// the meantime, and the caller then drops the event.
bool WorldImpl::MarkEntered(std::vector<PairState>& pairs, uint64_t key) {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), key, [](const PairState& p, uint64_t k) { return p.key < k; });
    if (it == pairs.end() || it->key != key) return false;
    it->entered = true;
    return true;
}

bool WorldImpl::HasPair(const std::vector<PairState>& pairs, uint64_t key) const {
    auto it = std::lower_bound(pairs.begin(), pairs.end(), key, [](const PairState& p, uint64_t k) { return p.key < k; });
    return it != pairs.end() && it->key == key;
}

// Drops the pairs of one collider. If exits is given, it receives the trigger pairs whose enter
// was delivered, so that the caller can send matching exits; with null they vanish silently.
void WorldImpl::ForgetPairs(uint32_t id, std::vector<uint64_t>* exits) {
    auto involves = [id](uint64_t k) { return uint32_t(k >> 32) == id || uint32_t(k) == id; };
    std::erase_if(triggerPairs, [&](const PairState& p) {
        if (!involves(p.key)) return false;
        if (exits && p.entered) exits->push_back(p.key);
        return true;
    });
    std::erase_if(contactPairs, [&](const PairState& p) { return involves(p.key); });
}

// If the two still touch in a later step, the pair is unknown by then and starts over with an
// enter event.
void WorldImpl::ForgetPair(uint64_t key) {
    std::erase_if(triggerPairs, [key](const PairState& p) { return p.key == key; });
    std::erase_if(contactPairs, [key](const PairState& p) { return p.key == key; });
}

void WorldImpl::Deliver() {
    if (events.empty()) return;
    Lifecycle::BeginWalk();
    for (size_t i = 0; i < events.size(); ++i) DeliverEvent(events[i]);
    Lifecycle::EndWalk();
    events.clear();
}

void WorldImpl::DeliverNow(const Event& e) {
    Lifecycle::BeginWalk();
    DeliverEvent(e);
    Lifecycle::EndWalk();
}

// Hands one event to its receivers. Earlier hooks may have destroyed, removed or separated the
// colliders, so the state is checked again here and not taken from the time the event was
// collected.
void WorldImpl::DeliverEvent(const Event& e) {
    if (e.kind == EventKind::JointBreak) {
        FixedJoint* j = e.joint.Get();
        if (!j || !j->sceneObject()) return;
        const float force = e.force;
        SendToObject(*j->sceneObject(), "OnJointBreak", [force](Component& c) { c.OnJointBreak(force); });
        // The hook may already have destroyed the joint, so it is looked up again before it is
        // removed.
        if (FixedJoint* still = e.joint.Get()) Lifecycle::Destroy(still);
        return;
    }
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    if (!a || !b) return;
    switch (e.kind) {
        case EventKind::CollisionEnter: {
            // The pair is marked before the hooks run, so a step that follows does not announce it
            // a second time.
            if (!Registered(*a) || !Registered(*b) || !MarkEntered(contactPairs, e.key)) return;
            const Collision forA = MakeCollision(e, true, *a, *b);
            SendToSide(*a, "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(forA); });
            if (!(a = e.a.Get()) || !(b = e.b.Get())) return;
            // Built only now, since the first side's hooks may have changed the body or object it
            // refers to.
            const Collision forB = MakeCollision(e, false, *b, *a);
            SendToSide(*b, "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(forB); });
            return;
        }
        case EventKind::TriggerEnter:
            if (!Registered(*a) || !Registered(*b) || !MarkEntered(triggerPairs, e.key)) return;
            SendBoth(e, "OnTriggerEnter", &Component::OnTriggerEnter);
            return;
        case EventKind::TriggerStay:
            // A hook earlier in this delivery may have ended the pair, and then no stay is sent.
            if (!Registered(*a) || !Registered(*b) || !HasPair(triggerPairs, e.key)) return;
            SendBoth(e, "OnTriggerStay", &Component::OnTriggerStay);
            return;
        // No registration check here: the pair is already over, and a collider that has since been
        // taken out should still see its enter matched. Both colliders only have to exist.
        case EventKind::TriggerExit:
            SendBoth(e, "OnTriggerExit", &Component::OnTriggerExit);
            return;
        default:
            return;
    }
}

}  // namespace Engine::detail
