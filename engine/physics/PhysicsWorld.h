#pragma once
// The physics world of a run, on Bullet. It is created the first time a
// physics component is enabled (or anything asks for it) and plugs into the
// frame loop of the running Application: each FramePhase::Simulate runs one
// Step of Time::fixedDeltaTime(). A new Application gets a fresh world.
//
// One step, in this order:
//   1. structural changes are applied (colliders, bodies and joints added,
//      removed or changed since the last step);
//   2. transforms moved since the last step teleport their bodies and
//      colliders; pending MovePosition / MoveRotation are applied;
//   3. the simulation advances by dt;
//   4. a body whose state became non-finite is stopped and frozen (reported);
//      every other body that moved writes its pose back to its transform;
//      joints whose force or torque exceeded their limits break;
//   5. notifications, collected first and then delivered: OnCollisionEnter
//      (both sides), OnTriggerExit / OnTriggerEnter / OnTriggerStay (both
//      sides), OnJointBreak. Each goes to every component of the collider's
//      object and of its attached rigid body's object, guarded.
// Contracts of the notifications: enter comes once per pair of colliders
// until the matching exit; stay comes in every later step while they still
// overlap; exit comes when they stop overlapping, and at once (outside the
// step) when one of them leaves the simulation while overlapping (disabled,
// deactivated or destroyed). Hooks may change anything, including the world.
//
// Collision rules: pairs of colliders of the same rigid body never interact;
// solid pairs need a dynamic body on one side; trigger pairs need a rigid
// body or a character controller on one side. Layers 0-31 collide as the
// layer collision matrix says (all pairs by default).
//
// Queries see triggers and solid colliders alike, and see the world as of
// the last step plus every transform moved since. They write into caller
// buffers and allocate nothing; results come in a stable order.
//
// Determinism: the same build, world and inputs give the same poses bit for
// bit (no address or hash-map order is used anywhere in the step).
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/core/LayerMask.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collision.h"

namespace Engine {

class Application;
class Collider;
namespace detail {
struct WorldImpl;
}

class PhysicsWorld {
public:
    // The largest float: a ray without length limit.
    static constexpr float kInfinity = 3.40282347e+38f;

    // The world of the running Application, created on first use.
    static PhysicsWorld& Current();
    // Null until something created it (or after its Application quit).
    static PhysicsWorld* Existing();
    // Throws the current world away; the next Current() makes a fresh one.
    // Only for tools and tests with no physics component alive.
    static void ResetCurrent();

    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One simulation step and its notifications (the frame loop calls it).
    void Step(float dt);
    uint64_t stepCount() const;

    Vector3 gravity() const;
    void setGravity(const Vector3& gravity);

    // The layer collision matrix: bit j of mask i set = layers i and j collide.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    void SetLayerCollisionMasks(const std::array<uint32_t, 32>& masks);
    std::array<uint32_t, 32> layerCollisionMasks() const;

    // Contacts and trigger notifications between a and b stop (ignore) or
    // resume from the next step. Forgotten when either leaves the simulation.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool GetIgnoreCollision(const Collider& a, const Collider& b) const;

    // Nearest hit along the ray within maxDistance; false when nothing is hit.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                 LayerMask mask = LayerMask::Everything());
    // Writes up to results.size() colliders overlapping the shape and
    // returns how many it wrote; the rest are dropped.
    int OverlapSphere(const Vector3& center, float radius, std::span<Collider*> results,
                      LayerMask mask = LayerMask::Everything());
    int OverlapBox(const Vector3& center, const Vector3& halfExtents, std::span<Collider*> results,
                   const Quaternion& orientation = Quaternion::identity, LayerMask mask = LayerMask::Everything());
    bool CheckSphere(const Vector3& center, float radius, LayerMask mask = LayerMask::Everything());
    bool CheckBox(const Vector3& center, const Vector3& halfExtents,
                  const Quaternion& orientation = Quaternion::identity, LayerMask mask = LayerMask::Everything());

    // Counts for tests and tools.
    int bodyCount() const;
    int colliderCount() const;
    int jointCount() const;
    int awakeBodyCount() const;

    detail::WorldImpl& impl() { return *impl_; }

private:
    explicit PhysicsWorld(Application* app);
    friend class PhysicsFrameHook;
    std::unique_ptr<detail::WorldImpl> impl_;
};

// The same queries and settings on the current world, for game code.
class Physics {
public:
    static constexpr float kInfinity = PhysicsWorld::kInfinity;

    static Vector3 gravity() { return PhysicsWorld::Current().gravity(); }
    static void setGravity(const Vector3& g) { PhysicsWorld::Current().setGravity(g); }

    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, LayerMask mask = LayerMask::Everything()) {
        return PhysicsWorld::Current().Raycast(origin, direction, hit, maxDistance, mask);
    }
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        LayerMask mask = LayerMask::Everything()) {
        RaycastHit ignored;
        return PhysicsWorld::Current().Raycast(origin, direction, ignored, maxDistance, mask);
    }
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        LayerMask mask = LayerMask::Everything()) {
        return PhysicsWorld::Current().Raycast(ray.origin, ray.direction, hit, maxDistance, mask);
    }
    static int OverlapSphere(const Vector3& center, float radius, std::span<Collider*> results,
                             LayerMask mask = LayerMask::Everything()) {
        return PhysicsWorld::Current().OverlapSphere(center, radius, results, mask);
    }
    static int OverlapBox(const Vector3& center, const Vector3& halfExtents, std::span<Collider*> results,
                          const Quaternion& orientation = Quaternion::identity,
                          LayerMask mask = LayerMask::Everything()) {
        return PhysicsWorld::Current().OverlapBox(center, halfExtents, results, orientation, mask);
    }
    static bool CheckSphere(const Vector3& center, float radius, LayerMask mask = LayerMask::Everything()) {
        return PhysicsWorld::Current().CheckSphere(center, radius, mask);
    }
    static bool CheckBox(const Vector3& center, const Vector3& halfExtents,
                         const Quaternion& orientation = Quaternion::identity,
                         LayerMask mask = LayerMask::Everything()) {
        return PhysicsWorld::Current().CheckBox(center, halfExtents, orientation, mask);
    }
    static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true) {
        PhysicsWorld::Current().IgnoreCollision(a, b, ignore);
    }
    static bool GetIgnoreCollision(const Collider& a, const Collider& b) {
        return PhysicsWorld::Current().GetIgnoreCollision(a, b);
    }
    static void IgnoreLayerCollision(int a, int b, bool ignore = true) {
        PhysicsWorld::Current().IgnoreLayerCollision(a, b, ignore);
    }
    static bool GetIgnoreLayerCollision(int a, int b) { return PhysicsWorld::Current().GetIgnoreLayerCollision(a, b); }
};

}  // namespace Engine
