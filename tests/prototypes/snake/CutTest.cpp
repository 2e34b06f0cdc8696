// Gates and obstacles cut the snake: pieces from the cut one on fly off under
// physics; a wrong-colour head ends the run; the tip only opens a gate.
#include <gtest/gtest.h>

#include "tests/prototypes/snake/SnakeRig.h"

namespace SnakeTesting {
namespace {

using Engine::Color;
using Engine::Vector3;
using Mirelle::MRColorAssetSO;
using Mirelle::MRColorGate;
using Mirelle::MRTailPiece;

// Registered on a gate's _onActive, so the count is of openings, not of cuts. The two can differ:
// the tip opens a gate without a cut.
struct GateProbe {
    int opened = 0;
    void Opened() { ++opened; }
};

// A gate whose box (0.4 wide unless given) sits on the given point.
MRColorGate* MakeGate(SnakeRig& rig, GateProbe& probe, MRColorAssetSO* color, const Vector3& at,
                      const Vector3& size = {0.4f, 0.4f, 0.4f}) {
    Engine::SceneObject* o = rig.f.scene().CreateObject("Gate");
    o->transform()->setPosition(at);
    auto* gate = o->AddComponent<MRColorGate>();
    gate->_color = color;
    // MakePiece and the rig's template put the head, tip and pieces on this same layer; with
    // another mask the gate would not find them.
    gate->_tailMask = Engine::LayerMask::Of(kTailLayer);
    gate->_size = size;
    gate->_startCastPoint = o->transform();
    gate->_onActive.AddListener(&probe, &GateProbe::Opened);
    return gate;
}

// The rig puts the head at z 0, pieces 0 to 2 at -0.5, -1.0 and -1.5, and the tip at -2.0, each a
// sphere of radius 0.25. A default box centred on one piece reaches 0.2 along z, while the
// neighbour's sphere starts 0.25 away, so such a gate touches just that piece. The tests below
// rely on this spacing.
class SnakeCut : public ::testing::Test {
protected:
    MRColorGate* GateAt(MRColorAssetSO* color, const Vector3& at, const Vector3& size = {0.4f, 0.4f, 0.4f}) {
        return MakeGate(rig, probe, color, at, size);
    }
public:
    // A piece in the tail has no RigidBody, so a moving non-kinematic one marks a cut piece. The
    // upward speed is read at the moment of the call, so ask soon after the cut. Public because
    // SnakeCutAt is a plain TEST outside this fixture.
    static bool FliesOff(const MRTailPiece* p) {
        auto* body = p->sceneObject()->GetComponent<Engine::RigidBody>();
        return body && !body->isKinematic() && body->velocity().y > 0;
    }

protected:
    SnakeRig rig{3};
    MRColorAssetSO* A = rig.NewColor("A", Color(1, 0, 0, 1));
    MRColorAssetSO* B = rig.NewColor("B", Color(0, 1, 0, 1));
    MRColorAssetSO* C = rig.NewColor("C", Color(0, 0, 1, 1));
    GateProbe probe;
};

// With k = 1, piece 0 counts as C while pieces 1 and 2 stay A. The gate of colour C stands on
// piece 1, so 1 and 2 fly off, the tail keeps one piece, and the tip and piece 0 show pure C. With
// k = 0 the whole tail goes, yet the run continues because the head was not cut.
TEST(SnakeCutAt, AGateCutsAtTheFirstPieceOfAnotherColourAndReTintsTheNewEnd) {
    for (int k : {0, 1, 2}) {
        SCOPED_TRACE(k);
        SnakeRig r{3};
        MRColorAssetSO* A = r.NewColor("A", Color(1, 0, 0, 1));
        MRColorAssetSO* C = r.NewColor("C", Color(0, 0, 1, 1));
        r.PaintAll(A);
        r.head->Tint(C);
        for (int i = 0; i < k; ++i) r.Piece(static_cast<size_t>(i))->Blend(C);  // count as C, show a mix
        // Collected before the cut, since the pieces can't be reached through Tail() afterwards.
        std::vector<MRTailPiece*> cut;
        for (size_t i = static_cast<size_t>(k); i < 3; ++i) cut.push_back(r.Piece(i));
        GateProbe opened;
        MRColorGate* gate = MakeGate(r, opened, C, r.Piece(static_cast<size_t>(k))->transform()->position());

        r.f.RunPhysicsSteps(2);
        EXPECT_EQ(opened.opened, 1);
        EXPECT_FALSE(gate->enabled());
        ASSERT_EQ(r.snake->Tail().size(), static_cast<size_t>(k));
        EXPECT_TRUE(r.snake->enabled());
        EXPECT_EQ(r.headCuts, 0);
        EXPECT_EQ(r.tip->Color(), C);
        EXPECT_EQ(SnakeRig::Shown(r.tip), C->Color());
        if (k >= 1) {
            EXPECT_EQ(SnakeRig::Shown(r.Piece(static_cast<size_t>(k - 1))), C->Color()) << "the mix turns pure";
        }
        for (MRTailPiece* p : cut) EXPECT_TRUE(SnakeCut::FliesOff(p)) << p->sceneObject()->name();
        for (int i = 0; i < k; ++i)
            EXPECT_EQ(r.Piece(static_cast<size_t>(i))->sceneObject()->GetComponent<Engine::RigidBody>(), nullptr);
    }
}

TEST_F(SnakeCut, AWrongColourHeadIsCutWholeAndEndsTheRunButTheTipStillFollows) {
    rig.PaintAll(A);
    std::vector<MRTailPiece*> all{rig.Piece(0), rig.Piece(1), rig.Piece(2)};
    // The box holds the head and piece 0: both activate the gate in one frame.
    GateAt(B, {0, 0.5f, -0.25f}, {0.4f, 0.4f, 0.7f});
    // The box spans z -0.6 to 0.1, and piece 1's sphere starts at -0.75, so piece 1 takes no part
    // in opening the gate.
    rig.f.RunPhysicsSteps(2);
    EXPECT_EQ(probe.opened, 2);
    // Piece 0 also activates the gate, but the head's cut is reported just once.
    EXPECT_EQ(rig.headCuts, 1);
    EXPECT_FALSE(rig.snake->enabled());
    EXPECT_TRUE(rig.snake->Tail().empty());
    for (MRTailPiece* p : all) EXPECT_TRUE(FliesOff(p)) << p->sceneObject()->name();

    // The tail is empty, so the tip's leader is now the head. It still closes up to 0.5 although
    // the snake is disabled, because MRTailMovement is a separate component.
    rig.player->transform()->setPosition({3, 0.5f, 0});
    rig.f.RunPhysicsSteps(60);
    EXPECT_NEAR(Vector3::Distance(rig.tip->transform()->position(), {3, 0.5f, 0}), 0.5f, 1e-3f);
}

// The tip is not an element of Tail(), so a wrong colour there has nothing to cut.
TEST_F(SnakeCut, TheTipOfAnotherColourOpensTheGateWithoutACut) {
    rig.PaintAll(A);
    MRColorGate* gate = GateAt(C, rig.tip->transform()->position());
    rig.f.RunPhysicsSteps(3);
    EXPECT_EQ(probe.opened, 1);
    EXPECT_FALSE(gate->enabled());
    EXPECT_EQ(rig.snake->Tail().size(), 3u);
    EXPECT_EQ(rig.tip->Color(), A);
    // Re-enabled, the gate acts again (once more).
    gate->setEnabled(true);
    // The tip still stands in the box, yet three steps add one opening, because the gate disables
    // itself when it opens.
    rig.f.RunPhysicsSteps(3);
    EXPECT_EQ(probe.opened, 2);
}

TEST_F(SnakeCut, AGateOfTheSnakesColourStaysShut) {
    rig.PaintAll(A);
    // Reaches from z -2.75 to 1.25, so the head, all pieces and the tip are inside at once and
    // each must match.
    MRColorGate* gate = GateAt(A, {0, 0.5f, -0.75f}, {1, 1, 4});
    rig.f.RunPhysicsSteps(3);
    EXPECT_EQ(probe.opened, 0);
    EXPECT_TRUE(gate->enabled());
    EXPECT_EQ(rig.snake->Tail().size(), 3u);
}

// Nothing is painted, so the touched piece's null colour is compared with A and differs. Piece 1
// and what follows are cut, leaving piece 0.
TEST_F(SnakeCut, AnUncolouredPieceCountsAsAnotherColour) {
    GateAt(A, rig.Piece(1)->transform()->position());
    rig.f.RunPhysicsSteps(2);
    EXPECT_EQ(probe.opened, 1);
    EXPECT_EQ(rig.snake->Tail().size(), 1u);
    EXPECT_EQ(rig.tip->Color(), nullptr) << "a head without colour re-tints nothing";
}

TEST_F(SnakeCut, AnObstacleCutsAtThePieceThatTouchesIt) {
    rig.PaintAll(A);
    // Dynamic with all motion frozen: a collider moved by its transform only
    // makes contacts with such a body.
    Engine::SceneObject* o = rig.f.scene().CreateObject("Obstacle");
    // The near face is 0.15 from the piece's centre, inside its radius of 0.25. Along z the box is
    // 0.1 deep each way and stays clear of both neighbours.
    o->transform()->setPosition(rig.Piece(1)->transform()->position() + Vector3(0.4f, 0, 0));
    o->AddComponent<Engine::BoxCollider>()->setSize({0.5f, 1, 0.2f});
    auto* body = o->AddComponent<Engine::RigidBody>();
    body->setUseGravity(false);
    // This body never moves and could otherwise fall asleep; the contact needs it awake.
    body->setSleepThreshold(0);
    body->setConstraints(Engine::RigidBodyConstraints::FreezeAll);
    o->AddComponent<Mirelle::MRObstable>();
    MRTailPiece* hit = rig.Piece(1);
    rig.f.RunPhysicsSteps(3);
    ASSERT_EQ(rig.snake->Tail().size(), 1u);
    EXPECT_NE(hit->sceneObject()->GetComponent<Engine::RigidBody>(), nullptr);
    EXPECT_EQ(rig.headCuts, 0);
}

TEST_F(SnakeCut, CutsOfPiecesNotInTheTailAreIgnored) {
    rig.PaintAll(A);
    // OnCut and OnCollide are called on the class, not on an instance, so a second snake is needed
    // to show that each one filters by its own tail.
    const SnakeParts other = rig.AddSnake({5, 0.5f, 0}, 2);
    rig.f.RunFrame();
    ASSERT_EQ(other.snake->Tail().size(), 2u);
    MRColorGate::OnCut.Invoke(other.snake->Tail()[0].Get());  // both snakes hear it; only the owner acts
    EXPECT_EQ(rig.snake->Tail().size(), 3u);
    EXPECT_EQ(other.snake->Tail().size(), 0u);
    // A tip belongs to no Tail(), so neither event may cut anything, whichever snake the tip is
    // from.
    MRColorGate::OnCut.Invoke(rig.tip);
    Mirelle::MRObstable::OnCollide.Invoke(other.tip);
    EXPECT_EQ(rig.snake->Tail().size(), 3u);
    EXPECT_EQ(rig.tip->Color(), A);
}

}  // namespace
}  // namespace SnakeTesting
