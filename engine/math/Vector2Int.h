/*
 * Integer vectors for cells and offsets on a 2D or 3D grid, with hash support so that they can be
 * keys in unordered containers. Arithmetic stays in int and follows int overflow rules, while
 * lengths and distances come back as float. Conversion to the float vectors is implicit, but the
 * way back goes through FloorToInt, CeilToInt or RoundToInt, so the caller has to choose a
 * rounding rule.
 */
#pragma once
// Integer grid vectors: exact equality, hashable, widen to float vectors.
#include <cstddef>
#include <functional>
#include <iosfwd>

#include "engine/math/Vector3.h"

namespace Engine {

struct Vector2Int {
    int x, y;

    constexpr Vector2Int() : x(0), y(0) {}
    constexpr Vector2Int(int x, int y) : x(x), y(y) {}
    // Implicit, so a grid vector can be passed where a Vector2 is expected. A float holds integers
    // exactly only up to 2^24 (16777216); larger components may be rounded.
    constexpr operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }
    // The grid's x and y stay x and y, and z becomes 0.
    constexpr operator Vector3() const { return {static_cast<float>(x), static_cast<float>(y), 0.0f}; }

    static const Vector2Int zero, one, up, down, left, right;

    // Out-of-range indices throw std::out_of_range.
    int operator[](int index) const;
    int& operator[](int index);

    // The sum must fit in an int: (40000, 30000) would need 2500000000, above the 32-bit limit of
    // 2147483647. Use magnitude() for vectors that long.
    constexpr int sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const;

    constexpr Vector2Int operator-() const { return {-x, -y}; }
    constexpr Vector2Int& operator+=(const Vector2Int& o) { x += o.x; y += o.y; return *this; }
    constexpr Vector2Int& operator-=(const Vector2Int& o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vector2Int& operator*=(int s) { x *= s; y *= s; return *this; }

    static float Distance(const Vector2Int& a, const Vector2Int& b);
    static constexpr Vector2Int Scale(const Vector2Int& a, const Vector2Int& b) { return {a.x * b.x, a.y * b.y}; }
    static Vector2Int Min(const Vector2Int& a, const Vector2Int& b);
    static Vector2Int Max(const Vector2Int& a, const Vector2Int& b);
    static Vector2Int FloorToInt(const Vector2& v);
    static Vector2Int CeilToInt(const Vector2& v);
    // Halves to even, as Mathf::RoundToInt.
    static Vector2Int RoundToInt(const Vector2& v);

    // Compares exactly, unlike the float vectors. That keeps it in step with std::hash below,
    // which needs equal keys to have equal hashes. != is derived from it.
    friend constexpr bool operator==(const Vector2Int&, const Vector2Int&) = default;
};

struct Vector3Int {
    int x, y, z;

    constexpr Vector3Int() : x(0), y(0), z(0) {}
    constexpr Vector3Int(int x, int y, int z) : x(x), y(y), z(z) {}
    // Lifts a 2D cell into the z = 0 layer.
    constexpr Vector3Int(int x, int y) : x(x), y(y), z(0) {}
    constexpr operator Vector3() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }

    static const Vector3Int zero, one, up, down, left, right, forward, back;

    // Out-of-range indices throw std::out_of_range.
    int operator[](int index) const;
    int& operator[](int index);

    // Three squares add up in int here, so the limit on component size is tighter than in 2D.
    constexpr int sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const;

    constexpr Vector3Int operator-() const { return {-x, -y, -z}; }
    constexpr Vector3Int& operator+=(const Vector3Int& o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vector3Int& operator-=(const Vector3Int& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vector3Int& operator*=(int s) { x *= s; y *= s; z *= s; return *this; }

    static float Distance(const Vector3Int& a, const Vector3Int& b);
    // Multiplies axis by axis; operator* takes only an int factor.
    static constexpr Vector3Int Scale(const Vector3Int& a, const Vector3Int& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static Vector3Int Min(const Vector3Int& a, const Vector3Int& b);
    static Vector3Int Max(const Vector3Int& a, const Vector3Int& b);
    static Vector3Int FloorToInt(const Vector3& v);
    static Vector3Int CeilToInt(const Vector3& v);
    static Vector3Int RoundToInt(const Vector3& v);

    friend constexpr bool operator==(const Vector3Int&, const Vector3Int&) = default;
};

// Defined after both structs because a constexpr object needs its complete type.
inline constexpr Vector2Int Vector2Int::zero{0, 0};
inline constexpr Vector2Int Vector2Int::one{1, 1};
inline constexpr Vector2Int Vector2Int::up{0, 1};
inline constexpr Vector2Int Vector2Int::down{0, -1};
inline constexpr Vector2Int Vector2Int::left{-1, 0};
inline constexpr Vector2Int Vector2Int::right{1, 0};

inline constexpr Vector3Int Vector3Int::zero{0, 0, 0};
inline constexpr Vector3Int Vector3Int::one{1, 1, 1};
inline constexpr Vector3Int Vector3Int::up{0, 1, 0};
inline constexpr Vector3Int Vector3Int::down{0, -1, 0};
inline constexpr Vector3Int Vector3Int::left{-1, 0, 0};
inline constexpr Vector3Int Vector3Int::right{1, 0, 0};
inline constexpr Vector3Int Vector3Int::forward{0, 0, 1};
inline constexpr Vector3Int Vector3Int::back{0, 0, -1};

// The left operand is a copy, which the compound operator changes and returns.
constexpr Vector2Int operator+(Vector2Int a, const Vector2Int& b) { return a += b; }
constexpr Vector2Int operator-(Vector2Int a, const Vector2Int& b) { return a -= b; }
constexpr Vector2Int operator*(Vector2Int v, int s) { return v *= s; }
constexpr Vector2Int operator*(int s, Vector2Int v) { return v *= s; }

constexpr Vector3Int operator+(Vector3Int a, const Vector3Int& b) { return a += b; }
constexpr Vector3Int operator-(Vector3Int a, const Vector3Int& b) { return a -= b; }
constexpr Vector3Int operator*(Vector3Int v, int s) { return v *= s; }
constexpr Vector3Int operator*(int s, Vector3Int v) { return v *= s; }

std::ostream& operator<<(std::ostream& os, const Vector2Int& v);
std::ostream& operator<<(std::ostream& os, const Vector3Int& v);

}  // namespace Engine

// Packs both components into one 64-bit value, so with 32-bit ints no two vectors share a packed
// value before the final hash.
template <>
struct std::hash<Engine::Vector2Int> {
    std::size_t operator()(const Engine::Vector2Int& v) const noexcept {
        // x fills the high half and y the low half. The cast to unsigned stops a negative y from
        // spreading its sign bits over x: (1, -1) packs to 0x00000001FFFFFFFF.
        return std::hash<long long>{}((static_cast<long long>(v.x) << 32) ^ static_cast<unsigned>(v.y));
    }
};

// Three ints do not fit in 64 bits, so the components are mixed in turn and different vectors may
// collide; equality then tells them apart.
template <>
struct std::hash<Engine::Vector3Int> {
    std::size_t operator()(const Engine::Vector3Int& v) const noexcept {
        std::size_t h = std::hash<int>{}(v.x);
        // * binds tighter than ^, so the running hash is multiplied before the next component is
        // mixed in. This makes the order of components matter, and the unsigned product may wrap
        // without harm.
        h = h * 1000003u ^ std::hash<int>{}(v.y);
        return h * 1000003u ^ std::hash<int>{}(v.z);
    }
};
