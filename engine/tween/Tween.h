#pragma once
// The tweening library: pooled tweens of transforms, floats and paths,
// delayed calls and sequences, driven by the frame loop (TweenSystem.h).
//
//   Tween::Move(transform, to, 0.5f).SetEase(Ease::OutQuad).SetDelay(0.2f)
//       .OnComplete(this, &Door::Opened);
//   Sequence::Create().Append(a).Join(b).AppendInterval(0.5f).Insert(0.1f, c);
//
// Handles (Tween, Sequence) are small values checked by generation: once a
// tween is killed (it completed, was killed, or its target died) every handle
// to it is inert; calls on it do nothing and queries answer "not active".
//
// Life of a tween: created playing (it starts advancing with the next update
// of its lane) -> the delay passes -> it starts: OnStart (once), then it reads
// its start values, then OnPlay -> OnUpdate after every advance -> OnComplete
// after the last loop -> killed: OnKill. Pause fires OnPause, Play of a paused
// tween fires OnPlay (at once if it had started, else when it starts).
// OnStart runs before the start values are read, so it may place the target.
//
// Targets are engine objects (a transform, a component such as a camera).
// A destroyed target kills its tweens silently, with no callback. A callback
// given as (object, member function) is skipped once that object died; give
// lambdas an owner object for the same protection.
//
// Callbacks are Engine::Delegate: a member function or a small trivially
// copyable lambda (capturing up to two pointers) is stored inline and never
// allocates; larger captures allocate once when the delegate is made.
// Every callback runs guarded: an exception is logged and the tween goes on.
//
// Nested tweens (in a sequence) are driven by their sequence: their own
// update mode is ignored, they cannot be played, paused, completed or killed
// on their own, and their settings are fixed once they are placed. They fire
// their own OnStart (once), OnUpdate and OnComplete (each time the sequence
// passes their end going forward). A nested tween whose target died stops
// being applied while the sequence goes on.
#include <cstdint>
#include <span>
#include <type_traits>

#include "engine/core/Delegate.h"
#include "engine/core/Object.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"

namespace Engine {

class Transform;

// Which clock advances a tween: frames in game time (scaled), frames in real
// time (ignores the time scale), or physics steps.
enum class UpdateMode : uint8_t { Frame, UnscaledFrame, PhysicsStep };
enum class LoopType : uint8_t { Restart, Yoyo };
// Straight segments between way points, or a Catmull-Rom curve through them.
enum class PathType : uint8_t { Linear, CatmullRom };
enum class PathSpace : uint8_t { World, Local };

using TweenCallback = Delegate<void()>;

namespace TweenDetail {

struct Id {
    uint32_t index = 0;
    uint32_t generation = 0;
    friend bool operator==(const Id&, const Id&) = default;
};

enum CallbackSlot : uint8_t { kOnStart, kOnPlay, kOnPause, kOnUpdate, kOnComplete, kOnKill, kCallbackCount };

template <class T>
ObjectHandle OwnerOf(T* obj) {
    if constexpr (std::is_base_of_v<Object, T>) return obj ? static_cast<const Object*>(obj)->handle() : ObjectHandle{};
    else return {};
}

void SetEase(Id id, Ease ease, EaseParams params);
void SetEaseCurve(Id id, const AnimationCurve& curve);
void SetDelay(Id id, float seconds);
void SetLoops(Id id, int loops, LoopType type);
void SetUpdate(Id id, UpdateMode mode);
void SetRelative(Id id, bool relative);
void SetFrom(Id id);
void SetTarget(Id id, Object* target);
void SetCallback(Id id, CallbackSlot slot, TweenCallback callback, ObjectHandle owner);
void Play(Id id);
void Pause(Id id);
void Complete(Id id);
void Kill(Id id, bool complete);
bool IsActive(Id id);
bool IsPlaying(Id id);
bool IsNested(Id id);
bool HasStarted(Id id);
float ElapsedPercentage(Id id, bool includeLoops);
float Elapsed(Id id, bool includeLoops);
float Duration(Id id, bool includeLoops);
int CompletedLoops(Id id);
float Delay(Id id);
Object* Target(Id id);
Vector3 PathPoint(Id id, float fraction);
float PathLength(Id id);

}  // namespace TweenDetail

// Settings, callbacks, controls and queries shared by Tween and Sequence.
// Setters return the handle itself so calls chain.
template <class Self>
class TweenHandle {
public:
    // Standard ease with its default parameters (Ease.h), or explicit ones.
    Self SetEase(Ease ease) const { return SetEase(ease, DefaultEaseParams(ease)); }
    Self SetEase(Ease ease, float strength, float period = 0) const {
        return SetEase(ease, EaseParams{strength, period});
    }
    Self SetEase(Ease ease, EaseParams params) const {
        TweenDetail::SetEase(id_, ease, params);
        return Me();
    }
    // The curve maps the fraction of the duration (0..1) to the fraction of
    // the change; it is copied into the tween.
    Self SetEase(const AnimationCurve& curve) const {
        TweenDetail::SetEaseCurve(id_, curve);
        return Me();
    }
    // Seconds (of the tween's clock) before it starts; negative counts as 0.
    Self SetDelay(float seconds) const {
        TweenDetail::SetDelay(id_, seconds);
        return Me();
    }
    // loops: 1 plays once, -1 repeats forever. Yoyo plays every second loop
    // backwards.
    Self SetLoops(int loops, LoopType type = LoopType::Restart) const {
        TweenDetail::SetLoops(id_, loops, type);
        return Me();
    }
    Self SetUpdate(UpdateMode mode) const {
        TweenDetail::SetUpdate(id_, mode);
        return Me();
    }
    // Also kills (silently) the tween when this object dies, and is what
    // KillTweensOf and IsTweening look for. Transform and float tweens set it.
    Self SetTarget(Object* target) const {
        TweenDetail::SetTarget(id_, target);
        return Me();
    }

