#pragma once
// Rectangular grids addressed by (column, row) or by one flattened index
// (x + y * Columns, row by row). Nothing here clips to the grid: callers that
// walk off an edge get out-of-grid coordinates and decide for themselves.
#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/utilities/NullTest.h"

namespace Strova {

namespace detail {

// Index arithmetic wraps like 32-bit two's complement instead of overflowing.
constexpr int WrapAdd(int a, int b) noexcept {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr int Flatten(int x, int y, int columns) noexcept {
    return static_cast<int>(static_cast<std::uint32_t>(x) +
                            static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(columns));
}

}  // namespace detail

class GridPosition {
public:
    constexpr GridPosition(int x, int y, int flattedPosition) noexcept
        : x_(x), y_(y), flattedPosition_(flattedPosition) {}

    constexpr int x() const noexcept { return x_; }
    constexpr int y() const noexcept { return y_; }
    constexpr int flattedPosition() const noexcept { return flattedPosition_; }

    // Cells are the same when their flattened indices are; x and y may disagree.
    constexpr bool Equals(const GridPosition& other) const noexcept {
        return flattedPosition_ == other.flattedPosition_;
    }
    // Value equality of the whole record: a GridPosition with all three fields equal.
    bool Equals(const std::any& obj) const;
    constexpr int GetHashCode() const noexcept { return flattedPosition_; }
    // "Grid Position X: 3, Y: 1, Flatted: 7"
    std::string ToString() const;

    friend constexpr bool operator==(const GridPosition& a, const GridPosition& b) noexcept {
        return a.Equals(b);
    }

private:
    int x_;
    int y_;
    int flattedPosition_;
};

std::ostream& operator<<(std::ostream& out, const GridPosition& position);

// A cell and its four orthogonal neighbours.
class GridCross {
public:
    constexpr GridCross(GridPosition center, GridPosition up, GridPosition right, GridPosition down,
                        GridPosition left) noexcept
        : center_(center), up_(up), right_(right), down_(down), left_(left) {}

    constexpr const GridPosition& center() const noexcept { return center_; }
    constexpr const GridPosition& up() const noexcept { return up_; }
    constexpr const GridPosition& right() const noexcept { return right_; }
    constexpr const GridPosition& down() const noexcept { return down_; }
    constexpr const GridPosition& left() const noexcept { return left_; }

    constexpr int Count() const noexcept { return 5; }

    // 0 center, 1 up, 2 right, 3 down, 4 left; any other index is the center.
    constexpr const GridPosition& operator[](int index) const noexcept {
        switch (index) {
            case 1: return up_;
            case 2: return right_;
            case 3: return down_;
            case 4: return left_;
            default: return center_;
        }
    }

    constexpr bool Equals(const GridCross& other) const noexcept {
        return center_.Equals(other.center_) && up_.Equals(other.up_) && right_.Equals(other.right_) &&
               down_.Equals(other.down_) && left_.Equals(other.left_);
    }

private:
    GridPosition center_;
    GridPosition up_;
    GridPosition right_;
    GridPosition down_;
    GridPosition left_;
};

template <class TContent>
class GridContent {
public:
    explicit GridContent(TContent content) : content_(std::move(content)) {}

    const TContent& Content() const noexcept { return content_; }

    // Holds an object: non-null for pointer-like contents, always for values.
    bool HasContent() const {
        return detail::HoldsObject(content_);
    }

    // The default content (no object). A function-local static, so it is
    // safe to use from other static initialisers.
    static const GridContent& Empty() {
        static const GridContent empty{TContent{}};
        return empty;
    }

private:
    TContent content_;
};

class IGrid {
public:
    virtual ~IGrid() = default;
    virtual GridPosition GetPosition(int flattedPosition) const = 0;
    virtual GridPosition GetPosition(int x, int y) const = 0;
    virtual GridCross GetCross(GridPosition position) const = 0;
};

// Grid<> addresses cells only; Grid<TContent> also keeps one value per cell.
template <class TContent = void>
class Grid;

template <>
class Grid<void> final : public IGrid {
public:
    // Throws std::out_of_range unless columns > 0 and rows >= 0.
    Grid(int columns, int rows);

    int Columns() const noexcept { return columns_; }
    int Rows() const noexcept { return rows_; }

    GridPosition GetPosition(int flattedPosition) const override;
    GridPosition GetPosition(int x, int y) const override;
    GridCross GetCross(GridPosition position) const override;

private:
    int columns_;
    int rows_;
};

Grid(int, int) -> Grid<void>;

namespace detail {
std::size_t CheckedCellCount(int columns, int rows);
[[noreturn]] void ThrowOutsideGrid(int flattedPosition, std::size_t cellCount);
}  // namespace detail

template <class TContent>
class Grid final : public IGrid {
public:
    // Every cell starts with the default value.
    Grid(int columns, int rows) : _grid(columns, rows), _content(detail::CheckedCellCount(columns, rows)) {}

    int Columns() const noexcept { return _grid.Columns(); }
    int Rows() const noexcept { return _grid.Rows(); }

    GridPosition GetPosition(int flattedPosition) const override { return _grid.GetPosition(flattedPosition); }
    GridPosition GetPosition(int x, int y) const override { return _grid.GetPosition(x, y); }
    GridCross GetCross(GridPosition position) const override { return _grid.GetCross(position); }

    // Only the flattened index is looked at; outside the grid gives Empty().
    GridContent<TContent> GetContent(GridPosition position) const {
        if (!Inside(position.flattedPosition())) return GridContent<TContent>::Empty();
        return GridContent<TContent>(_content[static_cast<std::size_t>(position.flattedPosition())]);
    }
    GridContent<TContent> GetContent(int x, int y) const { return GetContent(GetPosition(x, y)); }
    GridContent<TContent> GetContent(int flattedPosition) const { return GetContent(GetPosition(flattedPosition)); }

    // Stores content in the cell of the position's flattened index; throws
    // std::out_of_range outside the grid rather than dropping the value.
    void SetContent(GridPosition position, TContent content) {
        if (!Inside(position.flattedPosition())) detail::ThrowOutsideGrid(position.flattedPosition(), _content.size());
        _content[static_cast<std::size_t>(position.flattedPosition())] = std::move(content);
    }

private:
    bool Inside(int flattedPosition) const noexcept {
        return flattedPosition >= 0 && static_cast<std::size_t>(flattedPosition) < _content.size();
    }

    Grid<> _grid;
    std::vector<TContent> _content;
};

}  // namespace Strova

template <>
struct std::hash<Strova::GridPosition> {
    std::size_t operator()(const Strova::GridPosition& position) const noexcept {
        return std::hash<int>{}(position.GetHashCode());
    }
};
