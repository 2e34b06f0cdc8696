// How pickups colour the snake: the first colour paints everything, a new
// colour reaches one piece further per pickup, mixes count as the new colour.
#include <gtest/gtest.h>

#include "tests/prototypes/snake/SnakeRig.h"

namespace SnakeTesting {
namespace {

using Engine::Color;
using Mirelle::MRColorAssetSO;

// Works out the expected blend channel by channel, alpha included: t = 0 gives from and t = 1
// gives to.
Color Mix(const Color& from, const Color& to, float t) {
    return Color(from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                 from.a + (to.a - from.a) * t);
}

// A piece has two colours to check: the asset it counts as, from Color(), and what is displayed,
// from Shown(). The rig is declared first because the colour assets are made through it. C is half
// transparent, so mixes with it also test alpha.
class SnakeColor : public ::testing::Test {
protected:
    SnakeRig rig{3};
    MRColorAssetSO* A = rig.NewColor("A", Color(1, 0, 0, 1));
    MRColorAssetSO* C = rig.NewColor("C", Color(0, 0, 1, 0.5f));
};

TEST_F(SnakeColor, TheFirstColourPaintsHeadEveryPieceAndTheTip) {
    ASSERT_EQ(rig.snake->Tail().size(), 3u);
    rig.snake->Tint(A);
    std::vector<const Mirelle::MRTailPiece*> all{rig.head, rig.Piece(0), rig.Piece(1), rig.Piece(2), rig.tip};
    for (const auto* p : all) {
        EXPECT_EQ(p->Color(), A) << p->sceneObject()->name();
        EXPECT_EQ(SnakeRig::Shown(p), Color(1, 0, 0, 1)) << p->sceneObject()->name();
    }
}

TEST_F(SnakeColor, ANewColourAdvancesOnePiecePerPickupAsAMixThatCountsAsIt) {
    rig.PaintAll(A);
    // Three quarters of the new colour: from A's (1, 0, 0, 1) to C's (0, 0, 1, 0.5) this is (0.25,
    // 0, 0.75, 0.625).
    const Color mix = Mix(A->Color(), C->Color(), 0.75f);

    // The head turns pure at once, the first piece shows the mix but already counts as C, and the
    // pieces behind it keep A.
    rig.snake->Tint(C);
    EXPECT_EQ(rig.head->Color(), C);
    EXPECT_EQ(SnakeRig::Shown(rig.head), C->Color());
    EXPECT_EQ(rig.Piece(0)->Color(), C);
    EXPECT_EQ(SnakeRig::Shown(rig.Piece(0)), mix);
    EXPECT_EQ(rig.Piece(1)->Color(), A);
    EXPECT_EQ(SnakeRig::Shown(rig.Piece(1)), A->Color());

    rig.snake->Tint(C);
    EXPECT_EQ(SnakeRig::Shown(rig.Piece(0)), C->Color()) << "a piece already counting as C shows pure C";
    EXPECT_EQ(rig.Piece(1)->Color(), C);
    EXPECT_EQ(SnakeRig::Shown(rig.Piece(1)), mix);
    EXPECT_EQ(rig.Piece(2)->Color(), A);
    EXPECT_EQ(rig.tip->Color(), A);

    // The third reaches the last piece: the tip is blended along with it.
    rig.snake->Tint(C);
    EXPECT_EQ(SnakeRig::Shown(rig.Piece(2)), mix);
    EXPECT_EQ(rig.tip->Color(), C);
    EXPECT_EQ(SnakeRig::Shown(rig.tip), mix);

    // The fourth finds every piece C: the tip takes the last piece's colour, pure.
    rig.snake->Tint(C);
    EXPECT_EQ(SnakeRig::Shown(rig.Piece(2)), C->Color());
    EXPECT_EQ(SnakeRig::Shown(rig.tip), C->Color());
}

TEST_F(SnakeColor, BlendMixesFromTheAssetColourNotTheShownMixAndClampsTheFactor) {
    MRColorAssetSO* B = rig.NewColor("B", Color(0, 1, 0, 1));
    Mirelle::MRTailPiece* p = rig.Piece(0);
    p->Tint(A);
    p->Blend(C);  // shows a mix, counts as C
    // With the factor held to 1 the blend ends at pure B; an unclamped 3 would overshoot it.
    p->_blendFactor = 3;  // clamped to 1
    p->Blend(B);
    EXPECT_EQ(SnakeRig::Shown(p), B->Color());
    p->_blendFactor = 0.5f;
    p->Tint(A);
    p->Blend(C);
    p->Blend(B);
    // Halfway from C's own colour to B is (0, 0.5, 0.5, 0.75). Starting from the displayed mix of
    // A and C would leave some red in it.
    EXPECT_EQ(SnakeRig::Shown(p), Mix(C->Color(), B->Color(), 0.5f));
    EXPECT_EQ(p->Color(), B);
}

TEST_F(SnakeColor, TheSameColourAgainChangesOnlyTheTip) {
    MRColorAssetSO* B = rig.NewColor("B", Color(0, 1, 0, 1));
    rig.PaintAll(A);
    // The tip is given another colour first, so that the change back to A can be seen while the
    // pieces have nothing to change.
    rig.tip->Tint(B);
    rig.snake->Tint(A);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(SnakeRig::Shown(rig.Piece(i)), A->Color());
    EXPECT_EQ(rig.tip->Color(), A);
    EXPECT_EQ(SnakeRig::Shown(rig.tip), A->Color());
}

TEST_F(SnakeColor, ColoursAreAssetsComparedByIdentity) {
    MRColorAssetSO* twin = rig.NewColor("RedTwin", A->Color());
    rig.PaintAll(A);
    // The twin has the same channel values as A, so only a comparison of the assets themselves
    // makes it advance, and by one piece as usual.
    rig.snake->Tint(twin);
    EXPECT_EQ(rig.Piece(0)->Color(), twin) << "an equal colour value is still another colour";
    EXPECT_EQ(rig.Piece(1)->Color(), A);
}

TEST(SnakeColorEmptyTail, WithoutPiecesTheTipTakesTheColourTheWayTheNextPieceWould) {
    SnakeRig rig(0);
    auto* A = rig.NewColor("A", Color(1, 0, 0, 1));
    auto* C = rig.NewColor("C", Color(0, 0, 1, 1));
    rig.snake->Tint(A);
    // With no pieces the tip goes through a piece's stages itself: it shows the mix while counting
    // as C, and the next pickup of C makes it pure.
    rig.snake->Tint(C);
    EXPECT_EQ(rig.tip->Color(), C);
    EXPECT_EQ(SnakeRig::Shown(rig.tip), Mix(A->Color(), C->Color(), 0.75f));
    rig.snake->Tint(C);
    EXPECT_EQ(SnakeRig::Shown(rig.tip), C->Color());
}

}  // namespace
}  // namespace SnakeTesting

namespace SnakeTesting {
namespace {

TEST(SnakeColorMissing, AnEmptyColourIsAMissingReferenceAndChangesNothing) {
    SnakeRig rig(2);
    auto* A = rig.NewColor("A", Color(1, 0, 0, 1));
    rig.snake->Tint(A);
    EXPECT_THROW(rig.snake->Tint(nullptr), Engine::MissingReferenceError);
    EXPECT_THROW(rig.Piece(0)->Blend(nullptr), Engine::MissingReferenceError);
    // The head is still A after the failed call, so the missing colour is noticed before anything
    // is painted.
    EXPECT_EQ(rig.head->Color(), A);
    EXPECT_EQ(rig.Piece(0)->Color(), A);
    EXPECT_EQ(SnakeRig::Shown(rig.Piece(0)), A->Color());
    // A cut with no piece given neither throws nor shortens the tail.
    rig.snake->OnCut(nullptr);
    EXPECT_EQ(rig.snake->Tail().size(), 2u);
}

}  // namespace
}  // namespace SnakeTesting
