#pragma once
// The tween pool's internals, shared by the files of engine/tween: slots in
// fixed blocks (Core is what the per-update loop touches, Extra the rest),
// the update lanes, and the operations over slots. Not part of the API.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace Engine::TweenDetail {

enum class Kind : uint8_t {
    None,
    Position,
    LocalPosition,
    Rotation,
    LocalRotation,
    LocalScale,
    PunchScale,
    PunchPosition,
    PunchRotation,
    Float,
    Path,
    Call,
    Sequence,
};

enum Flag : uint16_t {
    kPlaying = 1 << 0,
    kStarted = 1 << 1,        // the delay passed and the start values were read
    kStartFired = 1 << 2,
    kCompleteFired = 1 << 3,  // reset whenever it moves back from its end
    kRelative = 1 << 4,
    kFromMode = 1 << 5,
    kCurveEase = 1 << 6,
    kNested = 1 << 7,
    kMuted = 1 << 8,  // nested, and its target died or its setter threw
    kHasTarget = 1 << 9,
};

inline constexpr uint8_t kNoLane = 255;

inline constexpr int kLaneCount = 2;  // 0: frames (scaled and unscaled), 1: physics steps

inline constexpr double kTimeEpsilon = 1e-6;

// Loops a sequence replays one by one in a single update before skipping.
inline constexpr int64_t kMaxLoopsPerUpdate = 1000;

inline constexpr const char* kHookNames[kCallbackCount] = {
    "OnStart (tween)", "OnPlay (tween)", "OnPause (tween)", "OnUpdate (tween)", "OnComplete (tween)", "OnKill (tween)",
};

// What the per-update loop touches; the rest sits in Extra.
struct Core {
    uint32_t generation = 1;
    bool live = false;
    Kind kind = Kind::None;
    UpdateMode mode = UpdateMode::Frame;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    uint8_t lane = kNoLane;
    uint8_t callbackMask = 0;
    uint16_t flags = 0;
    int32_t loops = 1;
    float delay = 0;
    float duration = 0;
    float invDuration = 0;  // plain tweens: 1 / duration, or 0
    EaseParams easeParams{1.70158f, 0};
    int64_t appliedLoop = -1;  // sequences: the loop their children were last driven in
    double elapsed = 0;        // on the tween's clock, delay included
    Ref<Object> target;
    uint32_t parent = 0;
    // Start and end: xyz of a vector, xyzw of a quaternion, [0] of a float.
    // Punches keep the start in a and the punch vector in b.
    float a[4] = {0, 0, 0, 0};
    float b[4] = {0, 0, 0, 0};
};

struct Child {
    uint32_t index;
    float start;
    float span;  // delay plus all loops
};

struct PathBuffers {
    std::vector<Vector3> wayPoints;  // as given
    std::vector<Vector3> points;     // start point, then the way points
    std::vector<float> lengths;      // path length up to each sample
};

struct Extra {
    TweenCallback callbacks[kCallbackCount];
    ObjectHandle owners[kCallbackCount];
    Delegate<float()> getter;
    Delegate<void(float)> setter;
    AnimationCurve curve;
    PathBuffers path;
    PathType pathType = PathType::Linear;
    PathSpace pathSpace = PathSpace::World;
    int resolution = 10;
    std::vector<Child> children;  // sorted by start, stable
    float lastStart = 0;
    int vibrato = 10;
    float elasticity = 1;
};

inline constexpr uint32_t kBlockBits = 8;

inline constexpr uint32_t kBlockSize = 1u << kBlockBits;

// Blocks never move, so references into them survive pool growth inside
// callbacks.
struct Block {
    Core cores[kBlockSize];
    Extra extras[kBlockSize];
};

struct Pool {
    std::vector<std::unique_ptr<Block>> blocks;
    std::vector<uint32_t> free;
    std::vector<uint32_t> dead;  // killed, recycled at the end of the pass
    std::vector<uint32_t> lanes[kLaneCount];
    // Buffers of recycled slots, lent to whichever slot needs one next, so a
    // slot reused for another kind of tween does not have to grow its own.
    std::vector<AnimationCurve> curveStash;
    std::vector<PathBuffers> pathStash;
    std::vector<std::vector<Child>> childStash;
    int depth = 0;     // passes and controls running; recycling waits for 0
    int live = 0;
    bool lanesDirty = false;
    Ease defaultEase = Ease::OutQuad;

    uint32_t capacity() const { return static_cast<uint32_t>(blocks.size()) * kBlockSize; }
};

// Never destroyed: tweens may be killed from other statics' destructors.
// Made on first use so that no static initialiser order matters.
extern Pool* gPool;
Pool& MakePool();

inline Pool& P() { return gPool ? *gPool : MakePool(); }
inline Core& C(uint32_t i) { return P().blocks[i >> kBlockBits]->cores[i & (kBlockSize - 1)]; }
inline Extra& X(uint32_t i) { return P().blocks[i >> kBlockBits]->extras[i & (kBlockSize - 1)]; }

