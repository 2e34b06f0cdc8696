#pragma once
// Keyframed motion of an object and its children: each track drives one
// property of the object found by its path below the animated object (names
// joined by '/', empty for the object itself) with the engine's curves. A
// track's axis with no keys is left as it is, so a clip can turn a door
// about y and leave its tilt alone. Active tracks show the object while
// their curve is above 0.5.
//
// An animator state that names a clip plays it on its clock: the state
// lasts the clip's length, and the pose is written every frame the state
// advances and when it is entered.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Transform;

enum class AnimationProperty : uint8_t { LocalPosition, LocalEulerAngles, LocalScale, Active };

struct AnimationTrack {
    std::string path;
    AnimationProperty property = AnimationProperty::LocalPosition;
    AnimationCurve x, y, z;  // Active reads x
};

class AnimationClip : public DataAsset {
public:
    explicit AnimationClip(std::string name = {}) : DataAsset(std::move(name)) {}

    // Seconds; 0 takes the time of the last key of any track.
    float length = 0;
    std::vector<AnimationTrack> tracks;

    float Length() const;
    // Clip time for a state clock: wrapped when looping, else held at the end.
    float TimeAt(float seconds, bool loop) const;
    // What a track drives: null where its path found nothing. Rotation axes
    // without keys keep the angles the target had when it was bound (angles
    // read back from a rotation may come out as another, equal triple).
    struct Target {
        Transform* transform = nullptr;
        Vector3 restAngles;
    };
    // Writes the pose at `time` to the targets, one per track.
    void Apply(float time, const std::vector<Target>& targets) const;
};

}  // namespace Engine