    Self OnStart(TweenCallback cb, const Object* owner = nullptr) const { return Set(TweenDetail::kOnStart, cb, owner); }
    Self OnPlay(TweenCallback cb, const Object* owner = nullptr) const { return Set(TweenDetail::kOnPlay, cb, owner); }
    Self OnPause(TweenCallback cb, const Object* owner = nullptr) const { return Set(TweenDetail::kOnPause, cb, owner); }
    Self OnUpdate(TweenCallback cb, const Object* owner = nullptr) const { return Set(TweenDetail::kOnUpdate, cb, owner); }
    Self OnComplete(TweenCallback cb, const Object* owner = nullptr) const {
        return Set(TweenDetail::kOnComplete, cb, owner);
    }
    Self OnKill(TweenCallback cb, const Object* owner = nullptr) const { return Set(TweenDetail::kOnKill, cb, owner); }
    template <class T, class C>
    Self OnStart(T* obj, void (C::*method)()) const { return SetMember(TweenDetail::kOnStart, obj, method); }
    template <class T, class C>
    Self OnPlay(T* obj, void (C::*method)()) const { return SetMember(TweenDetail::kOnPlay, obj, method); }
    template <class T, class C>
    Self OnPause(T* obj, void (C::*method)()) const { return SetMember(TweenDetail::kOnPause, obj, method); }
    template <class T, class C>
    Self OnUpdate(T* obj, void (C::*method)()) const { return SetMember(TweenDetail::kOnUpdate, obj, method); }
    template <class T, class C>
    Self OnComplete(T* obj, void (C::*method)()) const { return SetMember(TweenDetail::kOnComplete, obj, method); }
    template <class T, class C>
    Self OnKill(T* obj, void (C::*method)()) const { return SetMember(TweenDetail::kOnKill, obj, method); }

    // Resumes a paused tween (OnPlay). Nothing for a playing or dead one.
    void Play() const { TweenDetail::Play(id_); }
    // OnPause when it was playing.
    void Pause() const { TweenDetail::Pause(id_); }
    // Jumps to the end (the end of the current loop when it loops forever),
    // firing what it passes: OnStart if it had not started, OnUpdate,
    // OnComplete, OnKill.
    void Complete() const { TweenDetail::Complete(id_); }
    // Without completing, the target keeps its current value and only OnKill
    // fires; with completing, as Complete().
    void Kill(bool complete = false) const { TweenDetail::Kill(id_, complete); }