Core* Resolve(Id id);
bool Alive(uint32_t index, uint32_t generation);
int LaneOf(UpdateMode mode);
void GrowBlock();
void ResetSlot(uint32_t index);
void Flush();
void RemoveFromLane(uint32_t index);
uint32_t Allocate(Kind kind);
void Invoke(uint32_t index, CallbackSlot slot);
bool Fire(uint32_t index, CallbackSlot slot);
void Drop(uint32_t index);
void KillSlot(uint32_t index, bool fireKill);
float PunchWave(float u, int vibrato, float elasticity);
Vector3 CatmullRom(const std::vector<Vector3>& p, size_t segment, float t);
int SamplesPerSegment(const Extra& x);
void BuildPath(Core& c, Extra& x);
Vector3 PathAt(const Extra& x, float fraction);
bool ReadFloat(uint32_t index, float& out);
bool SetValue(uint32_t index, Core& c, Object* target, float e, bool exactStart);
bool ReadStartValues(uint32_t index);
bool Startup(uint32_t index, bool firePlay);
float EaseAt(uint32_t index, const Core& c, float t);
void Rewind(uint32_t index);
bool DriveChildren(uint32_t index, double local);
bool ApplySequence(uint32_t index, int64_t loop, double local);
bool Apply(uint32_t index, Core& c, Object* target, int64_t loop, double local, bool done);
bool Advance(uint32_t index, Core& c, double elapsed, bool forceDone);
void CompleteSlot(uint32_t index);
void RunLane(int lane, float scaledDt, float unscaledDt);
void Warn(const std::string& text);
Core* Unnested(Id id, const char* what, const char* advice);
Core* Settable(Id id, const char* what);
Core* Controllable(Id id, const char* what);
float SafeDuration(float duration, const char* what);
Id MakeTransformTween(Kind kind, Transform* target, const float* to, float duration, const char* what);
Id MakePunch(Kind kind, Transform* target, const Vector3& punch, float duration, int vibrato, float elasticity, const char* what);
Id MakeVectorTween(Kind kind, Transform* target, const Vector3& to, float duration, const char* what);
Id MakeRotationTween(Kind kind, Transform* target, const Quaternion& to, float duration, const char* what);
Sequence Place(Id sequence, Tween tween, float start, bool join, const char* what);

inline size_t Capacity(const AnimationCurve& c) { return c.keys().capacity(); }

inline size_t Capacity(const PathBuffers& p) { return p.wayPoints.capacity() + p.points.capacity() + p.lengths.capacity(); }

inline size_t Capacity(const std::vector<Child>& v) { return v.capacity(); }

inline void Clear(AnimationCurve& c) {
    c.ClearKeys();
    c.preWrapMode = c.postWrapMode = CurveWrapMode::Clamp;
}

inline void Clear(PathBuffers& p) {
    p.wayPoints.clear();
    p.points.clear();
    p.lengths.clear();
}

inline void Clear(std::vector<Child>& v) { v.clear(); }

template <class Buffer>
inline void Stash(std::vector<Buffer>& stash, Buffer& b) {
    if (Capacity(b) == 0) return;
    Clear(b);
    stash.push_back(std::move(b));
    b = Buffer{};
}

template <class Buffer>
inline void Borrow(std::vector<Buffer>& stash, Buffer& b) {
    if (Capacity(b) != 0 || stash.empty()) return;
    b = std::move(stash.back());
    stash.pop_back();
}

inline Transform* TargetTransform(const Core& c) { return static_cast<Transform*>(c.target.Get()); }

inline Vector3 V(const float* f) { return {f[0], f[1], f[2]}; }

inline void Put(float* f, const Vector3& v) {
    f[0] = v.x;
    f[1] = v.y;
    f[2] = v.z;
}

inline Quaternion Q(const float* f) { return {f[0], f[1], f[2], f[3]}; }

inline void Put(float* f, const Quaternion& q) {
    f[0] = q.x;
    f[1] = q.y;
    f[2] = q.z;
    f[3] = q.w;
}

// Exact at both ends, so a finished tween sits exactly on its end value.
inline float Mix(float a, float b, float t) { return t == 1 ? b : a + (b - a) * t; }

inline Vector3 Mix(const Vector3& a, const Vector3& b, float t) {
    return t == 1 ? b : Vector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

inline Quaternion Mix(const Quaternion& a, const Quaternion& b, float t) {
    if (t == 0) return a;
    if (t == 1) return b;
    return Quaternion::SlerpUnclamped(a, b, t);
}

inline Vector3 ReadVector(Kind kind, const Transform& t) {
    switch (kind) {
        case Kind::Position: return t.position();
        case Kind::LocalPosition:
        case Kind::PunchPosition: return t.localPosition();
        default: return t.localScale();
    }
}

inline bool IsVectorKind(Kind k) {
    return k == Kind::Position || k == Kind::LocalPosition || k == Kind::LocalScale;
}

inline bool IsRotationKind(Kind k) { return k == Kind::Rotation || k == Kind::LocalRotation; }

inline bool IsPunchKind(Kind k) { return k == Kind::PunchScale || k == Kind::PunchPosition || k == Kind::PunchRotation; }

inline bool IsTransformKind(Kind k) { return IsVectorKind(k) || IsRotationKind(k) || IsPunchKind(k) || k == Kind::Path; }

inline bool TargetGone(const Core& c) { return (c.flags & kHasTarget) && !c.target.IsAlive(); }

inline double TotalDuration(const Core& c) {
    if (c.duration <= 0) return 0;
    return c.loops < 0 ? std::numeric_limits<double>::infinity() : static_cast<double>(c.duration) * c.loops;
}

inline bool LoopBackward(const Core& c, int64_t loop) { return c.loopType == LoopType::Yoyo && (loop & 1); }

inline void SetDuration(Core& c, float duration) {
    c.duration = duration;
    c.invDuration = duration > 0 ? 1 / duration : 0;
}

inline Id MakeId(uint32_t index) { return {index, C(index).generation}; }

// Public entry points that may run callbacks hold one, so that a kill inside
// a callback never recycles a slot still being worked on.
struct PassScope {
    PassScope() { ++P().depth; }
    ~PassScope() {
        if (--P().depth == 0) Flush();
    }
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;
};

}  // namespace Engine::TweenDetail
