// RunnerMicro/RawBullet: the micro scene of RunnerMicroScene.h built and
// stepped with Bullet directly, doing per step what the engine does for it:
// the character's sweeps (up by the step offset, along the motion, down to
// the ground probe), its overlap recovery test, one simulation step, and the
// trigger pairs read from the contact manifolds and compared with the last
// step's to count entries. No scene objects, components or notifications:
// the floor under the engine's own cost.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "bench/RunnerMicroScene.h"
#include "bench/kit/RawBulletWorld.h"

namespace {

constexpr btScalar kDt = btScalar(1) / 60;
// Distance kept from surfaces: each sweep stops this much before the hit, so that the next one
// does not start in contact.
constexpr btScalar kGap = 0.005f;
// Extra reach of the ground probe below the drop. A floor found in it counts as ground, but the
// runner is not pulled down to it.
constexpr btScalar kSkin = 0.08f;
constexpr btScalar kStepOffset = 0.3f;
// Sizes the inside arrays; the user indices of the coins, 0 to 19, index them.
constexpr int kCoins = 20;

bool IsTrigger(const btCollisionObject* o) {
    return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// Keeps the nearest solid hit of a sweep.
struct Sweep final : btCollisionWorld::ClosestConvexResultCallback {
    Sweep(const btCollisionObject* self, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self(self) {}
    const btCollisionObject* self;
    // Replaces the base test of filter groups without calling it, so only these two conditions
    // decide what a sweep can hit.
    bool needsCollision(btBroadphaseProxy* p) const override {
        const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        return o != self && !IsTrigger(o);
    }
};

// Keeps the deepest overlap of the runner. Distances are negative inside a shape, and depth starts
// at 0, so mere nearness is not recorded.
struct Recover final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    btScalar depth = 0;
    btVector3 normal{0, 1, 0};
    bool needsCollision(btBroadphaseProxy* p) const override {
        const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        return o != self && !IsTrigger(o);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() < depth) {
            depth = cp.getDistance();
            // Bullet's normal points from the second body towards the first. It is flipped when
            // the runner is the second, so that it leads out of the obstacle either way.
            normal = w0->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        }
        return 0;
    }
};

// Pairs that need the narrow phase: the runner with a coin. The runner meets
// the floor through its own sweeps, as the engine's controller does.
struct TriggerPairsOnly final : btOverlapFilterCallback {
    // Runner and coin differ in both tests and pass. Runner and floor are both no triggers, and
    // floor and coin are both static, so those pairs are dropped. Once set on the pair cache, this
    // stands in for the usual group and mask test.
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        const auto* x = static_cast<const btCollisionObject*>(a->m_clientObject);
        const auto* y = static_cast<const btCollisionObject*>(b->m_clientObject);
        return IsTrigger(x) != IsTrigger(y) && (x->isStaticObject() != y->isStaticObject());
    }
};

struct RawMicro {
    StrovaBench::RawBulletWorld bullet{false};
    // These references point into bullet, which must therefore be declared before them.
    btCollisionDispatcher& dispatcher = bullet.dispatcher;
    btDiscreteDynamicsWorld& world = bullet.world;
    TriggerPairsOnly filter;
    // Half extents: each tile is 6 wide, 1 high and 10 long.
    btBoxShape floorShape{btVector3(3, 0.5f, 5)};
    btSphereShape coinShape{0.5f};
    btCapsuleShape capsule{0.4f, 1.0f};  // 1.8 m overall
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    btCollisionObject runner;
    std::array<bool, kCoins> inside{};
    int entries = 0;
    btScalar fall = 0;
    bool grounded = false;