    // Alive: not yet completed or killed (playing or paused).
    bool IsActive() const { return TweenDetail::IsActive(id_); }
    bool IsPlaying() const { return TweenDetail::IsPlaying(id_); }
    bool IsNested() const { return TweenDetail::IsNested(id_); }
    bool HasStarted() const { return TweenDetail::HasStarted(id_); }
    // Fraction in [0, 1] of the whole run (all loops; for endless loops, of
    // the current loop) or of the current loop; the delay does not count.
    float ElapsedPercentage(bool includeLoops = true) const { return TweenDetail::ElapsedPercentage(id_, includeLoops); }
    float Elapsed(bool includeLoops = true) const { return TweenDetail::Elapsed(id_, includeLoops); }
    // Without the delay; endless loops give infinity with includeLoops.
    float Duration(bool includeLoops = true) const { return TweenDetail::Duration(id_, includeLoops); }
    int CompletedLoops() const { return TweenDetail::CompletedLoops(id_); }
    float Delay() const { return TweenDetail::Delay(id_); }
    Object* Target() const { return TweenDetail::Target(id_); }

    explicit operator bool() const { return IsActive(); }
    friend bool operator==(const TweenHandle& a, const TweenHandle& b) { return a.id_ == b.id_; }
    TweenDetail::Id id() const { return id_; }

protected:
    TweenHandle() = default;
    explicit TweenHandle(TweenDetail::Id id) : id_(id) {}

private:
    Self Me() const { return Self(id_); }
    Self Set(TweenDetail::CallbackSlot slot, const TweenCallback& cb, const Object* owner) const {
        TweenDetail::SetCallback(id_, slot, cb, owner ? owner->handle() : ObjectHandle{});
        return Me();
    }
    template <class T, class C>
    Self SetMember(TweenDetail::CallbackSlot slot, T* obj, void (C::*method)()) const {
        TweenDetail::SetCallback(id_, slot, TweenCallback(obj, method), TweenDetail::OwnerOf(obj));
        return Me();
    }

    TweenDetail::Id id_{};
};

class Sequence;

class Tween final : public TweenHandle<Tween> {
public:
    Tween() = default;
    explicit Tween(TweenDetail::Id id) : TweenHandle(id) {}

