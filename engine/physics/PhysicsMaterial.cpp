/*
 * Checks material values before storing them and combines the values of two touching surfaces into
 * one.
 */
#include "engine/physics/PhysicsMaterial.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace Engine {

namespace {
bool Accept(const PhysicsMaterial& m, const char* field, float v, float kept, float max) {
    if (std::isfinite(v) && v >= 0 && v <= max) return true;
    Log::Error("PhysicsMaterial '" + m.name() + "': " + field + " must be a finite number from 0" +
               (max == 1 ? " to 1" : " up") + ", got " + std::to_string(v) + "; it stays " + std::to_string(kept));
    return false;
}
// Just under the largest float, so friction is in effect bounded only by the finite check; a max
// of 1 also selects the message wording.
constexpr float kNoMax = 3.4e38f;
}  // namespace

void PhysicsMaterial::setFriction(float f) {
    if (Accept(*this, "friction", f, friction_, kNoMax)) friction_ = f;
}

void PhysicsMaterial::setRollingFriction(float f) {
    if (Accept(*this, "rollingFriction", f, rollingFriction_, kNoMax)) rollingFriction_ = f;
}

void PhysicsMaterial::setRestitution(float r) {
    if (Accept(*this, "restitution", r, restitution_, 1)) restitution_ = r;
}

float PhysicsMaterial::Combine(float a, PhysicsMaterialCombine modeA, float b, PhysicsMaterialCombine modeB) {
    // The enum's numeric order is the priority, so the larger mode wins in either argument order:
    // 0.6 with Average against 0.5 with Multiply gives 0.3, not 0.55.
    switch (std::max(modeA, modeB)) {
        case PhysicsMaterialCombine::Minimum: return std::min(a, b);
        case PhysicsMaterialCombine::Multiply: return a * b;
        case PhysicsMaterialCombine::Maximum: return std::max(a, b);
        default: return (a + b) * 0.5f;
    }
}

}  // namespace Engine
