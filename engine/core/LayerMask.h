#pragma once
// A set of layers (bit n stands for layer n), as physics queries and
// cameras take it. Files write it as a number or as a list of layer names.
#include <cstdint>

namespace Engine {

struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int bits) : value(bits) {}
    constexpr operator int() const { return value; }
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && (static_cast<uint32_t>(value) >> layer & 1u) != 0;
    }
    static constexpr LayerMask Everything() { return LayerMask(-1); }
    static constexpr LayerMask Of(int layer) { return LayerMask(static_cast<int>(1u << (layer & 31))); }
    friend constexpr bool operator==(LayerMask a, LayerMask b) { return a.value == b.value; }
};

}  // namespace Engine
