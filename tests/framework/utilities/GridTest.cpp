/*
 * Checks a row-major grid that maps between (x, y) and one flattened index, builds five-cell
 * crosses around a position and stores content per cell. The flattened index is what counts:
 * position equality, hashing, cross equality and content access go by it, so x and y may disagree
 * with it. Computing positions does no bounds check and wraps at 32 bits; content reads outside
 * the grid give empty content, while writes there throw. The last part fixes which content types
 * can be empty at all: pointer-like ones can, and plain values cannot.
 */
#include "framework/utilities/Grid.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace {

using Strova::Grid;
using Strova::GridContent;
using Strova::GridCross;
using Strova::GridPosition;
using Strova::IGrid;

// Compares the three fields one by one, because == on positions looks at the flattened index alone
// and would miss a wrong x or y.
void ExpectPosition(const GridPosition& p, int x, int y, int flat) {
    EXPECT_EQ(p.x(), x) << p;
    EXPECT_EQ(p.y(), y) << p;
    EXPECT_EQ(p.flattedPosition(), flat) << p;
}

struct FlatCase {
    int flat;
    int x, y;
};

// Truncating division: remainders keep the sign of the index. No bounds checks.
TEST(GridTest, FlattenedIndexToPositionIn4x3) {
    // With 4 columns, x is flat % 4 and y is flat / 4. So 7 gives (3, 1), and -5 gives (-1, -1)
    // since both operations round toward zero.
    const FlatCase cases[] = {
        {7, 3, 1}, {0, 0, 0}, {11, 3, 2}, {12, 0, 3}, {-1, -1, 0}, {-4, 0, -1}, {-5, -1, -1}, {INT_MIN, 0, INT_MIN / 4},
    };
    const Grid<> plain(4, 3);
    const Grid<std::string> withContent(4, 3);
    // Goes through the IGrid base so that the grid without content and the one with content must
    // give the same answers.
    for (const IGrid* grid : {static_cast<const IGrid*>(&plain), static_cast<const IGrid*>(&withContent)}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.flat);
            ExpectPosition(grid->GetPosition(c.flat), c.x, c.y, c.flat);
        }
    }
}

TEST(GridTest, CoordinatesToPositionIn4x3) {
    // The index is y * 4 + x, so (2, 3) gives 14 although row 3 does not exist. For (0, INT_MAX)
    // the product is 2^33 - 4, which wraps to -4; for (INT_MAX, 1) the sum INT_MAX + 4 wraps to
    // INT_MIN + 3.
    const struct {
        int x, y;
        int flat;
    } cases[] = {
        {3, 1, 7}, {-1, 0, -1}, {0, -1, -4}, {5, 0, 5}, {2, 3, 14},
        // Index arithmetic wraps at 32 bits rather than overflowing.
        {0, INT_MAX, -4}, {INT_MAX, 1, INT_MIN + 3},
    };
    const Grid<> grid(4, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        ExpectPosition(grid.GetPosition(c.x, c.y), c.x, c.y, c.flat);
    }
}

TEST(GridTest, PositionTextNamesAllThreeFields) {
    EXPECT_EQ(Grid<>(4, 3).GetPosition(3, 1).ToString(), "Grid Position X: 3, Y: 1, Flatted: 7");
    EXPECT_EQ(GridPosition(-1, 0, -1).ToString(), "Grid Position X: -1, Y: 0, Flatted: -1");
}

