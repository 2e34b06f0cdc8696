// The functions that make tweens.
#include "engine/tween/TweenPool.h"

namespace Engine {

namespace TweenDetail {

// Keeps a bad duration from stopping a tween being made: NaN, infinity and negative values give a
// warning and become 0. A duration of exactly 0 is valid and passes without one.
float SafeDuration(float duration, const char* what) {
    if (std::isfinite(duration) && duration >= 0) return duration;
    Warn(std::string("Tween::") + what + ": the duration must be a finite number of seconds, not negative; 0 is used");
    return 0;
}

// The target is checked before a slot is allocated, so a refused call takes nothing from the pool
// and returns a default Id, which callers recognise by index 0. `to` must point at four floats,
// because four are copied whatever the kind.
Id MakeTransformTween(Kind kind, Transform* target, const float* to, float duration, const char* what) {
    if (!target || !ObjectSlots::IsAlive(static_cast<const Object*>(target)->handle())) {
        Warn(std::string("Tween::") + what + ": the target transform is missing; no tween was made");
        return {};
    }
    const uint32_t index = Allocate(kind);
    Core& c = C(index);
    SetDuration(c, SafeDuration(duration, what));
    c.target = Ref<Object>(target);
    // TargetGone looks at the reference only when this flag is set; without it the death of the
    // target would go unnoticed.
    c.flags |= kHasTarget;
    // Only the end side is filled here. The start values in `a` are read later, once the delay has
    // passed.
    std::copy(to, to + 4, c.b);
    return MakeId(index);
}

Id MakePunch(Kind kind, Transform* target, const Vector3& punch, float duration, int vibrato, float elasticity,
             const char* what) {
    const float to[4] = {punch.x, punch.y, punch.z, 0};
    const Id id = MakeTransformTween(kind, target, to, duration, what);
    // Extra may be touched only if a tween was made; index 0 means the target was refused.
    if (id.index != 0) {
        Extra& x = X(id.index);
        // At least one vibration: 0 or -3 both become 1.
        x.vibrato = std::max(1, vibrato);
        // std::clamp would let NaN through, so non-finite values are caught first and become 1.
        // Finite ones are limited to 0..1, so 1.5 becomes 1.
        x.elasticity = std::isfinite(elasticity) ? std::clamp(elasticity, 0.0f, 1.0f) : 1.0f;
    }
    return id;
}

Id MakeVectorTween(Kind kind, Transform* target, const Vector3& to, float duration, const char* what) {
    const float v[4] = {to.x, to.y, to.z, 0};
    return MakeTransformTween(kind, target, v, duration, what);
}

Id MakeRotationTween(Kind kind, Transform* target, const Quaternion& to, float duration, const char* what) {
    // Stores a unit quaternion even if the caller's was scaled: (0, 0, 0, 2) is kept as (0, 0, 0,
    // 1).
    const Quaternion n = to.normalized();
    const float v[4] = {n.x, n.y, n.z, n.w};
    return MakeTransformTween(kind, target, v, duration, what);
}

}  // namespace TweenDetail

using namespace TweenDetail;

Tween Tween::Move(Transform* target, const Vector3& to, float duration) {
    return Tween(MakeVectorTween(Kind::Position, target, to, duration, "Move"));
}

Tween Tween::MoveLocal(Transform* target, const Vector3& to, float duration) {
    return Tween(MakeVectorTween(Kind::LocalPosition, target, to, duration, "MoveLocal"));
}

Tween Tween::Rotate(Transform* target, const Quaternion& to, float duration) {
    return Tween(MakeRotationTween(Kind::Rotation, target, to, duration, "Rotate"));
}

Tween Tween::RotateLocal(Transform* target, const Quaternion& to, float duration) {
    return Tween(MakeRotationTween(Kind::LocalRotation, target, to, duration, "RotateLocal"));
}

Tween Tween::Scale(Transform* target, const Vector3& to, float duration) {
    return Tween(MakeVectorTween(Kind::LocalScale, target, to, duration, "Scale"));
}

Tween Tween::PunchScale(Transform* target, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return Tween(MakePunch(Kind::PunchScale, target, punch, duration, vibrato, elasticity, "PunchScale"));
}

// Works in local space: ReadVector takes localPosition for this kind, so the punch vector is
// relative to the parent's axes.
Tween Tween::PunchPosition(Transform* target, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return Tween(MakePunch(Kind::PunchPosition, target, punch, duration, vibrato, elasticity, "PunchPosition"));
}

Tween Tween::PunchRotation(Transform* target, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return Tween(MakePunch(Kind::PunchRotation, target, punch, duration, vibrato, elasticity, "PunchRotation"));
}

Tween Tween::Float(Delegate<float()> getter, Delegate<void(float)> setter, float to, float duration, Object* target) {
    // Both delegates are tested before Allocate, so a refusal uses no slot.
    if (!getter || !setter) {
        Log::Warning("Tween::Float: both a getter and a setter are needed; no tween was made");
        return {};
    }
    const uint32_t index = Allocate(Kind::Float);
    Core& c = C(index);
    SetDuration(c, SafeDuration(duration, "Float"));
    c.b[0] = to;
    // The target is optional and is not what gets animated; it only ties the tween to an object's
    // lifetime. Without one the flag stays clear and TargetGone reports false.
    if (target) {
        c.target = Ref<Object>(target);
        c.flags |= kHasTarget;
    }
    Extra& x = X(index);
    x.getter = std::move(getter);
    x.setter = std::move(setter);
    return Tween(MakeId(index));
}

// A tween that drives no value: the wait is stored as its duration, not in Core::delay, and the
// callback is attached as its completion. An invalid delay becomes 0, and an empty callback still
// yields a usable tween.
Tween Tween::DelayedCall(float delay, TweenCallback callback, bool unscaled) {
    const uint32_t index = Allocate(Kind::Call);
    SetDuration(C(index), SafeDuration(delay, "DelayedCall"));
    const Tween t(MakeId(index));
    if (unscaled) t.SetUpdate(UpdateMode::UnscaledFrame);
    if (callback) t.OnComplete(std::move(callback));
    return t;
}

}  // namespace Engine
