#pragma once
// Layer tests on a layer mask, by layer number or by the project's layer name.
#include <string_view>

#include "engine/core/LayerMask.h"

namespace Strova {

inline namespace LayerMaskExtensions {

// Bit number layer of the mask, bit 31 included; layers outside 0..31 are
// never in a mask.
constexpr bool HasLayer(Engine::LayerMask self, int layer) { return self.Contains(layer); }
// The layer that the running project's layer table gives that name ("Default"
// is layer 0 when no layer has that name); a name that names no layer is
// never in the mask.
bool HasLayer(Engine::LayerMask self, std::string_view layer);

}  // namespace LayerMaskExtensions

}  // namespace Strova