TEST(GridTest, PositionsEqualByFlattenedIndexButRecordEqualityNeedsAllFields) {
    // a and sameCell share index 7 but differ in x and y; a and other share x and y but differ in
    // index.
    const GridPosition a(3, 1, 7);
    const GridPosition sameCell(9, 9, 7);
    const GridPosition other(3, 1, 8);

    EXPECT_TRUE(a == sameCell);
    EXPECT_FALSE(a != sameCell);
    EXPECT_TRUE(a.Equals(sameCell));
    // The std::any overload is the strict one: the held value must be a GridPosition and all three
    // fields must match. An int equal to the index, or an empty any, is not equal.
    EXPECT_FALSE(a.Equals(std::any(sameCell)));
    EXPECT_TRUE(a.Equals(std::any(GridPosition(3, 1, 7))));
    EXPECT_FALSE(a.Equals(std::any(7)));
    EXPECT_FALSE(a.Equals(std::any()));

    EXPECT_TRUE(a != other);
    EXPECT_FALSE(a.Equals(other));

    EXPECT_EQ(a.GetHashCode(), 7);
    EXPECT_EQ(GridPosition(0, 0, -3).GetHashCode(), -3);
    // Hashing agrees with ==, so sets keep one entry per cell.
    const std::unordered_set<GridPosition> cells{a, sameCell, other};
    // Three positions go in with indices 7, 7 and 8, so two remain.
    EXPECT_EQ(cells.size(), 2u);
}

// Up means y + 1 and down means y - 1. Neighbours outside the grid are still returned, as with
// down at (0, -1) and index -4, so a caller must do its own bounds check.
TEST(GridTest, CrossOfCornerIsNotClipped) {
    const GridCross cross = Grid<>(4, 3).GetCross(GridPosition(0, 0, 0));
    ExpectPosition(cross.center(), 0, 0, 0);
    ExpectPosition(cross.up(), 0, 1, 4);
    ExpectPosition(cross.right(), 1, 0, 1);
    ExpectPosition(cross.down(), 0, -1, -4);
    ExpectPosition(cross.left(), -1, 0, -1);
}

TEST(GridTest, CrossKeepsCenterAsGivenAndRecomputesNeighbours) {
    // In this grid (0, 2) would have index 8; the 99 shows that the centre is passed through while
    // neighbours are computed from x and y, as in up = 3 * 4 + 0 = 12.
    const GridCross cross = Grid<>(4, 3).GetCross(GridPosition(0, 2, 99));
    ExpectPosition(cross.center(), 0, 2, 99);
    ExpectPosition(cross.up(), 0, 3, 12);
    ExpectPosition(cross.right(), 1, 2, 9);
    ExpectPosition(cross.down(), 0, 1, 4);
    // Column 0's left neighbour shares the index of the last cell of the row below.
    ExpectPosition(cross.left(), -1, 2, 7);
}

TEST(GridTest, CrossAtIntLimitsWraps) {
    // With one column the index is y + x. To the right, INT_MAX + 1 wraps to INT_MIN, and INT_MIN
    // + INT_MIN wraps to 0. Below, INT_MIN - 1 wraps to INT_MAX, and the sum 2^32 - 2 wraps to -2.
    const GridCross cross = Grid<>(1, 1).GetCross(GridPosition(INT_MAX, INT_MIN, 0));
    ExpectPosition(cross.right(), INT_MIN, INT_MIN, 0);
    ExpectPosition(cross.down(), INT_MAX, INT_MAX, -2);
}

