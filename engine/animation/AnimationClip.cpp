/*
 * Turns a state's clock into a pose: TimeAt folds elapsed seconds into the clip's range using
 * Length, and Apply evaluates each track's curves at that time and writes them to the target at
 * the same index. The clip keeps no playback state, so the caller holds the clock and the bound
 * targets.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace Engine {

namespace {

float LastKey(const AnimationCurve& c) { return c.keys().empty() ? 0.0f : c.keys().back().time; }

// The axes with keys take the curve's value; the others keep `current`.
Vector3 Sampled(const AnimationTrack& t, float time, Vector3 current) {
    if (t.x.length() > 0) current.x = t.x.Evaluate(time);
    if (t.y.length() > 0) current.y = t.y.Evaluate(time);
    if (t.z.length() > 0) current.z = t.z.Evaluate(time);
    return current;
}

}  // namespace

float AnimationClip::Length() const {
    if (length > 0) return length;
    float last = 0;
    for (const AnimationTrack& t : tracks) last = std::max({last, LastKey(t.x), LastKey(t.y), LastKey(t.z)});
    return last;
}

float AnimationClip::TimeAt(float seconds, bool loop) const {
    const float l = Length();
    // An empty clip would make fmod divide by zero, and a clock that is not finite has no place in
    // the clip; both give the start.
    if (l <= 0 || !std::isfinite(seconds)) return 0;
    if (!loop) return std::clamp(seconds, 0.0f, l);
    // fmod keeps the sign: on a 2 s clip, 5 gives 1, while -0.5 stays -0.5 and is lifted to 1.5.
    const float t = std::fmod(seconds, l);
    return t < 0 ? t + l : t;
}

void AnimationClip::Apply(float time, const std::vector<Target>& targets) const {
    const size_t n = std::min(targets.size(), tracks.size());
    for (size_t i = 0; i < n; ++i) {
        Transform* target = targets[i].transform;
        if (!target) continue;
        const AnimationTrack& t = tracks[i];
        switch (t.property) {
            case AnimationProperty::LocalPosition:
                target->setLocalPosition(Sampled(t, time, target->localPosition()));
                break;
            case AnimationProperty::LocalEulerAngles:
                target->setLocalEulerAngles(Sampled(t, time, targets[i].restAngles));
                break;
            case AnimationProperty::LocalScale: target->setLocalScale(Sampled(t, time, target->localScale())); break;
            case AnimationProperty::Active:
                if (t.x.length() > 0) {
                    const bool on = t.x.Evaluate(time) > 0.5f;
                    // SetActive is called only on a change, not on every pose.
                    if (target->sceneObject()->activeSelf() != on) target->sceneObject()->SetActive(on);
                }
                break;
        }
    }
}

}  // namespace Engine
