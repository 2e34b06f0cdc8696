// Structural changes at any moment (from outside and from inside hooks) keep
// the world consistent: bodies come and go, colliders change shape, parent,
// layer and trigger flag, pairs are ignored, objects are destroyed while
// touching. Run under the sanitizers this is what finds dangling records.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/Lifecycle.h"
#include "engine/core/Scenes.h"
#include "tests/engine/physics/PhysicsTestSupport.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;
using Engine::Testing::EngineFixture;
using Engine::Testing::MakeBox;
using Engine::Testing::MakeFloor;
using Engine::Testing::MakeObject;

namespace {

// Points at the generator local to the running test, so the hooks below and the test body draw
// from one sequence. Pick dereferences it unchecked, so it has to be set before the first spawn.
std::mt19937* gRng = nullptr;
// Yields 0 to n - 1 inclusive, so n must be at least 1. As a condition, Pick(3) holds two times in
// three and Pick(3) == 0 once in three.
int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(*gRng); }

// Makes trouble from inside the notifications.
class Troublemaker : public Component {
public:
    void OnTriggerEnter(Collider& other) override { Act(other); }
    void OnTriggerExit(Collider& other) override { Act(other); }
    void OnCollisionEnter(const Collision& c) override { Act(*c.collider); }

private:
    // Five of the eight draws change something and three leave the world alone, so many contacts
    // live on to be changed later. The changes hit the other collider while the engine is still
    // delivering its notification.
    void Act(Collider& other) {
        switch (Pick(8)) {
            case 0: other.setEnabled(!other.enabled()); break;
            // Removes the body during the notification itself, while Destroy in the next case
            // leaves the object waiting to be destroyed.
            case 1: if (auto* rb = other.attachedRigidbody()) DestroyImmediate(rb); break;
            case 2: Destroy(other.sceneObject()); break;
            // A character controller is a collider too, so a hero finds itself here. The guard
            // covers an object without a collider and a pair made of one collider twice.
            case 3: if (auto* mine = GetComponent<Collider>(); mine && mine != &other) Physics::IgnoreCollision(*mine, other); break;
            case 4: other.setIsTrigger(!other.isTrigger()); break;
            default: break;
        }
    }
};

}  // namespace

class Churn : public ::testing::TestWithParam<unsigned> {};