TEST(GridTest, CrossIndexerAndOutOfRangeIndicesGiveCenter) {
    const GridCross cross = Grid<>(4, 3).GetCross(GridPosition(1, 1, 5));
    EXPECT_EQ(cross.Count(), 5);
    const struct {
        int index;
        // The order is centre, up, right, down, left. Any other index, negative or too large,
        // falls back to the centre's 5 instead of throwing.
        int flat;
    } cases[] = {{0, 5}, {1, 9}, {2, 6}, {3, 1}, {4, 4}, {5, 5}, {7, 5}, {-1, 5}, {INT_MIN, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(cross[c.index].flattedPosition(), c.flat);
    }
}

TEST(GridTest, CrossEqualityComparesFlattenedIndicesOnly) {
    const Grid<> grid(4, 3);
    const GridCross a = grid.GetCross(GridPosition(1, 1, 5));
    // Centre and up have other coordinates but keep the indices 5 and 9, so the two crosses still
    // count as equal.
    const GridCross shifted(GridPosition(50, 0, 5), GridPosition(0, 50, 9), a.right(), a.down(), a.left());
    EXPECT_TRUE(a.Equals(shifted));
    // Same cell, different neighbourhood: the grid's own cross of (1, 1, 5) vs a 5-column one.
    EXPECT_FALSE(a.Equals(Grid<>(5, 3).GetCross(GridPosition(1, 1, 5))));
    // One differing index is enough: left is 3 here where the grid's own cross has 4.
    const GridCross leftDiffers(a.center(), a.up(), a.right(), a.down(), GridPosition(0, 1, 3));
    EXPECT_FALSE(a.Equals(leftDiffers));
}

// Columns must be at least 1, since the index is divided by them, and rows must not be negative.
// The cell count must also fit an int: 65536 * 65536 is 2^32, which would wrap to 0 in 32 bits.
TEST(GridTest, RefusesSizesThatCannotBeAddressed) {
    EXPECT_THROW(Grid<>(0, 3), std::out_of_range);
    EXPECT_THROW(Grid<>(-2, 3), std::out_of_range);
    EXPECT_THROW(Grid<>(4, -1), std::out_of_range);
    EXPECT_THROW(Grid<int>(0, 3), std::out_of_range);
    // More cells than an int index reaches: refused before allocating.
    EXPECT_THROW(Grid<char>(65536, 65536), std::out_of_range);
    // Zero rows is a valid grid with no cells.
    EXPECT_NO_THROW(Grid<int>(4, 0));
}

// A grid of pointers with two filled cells, read through every overload.
class GridContentTest : public testing::Test {
protected:
    // Fills the two ends of the valid index range, 0 and 2 * 4 + 3 = 11, so that the tests can
    // probe just past each.
    void SetUp() override {
        grid.SetContent(grid.GetPosition(0), first);
        grid.SetContent(grid.GetPosition(3, 2), last);
    }
    std::shared_ptr<int> first = std::make_shared<int>(1);
    std::shared_ptr<int> last = std::make_shared<int>(2);
    Grid<std::shared_ptr<int>> grid{4, 3};
};

TEST_F(GridContentTest, ReadsByFlattenedIndexWithEmptyOutside) {
    EXPECT_EQ(grid.Columns(), 4);
    EXPECT_EQ(grid.Rows(), 3);
    const struct {
        int flat;
        const std::shared_ptr<int>* expected;  // nullptr: no content
    } cases[] = {{0, &first}, {11, &last}, {5, nullptr}, {-1, nullptr}, {12, nullptr}, {INT_MIN, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flat);
        const auto content = grid.GetContent(c.flat);
        EXPECT_EQ(content.HasContent(), c.expected != nullptr);
        EXPECT_EQ(content.Content(), c.expected ? *c.expected : nullptr);
    }
    EXPECT_EQ(grid.GetContent(3, 2).Content(), last);
    // Here 2 * 4 + 4 is 12, one past the last cell.
    EXPECT_FALSE(grid.GetContent(4, 2).HasContent());
    // Only the flattened index counts, whatever x and y say.
    EXPECT_EQ(grid.GetContent(GridPosition(-8, 40, 11)).Content(), last);
    EXPECT_FALSE(grid.GetContent(GridPosition(3, 2, 12)).HasContent());
}

TEST_F(GridContentTest, WritingOutsideIsRefusedAndChangesNothing) {
    EXPECT_THROW(grid.SetContent(GridPosition(0, 0, 12), first), std::out_of_range);
    EXPECT_THROW(grid.SetContent(GridPosition(0, 0, -1), first), std::out_of_range);
    // Cells 0 and 11 were filled in SetUp; the ten between them must still be empty after the
    // refused writes.
    for (int i = 1; i < 11; ++i) EXPECT_FALSE(grid.GetContent(i).HasContent()) << i;
    // Storing a null pointer is allowed and is how a cell is emptied again.
    grid.SetContent(GridPosition(0, 0, 0), nullptr);
    EXPECT_FALSE(grid.GetContent(0).HasContent());
}

TEST(GridTest, ValueContentIsAlwaysPresentEvenWhenDefault) {
    const Grid<int> ints(2, 2);
    EXPECT_TRUE(ints.GetContent(0).HasContent());
    EXPECT_TRUE(ints.GetContent(-1).HasContent());  // Empty holds 0, still a value
    EXPECT_EQ(ints.GetContent(-1).Content(), 0);
    Grid<bool> flags(2, 1);
    flags.SetContent(flags.GetPosition(1), true);
    EXPECT_TRUE(flags.GetContent(1).Content());
    EXPECT_TRUE(flags.GetContent(0).HasContent());
}

// Stand-ins for engine references: one with an explicit bool test, one that
// only compares to nullptr.
struct BoolTested {
    const int* target = nullptr;
    // Being explicit, this does not convert silently to bool or int, so detection has to ask for
    // the conversion directly.
    explicit operator bool() const { return target != nullptr; }
};
struct NullCompared {
    const int* target = nullptr;
    // The only null test this type offers, so content detection must also accept a type that has
    // no bool conversion.
    friend bool operator==(const NullCompared& r, std::nullptr_t) { return r.target == nullptr; }
};
struct Plain {
    int value = 0;
};
enum class Colour { None, Red };

static_assert(Strova::IsPointerLike<int*>);
static_assert(Strova::IsPointerLike<std::unique_ptr<int>>);
static_assert(Strova::IsPointerLike<std::optional<int>>);
static_assert(Strova::IsPointerLike<BoolTested>);
static_assert(Strova::IsPointerLike<NullCompared>);
// Values, including ones that merely convert nullptr into themselves.
static_assert(!Strova::IsPointerLike<int>);
// bool can be tested like a pointer, yet false is a real value; if it counted as pointer-like, a
// cell holding false would look empty.
static_assert(!Strova::IsPointerLike<bool>);
static_assert(!Strova::IsPointerLike<Colour>);
static_assert(!Strova::IsPointerLike<Plain>);
static_assert(!Strova::IsPointerLike<std::string>);
static_assert(!Strova::IsPointerLike<std::string_view>);

template <class T>
bool Has(T value) {
    // The move lets move-only types such as unique_ptr go through this helper.
    return GridContent<T>(std::move(value)).HasContent();
}

TEST(GridTest, HasContentMeansHoldsAnObject) {
    const int target = 3;
    EXPECT_TRUE(Has<const int*>(&target));
    EXPECT_FALSE(Has<const int*>(nullptr));
    EXPECT_FALSE(GridContent<const int*>::Empty().HasContent());
    EXPECT_TRUE(Has(std::make_unique<int>(1)));
    EXPECT_FALSE(Has(std::unique_ptr<int>()));
    // What matters is whether the optional is engaged, not the value inside: a held 0 is still
    // content.
    EXPECT_TRUE(Has(std::optional<int>(0)));
    EXPECT_FALSE(GridContent<std::optional<int>>::Empty().HasContent());
    EXPECT_TRUE(Has(std::function<void()>([] {})));
    EXPECT_FALSE(Has(std::function<void()>()));
    EXPECT_TRUE(Has(BoolTested{&target}));
    EXPECT_FALSE(GridContent<BoolTested>::Empty().HasContent());
    EXPECT_TRUE(Has(NullCompared{&target}));
    EXPECT_FALSE(GridContent<NullCompared>::Empty().HasContent());

    // For value types, Empty() holds a default value, so HasContent cannot tell an outside read
    // from a stored default.
    EXPECT_TRUE(GridContent<int>::Empty().HasContent());
    EXPECT_TRUE(GridContent<Colour>::Empty().HasContent());
    EXPECT_TRUE(GridContent<Plain>::Empty().HasContent());
    EXPECT_TRUE(GridContent<std::string>::Empty().HasContent());
    EXPECT_TRUE(GridContent<std::string_view>::Empty().HasContent());
}

}  // namespace
