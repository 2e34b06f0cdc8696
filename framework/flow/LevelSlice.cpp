/*
 * Reads the edge transform on each call, so the results follow the slice when it moves.
 */
#include "framework/flow/LevelSlice.h"

#include "engine/core/Transform.h"

namespace Strova {

Engine::Vector3 LevelSlice::Edge() const { return edge->position(); }
Engine::Quaternion LevelSlice::EdgeOrientation() const { return edge->rotation(); }
float LevelSlice::Witdh() const { return edge->position().z; }

}  // namespace Strova