    // Position in world or local (parent) space. Relative: `to` is an offset
    // from the position at the start.
    static Tween Move(Transform* target, const Vector3& to, float duration);
    static Tween MoveLocal(Transform* target, const Vector3& to, float duration);
    // Rotation along the shorter arc, world or local.
    static Tween Rotate(Transform* target, const Quaternion& to, float duration);
    static Tween RotateLocal(Transform* target, const Quaternion& to, float duration);
    static Tween Scale(Transform* target, const Vector3& to, float duration);
    // A damped oscillation of the property by up to `punch`, starting and
    // ending exactly at the value it had at the start. vibrato: swings over
    // the duration; elasticity 0..1: how far it swings back past the start.
    static Tween PunchScale(Transform* target, const Vector3& punch, float duration, int vibrato = 10,
                            float elasticity = 1);
    static Tween PunchPosition(Transform* target, const Vector3& punch, float duration, int vibrato = 10,
                               float elasticity = 1);
    // Local Euler angles in degrees.
    static Tween PunchRotation(Transform* target, const Vector3& punch, float duration, int vibrato = 10,
                               float elasticity = 1);
    // Any float through a getter (read at the start) and a setter; the
    // optional target ties the tween's life to that object.
    static Tween Float(Delegate<float()> getter, Delegate<void(float)> setter, float to, float duration,
                       Object* target = nullptr);
    template <class T, class C>
    static Tween Float(T* obj, float (C::*getter)() const, void (C::*setter)(float), float to, float duration) {
        Object* target = nullptr;
        if constexpr (std::is_base_of_v<Object, T>) target = obj;
        return Float(Delegate<float()>(obj, getter), Delegate<void(float)>(obj, setter), to, duration, target);
    }
    // A float field of an object, e.g. Float(camera, &Camera::fieldOfView, 80, 0.5f).
    template <class T, class C>
        requires std::is_base_of_v<C, T>
    static Tween Float(T* obj, float C::*field, float to, float duration) {
        Object* target = nullptr;
        if constexpr (std::is_base_of_v<Object, T>) target = obj;
        if (!obj) return Float(Delegate<float()>{}, Delegate<void(float)>{}, to, duration, target);
        C* self = obj;
        return Float(Delegate<float()>([self, field] { return self->*field; }),
                     Delegate<void(float)>([self, field](float v) { self->*field = v; }), to, duration, target);
    }
    // Through the way points, starting from the target's position when the
    // tween starts (a first way point equal to it is not repeated). Speed is
    // constant along the path's length; `resolution` is the number of samples
    // per segment that measure a curved path (straight ones are exact).
    static Tween Path(Transform* target, std::span<const Vector3> wayPoints, float duration,
                      PathType type = PathType::Linear, PathSpace space = PathSpace::World, int resolution = 10);
    // Calls callback after `delay` seconds of game time, or of real time when
    // unscaled. Its handle can be killed before it fires.
    static Tween DelayedCall(float delay, TweenCallback callback, bool unscaled = false);
    template <class T, class C>
    static Tween DelayedCall(float delay, T* obj, void (C::*method)(), bool unscaled = false) {
        Tween t = DelayedCall(delay, TweenCallback{}, unscaled);
        return t.OnComplete(obj, method);
    }

    // Offset semantics for Move, Rotate (to = rotation applied after the
    // start one), Scale and Float. Call before From().
    Tween SetRelative(bool relative = true) const {
        TweenDetail::SetRelative(id(), relative);
        return *this;
    }
    // Runs the other way: the target jumps now to the given value (the
    // current one plus it when relative) and tweens back to its current value.
    Tween From() const {
        TweenDetail::SetFrom(id());
        return *this;
    }

    // Path tweens: the point at that fraction (clamped to [0, 1]) of the
    // path's length, in world space; the look-ahead of a moving target.
    Vector3 PathPoint(float fraction) const { return TweenDetail::PathPoint(id(), fraction); }
    float PathLength() const { return TweenDetail::PathLength(id()); }

    // Every tween (not nested ones; sequences by their SetTarget) whose
    // target is that object. Returns how many were affected.
    static int KillTweensOf(const Object* target, bool complete = false);
    static int CompleteTweensOf(const Object* target) { return KillTweensOf(target, true); }
    static bool IsTweening(const Object* target, bool onlyPlaying = false);
    // Kills every tween, silently: no callbacks.
    static void KillAll();
    // Top-level tweens and sequences alive.
    static int ActiveCount();

    // What SetEase falls back to when a tween sets none (OutQuad at first).
    static void SetDefaultEase(Ease ease);
    static Ease DefaultEase();
};

class Sequence final : public TweenHandle<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(TweenDetail::Id id) : TweenHandle(id) {}
    operator Tween() const { return Tween(id()); }

    // An empty sequence, playing (it completes at once unless something is
    // placed in it before the next update).
    static Sequence Create();

    // Placing is for sequences that have not started and are not nested yet,
    // and for tweens that have not started and are not in a sequence yet;
    // anything else is refused with a warning. The sequence's duration grows
    // to cover what it holds.
    // After everything placed so far.
    Sequence Append(Tween tween) const;
    // Together with the previously placed tween (from its start).
    Sequence Join(Tween tween) const;
    // At `time` seconds from the sequence's start.
    Sequence Insert(float time, Tween tween) const;
    Sequence AppendInterval(float seconds) const;
    Sequence AppendCallback(TweenCallback callback) const;
    Sequence InsertCallback(float time, TweenCallback callback) const;
};

}  // namespace Engine
