// The jointed wall: which joints a build makes, where the bricks go, when
// nothing is built, and that the chosen brick mass holds under the default
// break limits.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "apps/strova/AllTypes.h"
#include "engine/core/Core.h"
#include "engine/core/Instantiate.h"
#include "engine/physics/Physics.h"
#include "prototypes/sandbox/WallCreator.h"
#include "tests/support/EngineFixture.h"

namespace {

using Engine::SceneObject;
using Engine::Vector3;
using Sandbox::WallCreator;

// The mass the demo's brick uses (games/sandbox/templates/brick.json): light
// enough that no joint of the standing wall reaches 0.1 N or 0.1 N m.
constexpr float kBrickMass = 0.001f;

// Builds walls from a single brick template and lets each test choose the size. A wall is made in
// two steps, an inactive creator whose fields can still be changed and then its activation
// followed by a frame; tests that need to move the creator or leave something out use the first
// step alone.
class Wall : public ::testing::Test {
protected:
    Wall() : brick("Brick") {
        StrovaCli::AllTypes();
        brick.root()->AddComponent<Engine::BoxCollider>()->setSize(Vector3(0.4f, 0.2f, 0.2f));
        brick.root()->AddComponent<Engine::RigidBody>()->setMass(kBrickMass);
    }
    // Returns the creator still inactive, so nothing is built until the caller activates it and
    // runs a frame. Without the template the field is left unset.
    WallCreator* Creator(int x, int y, int z, bool withTemplate = true) {
        SceneObject* o = f.scene().CreateObject("Wall");
        o->SetActive(false);  // set the fields before its start builds
        auto* c = o->AddComponent<WallCreator>();
        if (withTemplate) c->elementTemplate = &brick;
        c->wall_X_Length = x;
        c->wall_Y_Height = y;
        c->wall_Z_Length = z;
        return c;
    }
    // The frame is needed for the creator's start to run; after it the bricks and the joint count
    // can be read.
    WallCreator* Built(int x, int y, int z) {
        WallCreator* c = Creator(x, y, z);
        c->sceneObject()->SetActive(true);
        f.RunFrame();
        return c;
    }