    RawMicro() {
        bullet.broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        const int staticGroup = btBroadphaseProxy::StaticFilter;
        const int staticMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
        // Centres at z 5, 15 up to 495 give a gapless floor from 0 to 500 with its top at y 0. The
        // index -1 marks a tile as no coin.
        for (int i = 0; i < 50; ++i) Add(floorShape, btVector3(0, -0.5f, 5 + 10.0f * i), 0, -1, staticGroup, staticMask);
        // Coins stand at z 20, 44 up to 476, each with its own number as user index.
        for (int i = 0; i < kCoins; ++i)
            Add(coinShape, btVector3(0, 1, 20 + 24.0f * i), btCollisionObject::CF_NO_CONTACT_RESPONSE, i, staticGroup,
                staticMask);
        runner.setCollisionShape(&capsule);
        runner.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_CHARACTER_OBJECT);
        // Bullet skips a pair when both bodies are inactive. The coins are put to sleep in Add, so
        // the runner has to stay awake for their contacts to be found.
        runner.forceActivationState(DISABLE_DEACTIVATION);
        // Half the capsule is 0.9, so it starts 0.05 above the floor.
        runner.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.95f, 2)));
        world.addCollisionObject(&runner, btBroadphaseProxy::CharacterFilter, btBroadphaseProxy::AllFilter);
    }
    // The world holds plain pointers, so the objects are taken out before the members are
    // destroyed.
    ~RawMicro() {
        world.removeCollisionObject(&runner);
        for (auto& o : statics) world.removeCollisionObject(o.get());
    }

    // The shape is shared and not owned, and must outlive the object; statics owns the object
    // itself.
    void Add(btCollisionShape& shape, const btVector3& at, int flags, int coin, int group, int mask) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&shape);
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | flags);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        o->setUserIndex(coin);
        o->forceActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(o.get(), group, mask);
        statics.push_back(std::move(o));
    }

    // Returns false and leaves fraction and normal alone when nothing is hit or the motion is
    // shorter than a millionth. On a hit, fraction is the part of delta covered, from 0 to 1.
    bool SweepBy(const btVector3& pos, const btVector3& delta, btScalar& fraction, btVector3& normal) {
        if (delta.length2() < btScalar(1e-12)) return false;
        Sweep cb(&runner, pos, pos + delta);
        world.convexSweepTest(&capsule, btTransform(btQuaternion::getIdentity(), pos),
                              btTransform(btQuaternion::getIdentity(), pos + delta), cb);
        if (!cb.hasHit()) return false;
        fraction = cb.m_closestHitFraction;
        // A near-zero normal cannot be normalised, so up is used instead.
        normal = cb.m_hitNormalWorld.fuzzyZero() ? btVector3(0, 1, 0) : cb.m_hitNormalWorld.normalized();
        return true;
    }

    // The engine's controller move, on a flat floor: up by the step offset,
    // forward, then down by what was climbed plus the fall and the skin.
    void Move(const btVector3& m) {
        const btVector3 up(0, 1, 0);
        btVector3 pos = runner.getWorldTransform().getOrigin();
        grounded = false;
        btScalar f;
        btVector3 n;
        btScalar travel = std::max<btScalar>(m.y(), 0) + kStepOffset;
        // Stops short of a ceiling: a hit at half of 0.3 gives 0.15 - 0.005 = 0.145. The max keeps
        // a hit closer than the gap from turning the climb into a descent.
        if (SweepBy(pos, up * travel, f, n)) travel = std::max<btScalar>(0, f * travel - kGap);
        pos += up * travel;
        // Only the part due to the step offset, which the way down must undo. A rise of 0.2 with
        // free travel 0.5 leaves 0.3 to undo.
        const btScalar climbed = std::max<btScalar>(0, travel - std::max<btScalar>(m.y(), 0));
        const btVector3 horizontal(m.x(), 0, m.z());
        // The division by the length is sound because SweepBy returns false for a motion near
        // zero.
        if (SweepBy(pos, horizontal, f, n)) pos += horizontal * (std::max<btScalar>(0, f * horizontal.length() - kGap) / horizontal.length());
        else pos += horizontal;
        const btScalar drop = climbed + std::max<btScalar>(-m.y(), 0);
        const btScalar probe = drop + kSkin;
        if (SweepBy(pos, -up * probe, f, n)) {
            // Never moves further than drop, even if the hit lies in the skin. With fall at -1,
            // drop is about 0.317 and probe 0.397: a floor at 0.35 gives 0.345, cut to 0.317, and
            // still grounds the runner.
            pos -= up * std::clamp<btScalar>(f * probe - kGap, 0, drop);
            // 0.7071 is the cosine of 45 degrees, so steeper surfaces do not count as ground.
            grounded = n.y() >= btScalar(0.7071);
        } else {
            pos -= up * drop;
        }
        // Pushing out of one object may push into another, hence up to four rounds. The transform
        // is set first because contactTest reads the position from the runner.
        for (int i = 0; i < 4; ++i) {
            runner.setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
            Recover cb;
            cb.self = &runner;
            world.contactTest(&runner, cb);
            // Overlaps up to half the gap, 0.0025, are left alone.
            if (!(cb.depth < -kGap * btScalar(0.5))) break;
            // Moves out by the overlap plus half the gap: 0.01 deep gives a push of 0.0125.
            pos += cb.normal * (-cb.depth + kGap * btScalar(0.5));
        }
        // Back to the start before the floor ends at 500; the coins can then be entered again.
        if (pos.z() > 495) pos.setZ(2);
        runner.setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
        runner.setInterpolationWorldTransform(runner.getWorldTransform());
        world.updateSingleAabb(&runner);
    }

    // The move comes before the simulation step, so that the contacts read below belong to the new
    // position.
    void Step() {
        // On the ground a steady -1 keeps the runner pressed down, so the next probe finds the
        // floor again. In the air the speed grows by 9.81 / 60, about 0.16, each step.
        fall = grounded ? -1.0f : fall - 9.81f * kDt;
        Move(btVector3(0, fall * kDt, 10.0f * kDt));
        // With 0 substeps Bullet takes the given time as one single step and does not save up
        // remainders, so each call simulates exactly once.
        world.stepSimulation(kDt, 0, kDt);
        std::array<bool, kCoins> now{};
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            // The runner can be either body of a manifold, so the other one is taken.
            const btCollisionObject* coin = m->getBody0() == &runner ? m->getBody1() : m->getBody0();
            if (coin->getUserIndex() < 0) continue;
            // A manifold can hold points that are near but not touching; only a negative distance
            // is a real overlap.
            for (int k = 0; k < m->getNumContacts(); ++k)
                if (m->getContactPoint(k).getDistance() < 0) now[static_cast<size_t>(coin->getUserIndex())] = true;
        }
        // Counts the change from outside to inside, so a coin crossed over several steps adds 1.
        for (int c = 0; c < kCoins; ++c) entries += now[static_cast<size_t>(c)] && !inside[static_cast<size_t>(c)];
        inside = now;
    }
};

void RunnerMicroRawBullet(benchmark::State& state) {
    // Built outside the timed loop, so only the steps are measured.
    RawMicro micro;
    for (auto _ : state) micro.Step();
    state.SetItemsProcessed(state.iterations());
    state.counters["coin_entries"] = micro.entries;
    // The expected count belongs to a run of exactly kFrames steps, so other lengths are not
    // judged.
    if (state.iterations() == RunnerMicro::kFrames && micro.entries != RunnerMicro::kExpectedEntries)
        state.SkipWithError("the raw scene did not count the expected coin entries");
}

}  // namespace

// The fixed iteration count makes each run cover the same stretch, which the entry check above
// relies on.
BENCHMARK(RunnerMicroRawBullet)
    ->Name("RunnerMicro/RawBullet")
    ->Iterations(RunnerMicro::kFrames)
    ->Unit(benchmark::kMicrosecond);