TEST_P(Churn, TheWorldStaysConsistentUnderStructuralChanges) {
    // The test parameter is the seed, so a failing case can be repeated by running that parameter
    // again in the same build.
    std::mt19937 rng(GetParam());
    gRng = &rng;
    EngineFixture f;
    MakeFloor(f.scene());
    // Hooks and the loop destroy these objects at will, so they are held as Ref and fetched with
    // Get(), which is tested for null before each use. Dead entries stay in the list and simply
    // use up a draw.
    std::vector<Ref<SceneObject>> objects;
    auto spawn = [&] {
        // Widths are 0.5, 1 or 1.5. One box in three gets mass 0, for which MakeBox adds no
        // RigidBody, so static and dynamic boxes mix.
        SceneObject* o = MakeBox(f.scene(), "Thing", Vector3(Pick(10) - 5.0f, 1 + Pick(6), Pick(10) - 5.0f),
                                 Vector3(0.5f + Pick(3) * 0.5f, 1, 1), Pick(3) ? 1.0f : 0.0f);
        if (Pick(3) == 0) o->GetComponent<BoxCollider>()->setIsTrigger(true);
        if (Pick(2)) o->AddComponent<Troublemaker>();
        if (Pick(3) == 0) {
            SceneObject* child = f.scene().CreateObject("Child", o->transform());
            child->transform()->setLocalPosition(Vector3(0.8f, 0, 0));
            child->AddComponent<SphereCollider>()->setRadius(0.3f);
            if (Pick(2)) child->AddComponent<Troublemaker>();
        }
        // The joint may land on a box without a body, or connect to an object that has none. Both
        // are wanted here as odd input.
        if (Pick(4) == 0) {
            auto* j = o->AddComponent<FixedJoint>();
            // Pick(0) would ask for an empty range, so the very first box gets no partner. The new
            // box joins the list only at the end of spawn, so it can't be connected to itself.
            if (!objects.empty())
                if (SceneObject* other = objects[static_cast<size_t>(Pick(static_cast<int>(objects.size())))].Get())
                    j->setConnectedBody(other->GetComponent<RigidBody>());
            j->setBreakForce(5);
        }
        if (Pick(6) == 0) {
            SceneObject* hero = MakeObject(f.scene(), "Hero", Vector3(Pick(10) - 5.0f, 1.1f, Pick(10) - 5.0f));
            hero->AddComponent<CharacterController>();
            if (Pick(2)) hero->AddComponent<Troublemaker>();
            objects.push_back(hero);
        }
        objects.push_back(o);
    };
    for (int i = 0; i < 30; ++i) spawn();

    for (int frame = 0; frame < 400; ++frame) {
        // Three tries per frame make up to 1200 changes in a run, mixed with those the hooks make
        // inside RunFrame.
        for (int k = 0; k < 3; ++k) {
            SceneObject* o = objects[static_cast<size_t>(Pick(static_cast<int>(objects.size())))].Get();
            if (!o) continue;
            switch (Pick(12)) {
                case 0: o->SetActive(!o->activeSelf()); break;
                case 1:
                    // Toggles the body, so an object that lost its own in a hook can get one back
                    // here.
                    if (auto* rb = o->GetComponent<RigidBody>()) DestroyImmediate(rb);
                    else o->AddComponent<RigidBody>();
                    break;
                case 2: o->transform()->setLocalScale(Vector3(0.5f + Pick(3) * 0.5f, 1, 1)); break;
                case 3: o->setLayer(Pick(3)); break;
                case 4:
                    if (auto* c = o->GetComponent<BoxCollider>()) c->setSize(Vector3(1, 0.5f + Pick(3) * 0.5f, 1));
                    break;
                case 5: {
                    // The drawn object may be dead, the same one, or a descendant of o, and
                    // parenting o under its own descendant would close a loop. The checks also
                    // guard the nullptr branch, so o is detached only when a valid p was drawn.
                    SceneObject* p = objects[static_cast<size_t>(Pick(static_cast<int>(objects.size())))].Get();
                    // (Not out of or into a tree waiting to be destroyed.)
                    if (p && p != o && !p->IsDestroying() && !o->IsDestroying() && !p->transform()->IsChildOf(o->transform()))
                        o->transform()->SetParent(Pick(2) ? p->transform() : nullptr);
                    break;
                }
                case 6: Destroy(o); break;
                case 7: o->transform()->setPosition(Vector3(Pick(10) - 5.0f, 2, Pick(10) - 5.0f)); break;
                case 8: if (auto* rb = o->GetComponent<RigidBody>()) rb->setIsKinematic(!rb->isKinematic()); break;
                case 9: spawn(); break;
                case 10:
                    // A hero may have been deactivated by an earlier change, so Move is called
                    // only on a controller that is active and enabled.
                    if (auto* cc = o->GetComponent<CharacterController>(); cc && cc->isActiveAndEnabled())
                        cc->Move(Vector3(Pick(3) - 1.0f, -0.1f, Pick(3) - 1.0f));
                    break;
                default: break;
            }
        }
        // Queries run after this frame's changes and before the next step, when the world's
        // records are most out of date. Their results are ignored; they only have to get through.
        if (frame % 7 == 0) {
            std::array<Collider*, 4> hits{};
            Physics::OverlapSphere(Vector3::zero, 3, hits);
            RaycastHit hit;
            Physics::Raycast(Vector3(0, 10, 0), Vector3::down, hit);
        }
        f.RunFrame();
    }
    // Everything left is finite and accounted for.
    for (auto& ref : objects) {
        if (SceneObject* o = ref.Get()) {
            EXPECT_TRUE(std::isfinite(o->transform()->position().y));
        }
    }
    // The world must hold one record for each active, enabled collider. A higher count means a
    // record outlived its collider, a lower one that a collider was dropped. The bodies are
    // checked the same way.
    int colliders = 0;
    for (Collider* c : Scenes::FindAll<Collider>(true)) colliders += c->isActiveAndEnabled();
    EXPECT_EQ(PhysicsWorld::Current().colliderCount(), colliders);
    int bodies = 0;
    for (RigidBody* b : Scenes::FindAll<RigidBody>(true)) bodies += b->isActiveAndEnabled();
    EXPECT_EQ(PhysicsWorld::Current().bodyCount(), bodies);
    gRng = nullptr;
}

// Range leaves out its end, so the seeds are 1 to 20.
INSTANTIATE_TEST_SUITE_P(Seeds, Churn, ::testing::Range(1u, 21u));