    Engine::Testing::EngineFixture f;
    Engine::Template brick;
};

// Counts of joints by direction. A pair that fits none of the four directions lands in other,
// which the test expects to stay 0.
struct Kinds {
    int horizontal = 0, vertical = 0, diagonal = 0, depth = 0, other = 0;
};

// Each joint by where its two bricks sit relative to each other.
Kinds CountKinds(const WallCreator& c, int X, int Y, int Z) {
    // Turns the creator's lookup round, from brick to grid place, so that both ends of a joint can
    // be located.
    std::map<const SceneObject*, std::tuple<int, int, int>> where;
    for (int x = 0; x < X; ++x)
        for (int y = 0; y < Y; ++y)
            for (int z = 0; z < Z; ++z) where[c.Brick(x, y, z)] = {x, y, z};
    Kinds k;
    for (const auto& [brick, at] : where) {
        for (auto* joint : brick->GetComponents<Engine::FixedJoint>()) {
            EXPECT_FLOAT_EQ(joint->breakForce(), 0.1f);
            EXPECT_FLOAT_EQ(joint->breakTorque(), 0.1f);
            auto [x, y, z] = at;
            // at() throws for a body that is not one of this wall's bricks, so a joint to anything
            // else cannot pass unnoticed.
            auto [cx, cy, cz] = where.at(joint->connectedBody()->sceneObject());
            // The place of the brick that holds the joint minus the place of the one it connects
            // to. The sign matters: a joint held by (1,0,0) and connected to (0,0,0) gives (1,0,0)
            // and is horizontal, while the same pair joined from the other side would count as
            // other.
            const int d[3] = {x - cx, y - cy, z - cz};
            if (d[0] == 1 && d[1] == 0 && d[2] == 0) ++k.horizontal;
            else if (d[0] == 0 && d[1] == 1 && d[2] == 0) ++k.vertical;
            else if (d[0] == -1 && d[1] == 1 && d[2] == 0) ++k.diagonal;  // left neighbour to the brick below
            else if (d[0] == 0 && d[1] == 0 && d[2] == 1) ++k.depth;
            else ++k.other;
        }
    }
    return k;
}

TEST_F(Wall, JointsByKind) {
    struct Case {
        int x, y, z;
        int horizontal, vertical, diagonal, depth;
    };
    // For a wall of X by Y by Z the counts are (X-1)*Y*Z, X*(Y-1)*Z, (X-1)*(Y-1)*Z and X*Y*(Z-1).
    // For 3x2x2 that is 2*2*2 = 8, 3*1*2 = 6, 2*1*2 = 4 and 3*2*1 = 6.
    const Case cases[] = {
        {10, 8, 1, 72, 70, 63, 0},  // the default wall: 205 joints
        {3, 2, 2, 8, 6, 4, 6},
        {1, 1, 1, 0, 0, 0, 0},
        {1, 4, 1, 0, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "x" << c.y << "x" << c.z);
        WallCreator* wall = Built(c.x, c.y, c.z);
        const Kinds k = CountKinds(*wall, c.x, c.y, c.z);
        EXPECT_EQ(k.horizontal, c.horizontal);
        EXPECT_EQ(k.vertical, c.vertical);
        EXPECT_EQ(k.diagonal, c.diagonal);
        EXPECT_EQ(k.depth, c.depth);
        EXPECT_EQ(k.other, 0);
        EXPECT_EQ(wall->jointsMade(), c.horizontal + c.vertical + c.diagonal + c.depth);
        EXPECT_EQ(wall->transform()->childCount(), c.x * c.y * c.z);
        // The wall is removed before the next case builds its own in the same place.
        Engine::Destroy(wall->sceneObject());
        f.RunFrame();
    }
}

TEST_F(Wall, OddLayersAreOffsetAlongTheCreatorsOwnAxes) {
    WallCreator* wall = Creator(3, 3, 2);
    wall->transform()->setPosition(Vector3(1, 2, 3));
    // A quarter turn and a shifted position make the creator's axes differ from the world's, so
    // bricks laid along world axes would miss their places.
    wall->transform()->setEulerAngles(Vector3(0, 90, 0));
    wall->sceneObject()->SetActive(true);
    f.RunFrame();
    const Vector3 right = wall->transform()->right(), up = wall->transform()->up(), fwd = wall->transform()->forward();
    struct Case {
        int x, y, z;
        Vector3 local;  // along (right, up, forward)
    };
    // A step is 0.4064 along right, 0.2 up and 0.2032 forward, and an odd layer adds 0.2032 along
    // right. Brick (2,1,1) is therefore at 2 * 0.4064 + 0.2032 = 1.016 along right.
    const Case cases[] = {
        {0, 0, 0, {0, 0, 0}},
        {2, 0, 0, {0.8128f, 0, 0}},
        {0, 1, 0, {0.2032f, 0.2f, 0}},        // odd layer: half a brick along right
        {2, 1, 1, {1.016f, 0.2f, 0.2032f}},
        {1, 2, 1, {0.4064f, 0.4f, 0.2032f}},  // even layers are not shifted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.z);
        SceneObject* b = wall->Brick(c.x, c.y, c.z);
        ASSERT_NE(b, nullptr);
        const Vector3 expected = Vector3(1, 2, 3) + right * c.local.x + up * c.local.y + fwd * c.local.z;
        EXPECT_LT(Vector3::Distance(b->transform()->position(), expected), 1e-4f);
        EXPECT_LT(Engine::Quaternion::Angle(b->transform()->rotation(), wall->transform()->rotation()), 0.01f);
        EXPECT_EQ(b->transform()->parent(), wall->transform());
    }
}

TEST_F(Wall, NothingIsBuiltWithoutATemplateOrAHeight) {
    struct Case {
        bool withTemplate;
        int height;
    };
    // A missing template is tried with a good height, and a zero and a negative height with a good
    // template, so each reason is tested alone.
    for (const Case c : {Case{false, 8}, Case{true, 0}, Case{true, -2}}) {
        SCOPED_TRACE(testing::Message() << c.withTemplate << " " << c.height);
        WallCreator* wall = Creator(10, c.height, 1, c.withTemplate);
        wall->sceneObject()->SetActive(true);
        f.RunFrame();
        wall->BuildWall();  // again, by hand
        EXPECT_EQ(wall->transform()->childCount(), 0);
        EXPECT_EQ(wall->jointsMade(), 0);
        EXPECT_EQ(wall->Brick(0, 0, 0), nullptr);
    }
}

TEST_F(Wall, ABuildOfOtherSizesMakesItsOwnArray) {
    WallCreator* wall = Built(2, 2, 1);
    wall->wall_X_Length = 4;
    wall->wall_Y_Height = 3;
    wall->BuildWall();
    // The first build's 2*2*1 = 4 bricks stay as children beside the 4*3*1 = 12 new ones.
    EXPECT_EQ(wall->transform()->childCount(), 4 + 12);
    // This place lies outside the first 2x2x1 build, so the lookup must follow the newer sizes.
    EXPECT_NE(wall->Brick(3, 2, 0), nullptr);
    // The joint count adds up over builds: 5 from the first and 9 + 8 + 6 = 23 from the second
    // make 28.
    EXPECT_EQ(wall->jointsMade(), (1 * 2 + 2 * 1 + 1 * 1) + (3 * 3 + 4 * 2 + 3 * 2));
}

TEST_F(Wall, TheDefaultWallStandsOnTheGround) {
    SceneObject* ground = f.scene().CreateObject("Ground");
    // The ground's top is at -0.6 + 0.5 = -0.1, exactly the underside of the lowest bricks, which
    // are 0.2 high around y = 0. The wall starts in contact and does not drop onto it.
    ground->transform()->setPosition(Vector3(0, -0.6f, 0));
    ground->AddComponent<Engine::BoxCollider>()->setSize(Vector3(20, 1, 20));
    WallCreator* wall = Built(10, 8, 1);
    f.RunPhysicsSteps(150);
    EXPECT_EQ(wall->jointsMade(), 205);
    // Unbroken joints alone would not notice a wall that toppled in one piece, so the height is
    // checked too: layer 7 is built at 7 * 0.2 = 1.4.
    EXPECT_EQ(wall->jointsBroken(), 0);
    // Still standing: the top corner brick is about where it was built.
    EXPECT_GT(wall->Brick(9, 7, 0)->transform()->position().y, 1.3f);
}

}  // namespace
