#include "framework/utilities/Grid.h"

#include <climits>
#include <ostream>

namespace Strova {

bool GridPosition::Equals(const std::any& obj) const {
    const auto* other = std::any_cast<GridPosition>(&obj);
    return other != nullptr && x_ == other->x_ && y_ == other->y_ && flattedPosition_ == other->flattedPosition_;
}

std::string GridPosition::ToString() const {
    return "Grid Position X: " + std::to_string(x_) + ", Y: " + std::to_string(y_) +
           ", Flatted: " + std::to_string(flattedPosition_);
}

std::ostream& operator<<(std::ostream& out, const GridPosition& position) {
    return out << position.ToString();
}

// Zero columns would divide by zero in GetPosition, negative rows would size
// the content with a negative count: refuse both up front.
Grid<void>::Grid(int columns, int rows) : columns_(columns), rows_(rows) {
    if (columns < 1) throw std::out_of_range("columns must be > 0, was " + std::to_string(columns));
    if (rows < 0) throw std::out_of_range("rows must be >= 0, was " + std::to_string(rows));
}

// Truncating division: the remainder keeps the sign of the index (-1 -> x -1, y 0).
GridPosition Grid<void>::GetPosition(int flattedPosition) const {
    return {flattedPosition % columns_, flattedPosition / columns_, flattedPosition};
}

GridPosition Grid<void>::GetPosition(int x, int y) const {
    return {x, y, detail::Flatten(x, y, columns_)};
}

// The center is kept as given; each neighbour's index comes from its own
// coordinates, so the left of column 0 lands on the last cell of the row below.
GridCross Grid<void>::GetCross(GridPosition position) const {
    const int x = position.x();
    const int y = position.y();
    return {position,
            GetPosition(x, detail::WrapAdd(y, 1)),
            GetPosition(detail::WrapAdd(x, 1), y),
            GetPosition(x, detail::WrapAdd(y, -1)),
            GetPosition(detail::WrapAdd(x, -1), y)};
}

namespace detail {

// Flattened indices are ints, so the cells must be addressable by one.
std::size_t CheckedCellCount(int columns, int rows) {
    const long long cells = static_cast<long long>(columns) * rows;
    if (cells > INT_MAX) {
        throw std::out_of_range("a grid of " + std::to_string(columns) + " x " + std::to_string(rows) +
                                " cells has more cells than an int can index");
    }
    return static_cast<std::size_t>(cells);
}

void ThrowOutsideGrid(int flattedPosition, std::size_t cellCount) {
    throw std::out_of_range("flattedPosition " + std::to_string(flattedPosition) + " is outside the grid's " +
                            std::to_string(cellCount) + " cells");
}

}  // namespace detail

}  // namespace Strova
