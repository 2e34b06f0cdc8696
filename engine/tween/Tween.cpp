#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"

namespace Engine {

namespace TweenDetail {
namespace {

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

constexpr uint8_t kNoLane = 255;
constexpr int kLaneCount = 2;  // 0: frames (scaled and unscaled), 1: physics steps
constexpr double kTimeEpsilon = 1e-6;
// Loops a sequence replays one by one in a single update before skipping.
constexpr int64_t kMaxLoopsPerUpdate = 1000;

constexpr const char* kHookNames[kCallbackCount] = {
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

constexpr uint32_t kBlockBits = 8;
constexpr uint32_t kBlockSize = 1u << kBlockBits;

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
Pool* gPool = nullptr;
[[gnu::noinline]] Pool& MakePool() {
    gPool = new Pool();
    return *gPool;
}
inline Pool& P() { return gPool ? *gPool : MakePool(); }

Core& C(uint32_t i) { return P().blocks[i >> kBlockBits]->cores[i & (kBlockSize - 1)]; }
Extra& X(uint32_t i) { return P().blocks[i >> kBlockBits]->extras[i & (kBlockSize - 1)]; }

Core* Resolve(Id id) {
    Pool& p = P();
    if (id.index == 0 || id.index >= p.capacity()) return nullptr;
    Core& c = C(id.index);
    return c.live && c.generation == id.generation ? &c : nullptr;
}

bool Alive(uint32_t index, uint32_t generation) {
    const Core& c = C(index);
    return c.live && c.generation == generation;
}

int LaneOf(UpdateMode mode) { return mode == UpdateMode::PhysicsStep ? 1 : 0; }

void GrowBlock() {
    Pool& p = P();
    const uint32_t first = p.capacity();
    p.blocks.push_back(std::make_unique<Block>());
    const size_t cap = p.capacity();
    p.free.reserve(cap);
    p.dead.reserve(cap);
    for (auto& lane : p.lanes) lane.reserve(cap);
    p.curveStash.reserve(cap);
    p.pathStash.reserve(cap);
    p.childStash.reserve(cap);
    // Lowest index handed out first; slot 0 stays unused so a zero Id is null.
    for (uint32_t i = first + kBlockSize; i-- > first;)
        if (i != 0) p.free.push_back(i);
}

size_t Capacity(const AnimationCurve& c) { return c.keys().capacity(); }
size_t Capacity(const PathBuffers& p) { return p.wayPoints.capacity() + p.points.capacity() + p.lengths.capacity(); }
size_t Capacity(const std::vector<Child>& v) { return v.capacity(); }
void Clear(AnimationCurve& c) {
    c.ClearKeys();
    c.preWrapMode = c.postWrapMode = CurveWrapMode::Clamp;
}
void Clear(PathBuffers& p) {
    p.wayPoints.clear();
    p.points.clear();
    p.lengths.clear();
}
void Clear(std::vector<Child>& v) { v.clear(); }

template <class Buffer>
void Stash(std::vector<Buffer>& stash, Buffer& b) {
    if (Capacity(b) == 0) return;
    Clear(b);
    stash.push_back(std::move(b));
    b = Buffer{};
}

template <class Buffer>
void Borrow(std::vector<Buffer>& stash, Buffer& b) {
    if (Capacity(b) != 0 || stash.empty()) return;
    b = std::move(stash.back());
    stash.pop_back();
}

void ResetSlot(uint32_t index) {
    Core& c = C(index);
    const uint32_t generation = c.generation;
    c = Core{};
    c.generation = generation;
    Extra& x = X(index);
    for (auto& cb : x.callbacks) cb = TweenCallback{};
    for (auto& o : x.owners) o = ObjectHandle{};
    x.getter = {};
    x.setter = {};
    Pool& p = P();
    Stash(p.curveStash, x.curve);
    Stash(p.pathStash, x.path);
    Stash(p.childStash, x.children);
    x.lastStart = 0;
    x.vibrato = 10;
    x.elasticity = 1;
}

void Flush() {
    Pool& p = P();
    if (p.depth > 0 || (p.dead.empty() && !p.lanesDirty)) return;
    for (int lane = 0; lane < kLaneCount; ++lane)
        std::erase_if(p.lanes[lane], [lane](uint32_t i) { return i == 0 || !C(i).live || C(i).lane != lane; });
    for (uint32_t i : p.dead) {
        ResetSlot(i);
        p.free.push_back(i);
    }
    p.dead.clear();
    p.lanesDirty = false;
}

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

void RemoveFromLane(uint32_t index) {
    Core& c = C(index);
    if (c.lane == kNoLane) return;
    auto& lane = P().lanes[c.lane];
    for (size_t i = lane.size(); i-- > 0;)
        if (lane[i] == index) {
            lane[i] = 0;  // a tombstone: a pass may be walking this lane
            break;
        }
    c.lane = kNoLane;
    P().lanesDirty = true;
}

uint32_t Allocate(Kind kind) {
    Pool& p = P();
    Flush();
    if (p.free.empty()) GrowBlock();
    const uint32_t index = p.free.back();
    p.free.pop_back();
    Core& c = C(index);
    c.live = true;
    c.kind = kind;
    c.flags = kPlaying;
    c.ease = p.defaultEase;
    c.easeParams = DefaultEaseParams(c.ease);
    c.lane = 0;
    p.lanes[0].push_back(index);
    ++p.live;
    TweenSystem::EnsureRegistered();
    return index;
}

void KillSlot(uint32_t index, bool fireKill);

void Invoke(uint32_t index, CallbackSlot slot) {
    Extra& x = X(index);
    if (x.owners[slot].index != 0 && !ObjectSlots::IsAlive(x.owners[slot])) return;
    // A copy: the callback may replace or clear its own slot.
    const TweenCallback cb = x.callbacks[slot];
    Guarded(C(index).target.Get(), kHookNames[slot], [&] { cb(); });
}

// False when the tween did not survive the callback.
bool Fire(uint32_t index, CallbackSlot slot) {
    Core& c = C(index);
    if (!(c.callbackMask & (1u << slot))) return c.live;
    const uint32_t generation = c.generation;
    Invoke(index, slot);
    return Alive(index, generation);
}

// A top-level tween whose target is gone dies without callbacks; a nested one
// stops being applied while its sequence goes on.
void Drop(uint32_t index) {
    Core& c = C(index);
    if (c.flags & kNested) c.flags |= kMuted;
    else KillSlot(index, false);
}

void KillSlot(uint32_t index, bool fireKill) {
    Pool& p = P();
    Core& c = C(index);
    if (!c.live) return;
    c.live = false;
    if (++c.generation == 0) c.generation = 1;
    c.flags &= ~kPlaying;
    --p.live;
    p.dead.push_back(index);
    if (c.kind == Kind::Sequence)
        for (const Child& child : X(index).children) KillSlot(child.index, false);
    if (fireKill && (c.callbackMask & (1u << kOnKill))) Invoke(index, kOnKill);
}

Transform* TargetTransform(const Core& c) { return static_cast<Transform*>(c.target.Get()); }

Vector3 V(const float* f) { return {f[0], f[1], f[2]}; }
void Put(float* f, const Vector3& v) {
    f[0] = v.x;
    f[1] = v.y;
    f[2] = v.z;
}
Quaternion Q(const float* f) { return {f[0], f[1], f[2], f[3]}; }
void Put(float* f, const Quaternion& q) {
    f[0] = q.x;
    f[1] = q.y;
    f[2] = q.z;
    f[3] = q.w;
}

// Exact at both ends, so a finished tween sits exactly on its end value.
float Mix(float a, float b, float t) { return t == 1 ? b : a + (b - a) * t; }
Vector3 Mix(const Vector3& a, const Vector3& b, float t) {
    return t == 1 ? b : Vector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}
Quaternion Mix(const Quaternion& a, const Quaternion& b, float t) {
    if (t == 0) return a;
    if (t == 1) return b;
    return Quaternion::SlerpUnclamped(a, b, t);
}

// Damped oscillation over u in [0, 1]: zero at both ends, first swing towards
// the punch; swings past the start are scaled by elasticity.
float PunchWave(float u, int vibrato, float elasticity) {
    if (!(u > 0) || u >= 1) return 0;
    const float s = std::sin(3.14159265358979323846f * static_cast<float>(vibrato) * u);
    return (1 - u) * (s >= 0 ? s : s * elasticity);
}

Vector3 CatmullRom(const std::vector<Vector3>& p, size_t segment, float t) {
    const size_t last = p.size() - 1;
    const Vector3& p1 = p[segment];
    const Vector3& p2 = p[std::min(segment + 1, last)];
    const Vector3& p0 = segment > 0 ? p[segment - 1] : p1;
    const Vector3& p3 = segment + 2 <= last ? p[segment + 2] : p2;
    if (t == 1) return p2;
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

int SamplesPerSegment(const Extra& x) { return x.pathType == PathType::Linear ? 1 : std::max(1, x.resolution); }

void BuildPath(Core& c, Extra& x) {
    Transform* t = TargetTransform(c);
    const Vector3 start = t ? (x.pathSpace == PathSpace::World ? t->position() : t->localPosition()) : Vector3::zero;
    x.path.points.clear();
    x.path.points.push_back(start);
    for (size_t i = 0; i < x.path.wayPoints.size(); ++i)
        if (i > 0 || !(x.path.wayPoints[i] == start)) x.path.points.push_back(x.path.wayPoints[i]);
    x.path.lengths.clear();
    x.path.lengths.push_back(0);
    const int samples = SamplesPerSegment(x);
    for (size_t seg = 0; seg + 1 < x.path.points.size(); ++seg) {
        Vector3 prev = x.path.points[seg];
        for (int k = 1; k <= samples; ++k) {
            const Vector3 next = x.pathType == PathType::Linear
                                     ? x.path.points[seg + 1]
                                     : CatmullRom(x.path.points, seg, static_cast<float>(k) / static_cast<float>(samples));
            x.path.lengths.push_back(x.path.lengths.back() + Vector3::Distance(prev, next));
            prev = next;
        }
    }
}

// The point at a fraction of the path's length, in the path's own space.
Vector3 PathAt(const Extra& x, float fraction) {
    if (x.path.points.empty()) return Vector3::zero;
    if (x.path.points.size() == 1 || x.path.lengths.back() <= 0) return x.path.points.back();
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    const float total = x.path.lengths.back();
    const float d = fraction * total;
    const size_t samples = x.path.lengths.size();
    size_t k = static_cast<size_t>(std::upper_bound(x.path.lengths.begin(), x.path.lengths.end(), d) - x.path.lengths.begin());
    k = std::clamp<size_t>(k, 1, samples - 1) - 1;
    const float span = x.path.lengths[k + 1] - x.path.lengths[k];
    const float local = fraction == 1 ? 1.0f : (span > 0 ? std::clamp((d - x.path.lengths[k]) / span, 0.0f, 1.0f) : 0.0f);
    if (x.pathType == PathType::Linear) return Mix(x.path.points[k], x.path.points[k + 1], local);
    const int per = SamplesPerSegment(x);
    const size_t seg = k / static_cast<size_t>(per);
    const float t = (static_cast<float>(k % static_cast<size_t>(per)) + local) / static_cast<float>(per);
    return CatmullRom(x.path.points, seg, t);
}

Vector3 ReadVector(Kind kind, const Transform& t) {
    switch (kind) {
        case Kind::Position: return t.position();
        case Kind::LocalPosition:
        case Kind::PunchPosition: return t.localPosition();
        default: return t.localScale();
    }
}

bool IsVectorKind(Kind k) {
    return k == Kind::Position || k == Kind::LocalPosition || k == Kind::LocalScale;
}
bool IsRotationKind(Kind k) { return k == Kind::Rotation || k == Kind::LocalRotation; }
bool IsPunchKind(Kind k) { return k == Kind::PunchScale || k == Kind::PunchPosition || k == Kind::PunchRotation; }
bool IsTransformKind(Kind k) { return IsVectorKind(k) || IsRotationKind(k) || IsPunchKind(k) || k == Kind::Path; }

// Calls the getter; false (and the tween dropped) when it threw.
bool ReadFloat(uint32_t index, float& out) {
    Core& c = C(index);
    const auto& getter = X(index).getter;
    if (Guarded(c.target.Get(), "getter (tween)", [&] { out = getter(); })) return true;
    Drop(index);
    return false;
}

// Sets the eased value; false when the tween was dropped (its setter threw).
// The target was checked alive by the caller.
bool SetValue(uint32_t index, Core& c, Object* target, float e, bool exactStart) {
    // Cast only for transform kinds: float tweens target other objects.
    auto tr = [target] { return static_cast<Transform*>(target); };
    switch (c.kind) {
        case Kind::Position: tr()->setPosition(Mix(V(c.a), V(c.b), e)); break;
        case Kind::LocalPosition: tr()->setLocalPosition(Mix(V(c.a), V(c.b), e)); break;
        case Kind::LocalScale: tr()->setLocalScale(Mix(V(c.a), V(c.b), e)); break;
        case Kind::Rotation: tr()->setRotation(Mix(Q(c.a), Q(c.b), e)); break;
        case Kind::LocalRotation: tr()->setLocalRotation(Mix(Q(c.a), Q(c.b), e)); break;
        case Kind::PunchScale:
        case Kind::PunchPosition:
        case Kind::PunchRotation: {
            const Extra& x = X(index);
            const float w = exactStart ? 0.0f : PunchWave(e, x.vibrato, x.elasticity);
            if (c.kind == Kind::PunchRotation) {
                tr()->setLocalRotation(w == 0 ? Q(c.a) : Q(c.a) * Quaternion::Euler(V(c.b) * w));
            } else {
                const Vector3 v = w == 0 ? V(c.a) : V(c.a) + V(c.b) * w;
                if (c.kind == Kind::PunchScale) tr()->setLocalScale(v);
                else tr()->setLocalPosition(v);
            }
            break;
        }
        case Kind::Float: {
            const float v = Mix(c.a[0], c.b[0], e);
            const auto& setter = X(index).setter;
            if (!Guarded(target, "setter (tween)", [&] { setter(v); })) {
                Drop(index);
                return false;
            }
            break;
        }
        case Kind::Path: {
            const Extra& x = X(index);
            const Vector3 p = PathAt(x, e);
            if (x.pathSpace == PathSpace::World) tr()->setPosition(p);
            else tr()->setLocalPosition(p);
            break;
        }
        default: break;
    }
    return true;
}

// Reads where the tween starts from; false when it was dropped.
bool ReadStartValues(uint32_t index) {
    Core& c = C(index);
    if (c.flags & kFromMode) return true;
    const bool relative = c.flags & kRelative;
    if (IsVectorKind(c.kind)) {
        const Vector3 start = ReadVector(c.kind, *TargetTransform(c));
        Put(c.a, start);
        if (relative) Put(c.b, start + V(c.b));
    } else if (IsRotationKind(c.kind)) {
        const Transform* t = TargetTransform(c);
        const Quaternion start = c.kind == Kind::Rotation ? t->rotation() : t->localRotation();
        Put(c.a, start);
        if (relative) Put(c.b, Q(c.b) * start);
    } else if (c.kind == Kind::PunchRotation) {
        Put(c.a, TargetTransform(c)->localRotation());
    } else if (IsPunchKind(c.kind)) {
        Put(c.a, ReadVector(c.kind, *TargetTransform(c)));
    } else if (c.kind == Kind::Float) {
        float v = 0;
        if (!ReadFloat(index, v)) return false;
        c.a[0] = v;
        if (relative) c.b[0] += v;
    } else if (c.kind == Kind::Path) {
        BuildPath(c, X(index));
    }
    return true;
}

bool TargetGone(const Core& c) { return (c.flags & kHasTarget) && !c.target.IsAlive(); }

bool Startup(uint32_t index, bool firePlay) {
    Core& c = C(index);
    c.flags |= kStarted;
    if (!(c.flags & kStartFired)) {
        c.flags |= kStartFired;
        if (!Fire(index, kOnStart)) return false;
    }
    if (TargetGone(c)) {
        Drop(index);
        return false;
    }
    if (!ReadStartValues(index)) return false;
    if (firePlay && !(c.flags & kNested) && (c.flags & kPlaying)) return Fire(index, kOnPlay);
    return true;
}

double TotalDuration(const Core& c) {
    if (c.duration <= 0) return 0;
    return c.loops < 0 ? std::numeric_limits<double>::infinity() : static_cast<double>(c.duration) * c.loops;
}

bool LoopBackward(const Core& c, int64_t loop) { return c.loopType == LoopType::Yoyo && (loop & 1); }

float EaseAt(uint32_t index, const Core& c, float t) {
    if (c.flags & kCurveEase) return X(index).curve.Evaluate(t);
    return EvaluateEase(c.ease, t, c.easeParams);
}

bool Apply(uint32_t index, Core& c, Object* target, int64_t loop, double local, bool done);
bool Advance(uint32_t index, Core& c, double elapsed, bool forceDone);

// Puts a tween back to its start without callbacks (a sequence restarting).
void Rewind(uint32_t index) {
    Core& c = C(index);
    if (c.kind == Kind::Sequence) {
        const auto& children = X(index).children;
        for (size_t i = children.size(); i-- > 0;) Rewind(children[i].index);
        c.appliedLoop = -1;
    } else if ((c.flags & kStarted) && !(c.flags & kMuted) && !TargetGone(c) && c.kind != Kind::Call) {
        SetValue(index, c, c.target.Get(), EaseAt(index, c, 0), true);
    }
    c.elapsed = 0;
    c.flags &= ~kCompleteFired;
}

// Brings every child to the sequence-local time `local`, in start order.
bool DriveChildren(uint32_t index, double local) {
    const uint32_t generation = C(index).generation;
    const auto& children = X(index).children;
    for (size_t i = 0; i < children.size(); ++i) {
        const Child child = children[i];
        Core& cc = C(child.index);
        if (cc.flags & kMuted) continue;
        if (TargetGone(cc)) {
            cc.flags |= kMuted;
            continue;
        }
        const bool started = cc.flags & kStarted;
        if (!started && local < child.start) continue;
        const double e = std::clamp(local - static_cast<double>(child.start), 0.0, static_cast<double>(child.span));
        if (started && e == cc.elapsed) continue;
        Advance(child.index, cc, e, false);
        if (!Alive(index, generation)) return false;
    }
    return true;
}

bool ApplySequence(uint32_t index, int64_t loop, double local) {
    Core& s = C(index);
    const uint32_t generation = s.generation;
    const double duration = s.duration;
    int64_t from = std::max<int64_t>(s.appliedLoop, 0);
    if (loop - from > kMaxLoopsPerUpdate) from = loop - 1;
    // Every loop boundary passed since the last update: finish that loop,
    // then start over (restart) or turn round (yoyo).
    for (int64_t l = from; l < loop; ++l) {
        if (!DriveChildren(index, LoopBackward(s, l) ? 0.0 : duration)) return false;
        if (s.loopType == LoopType::Restart) {
            const auto& children = X(index).children;
            for (size_t i = children.size(); i-- > 0;) Rewind(children[i].index);
        }
        s.appliedLoop = l + 1;
    }
    s.appliedLoop = loop;
    const bool ok = DriveChildren(index, LoopBackward(s, loop) ? duration - local : local);
    return ok && Alive(index, generation);
}

bool Apply(uint32_t index, Core& c, Object* target, int64_t loop, double local, bool done) {
    if (c.kind == Kind::Call) return true;
    if (c.kind == Kind::Sequence) return ApplySequence(index, loop, local);
    if (c.flags & kMuted) return true;
    float t = c.duration > 0 ? std::min(static_cast<float>(local) * c.invDuration, 1.0f) : 1.0f;
    if (LoopBackward(c, loop)) t = 1 - t;
    return SetValue(index, c, target, EaseAt(index, c, t), done && IsPunchKind(c.kind));
}

// Moves the tween to `elapsed` on its clock (delay included), firing what it
// passes. False when the tween is gone afterwards.
bool Advance(uint32_t index, Core& c, double elapsed, bool forceDone) {
    Object* target = c.target.Get();
    if (!target && (c.flags & kHasTarget)) {
        Drop(index);
        return false;
    }
    const uint32_t generation = c.generation;
    const bool forward = elapsed >= c.elapsed;
    c.elapsed = elapsed;
    if (elapsed < c.delay && !forceDone) {
        if ((c.flags & kStarted) && !forward) Apply(index, c, target, 0, 0, false);
        return true;
    }
    if (!(c.flags & kStarted)) {
        if (!Startup(index, !forceDone)) return false;
        target = c.target.Get();  // checked by Startup after its callbacks
    }
    const double duration = c.duration;
    const bool endless = c.loops < 0;
    const double total = TotalDuration(c);
    const double pos = std::max(0.0, elapsed - c.delay);
    const bool done = forceDone || duration <= 0 || (!endless && pos >= total - kTimeEpsilon);
    int64_t loop = 0;
    double local = 0;
    if (done) {
        if (duration > 0) {
            loop = endless ? static_cast<int64_t>(std::floor(pos / duration)) : c.loops - 1;
            local = duration;
        }
    } else if (pos < duration) {
        local = pos;  // the first loop: no division
    } else {
        loop = static_cast<int64_t>(std::floor(pos / duration));
        local = pos - static_cast<double>(loop) * duration;
    }
    if (!Apply(index, c, target, loop, local, done) || !(c.live && c.generation == generation)) return false;
    if (!done) c.flags &= ~kCompleteFired;
    if ((c.callbackMask & (1u << kOnUpdate)) && !Fire(index, kOnUpdate)) return false;
    if (done && forward && !(c.flags & kCompleteFired)) {
        c.flags |= kCompleteFired;
        if (!Fire(index, kOnComplete)) return false;
        if (!(c.flags & kNested)) {
            KillSlot(index, true);
            return false;
        }
    }
    return true;
}

void CompleteSlot(uint32_t index) {
    Core& c = C(index);
    double end = c.delay + TotalDuration(c);
    if (c.loops < 0 && c.duration > 0) {
        const double pos = std::max(0.0, c.elapsed - c.delay);
        end = c.delay + (std::floor(pos / c.duration) + 1) * c.duration;
    }
    Advance(index, c, std::max(end, c.elapsed), true);
}

// The common update, inlined: a started, playing, top-level position or
// scale tween past its delay, inside its first loop and not ending now, with
// a built-in ease and no update callback. It computes exactly what Advance
// and Apply would; anything else returns false and takes the general path.
inline bool AdvanceFast(Core& c, double elapsed) {
    constexpr uint16_t kMustHave = kStarted | kPlaying;
    constexpr uint16_t kMustLack = kNested | kCurveEase | kMuted;
    if ((c.flags & (kMustHave | kMustLack)) != kMustHave || (c.callbackMask & (1u << kOnUpdate))) return false;
    if (c.kind != Kind::Position && c.kind != Kind::LocalPosition && c.kind != Kind::LocalScale) return false;
    if (elapsed < c.elapsed || elapsed < c.delay || !(c.duration > 0)) return false;
    const double duration = c.duration;
    const double pos = std::max(0.0, elapsed - c.delay);
    if (c.loops == 1) {
        if (!(pos < duration - kTimeEpsilon)) return false;
    } else if (!(pos < duration) || (c.loops >= 0 && !(pos < duration * c.loops - kTimeEpsilon))) {
        return false;
    }
    Object* target = c.target.Get();
    if (!target) return false;
    c.elapsed = elapsed;
    const float t = std::min(static_cast<float>(pos) * c.invDuration, 1.0f);
    const float e = EvaluateEase(c.ease, t, c.easeParams);
    Transform* tr = static_cast<Transform*>(target);
    const Vector3 v = Mix(V(c.a), V(c.b), e);
    if (c.kind == Kind::Position) tr->setPosition(v);
    else if (c.kind == Kind::LocalPosition) tr->setLocalPosition(v);
    else tr->setLocalScale(v);
    c.flags &= ~kCompleteFired;
    return true;
}

void RunLane(int lane, float scaledDt, float unscaledDt) {
    Pool& p = P();
    PassScope scope;
    // Tweens made during the pass wait for the next one. Neither the lane nor
    // the blocks move during the fast updates, which call nothing back.
    const std::vector<uint32_t>& indices = p.lanes[lane];
    const size_t count = indices.size();
    for (size_t i = 0; i < count; ++i) {
        const uint32_t index = indices[i];
        if (index == 0) continue;
        Core& c = p.blocks[index >> kBlockBits]->cores[index & (kBlockSize - 1)];
        if (!c.live || c.lane != lane || !(c.flags & kPlaying)) continue;
        const float dt = c.mode == UpdateMode::UnscaledFrame ? unscaledDt : scaledDt;
        const double elapsed = c.elapsed + dt;
        if (AdvanceFast(c, elapsed)) continue;
        Advance(index, c, elapsed, false);
    }
}

void Warn(const std::string& text) { Log::Warning(text); }

// The tween, unless it is nested: then a warning with the advice.
Core* Unnested(Id id, const char* what, const char* advice) {
    Core* c = Resolve(id);
    if (c && (c->flags & kNested)) {
        Warn(std::string("Tween.") + what + advice);
        return nullptr;
    }
    return c;
}

// Refuses changes that would invalidate a sequence's layout.
Core* Settable(Id id, const char* what) {
    return Unnested(id, what, ": the tween is in a sequence already; set it before placing it");
}

Core* Controllable(Id id, const char* what) {
    return Unnested(id, what, ": a tween in a sequence is controlled by its sequence; control the sequence");
}

float SafeDuration(float duration, const char* what) {
    if (std::isfinite(duration) && duration >= 0) return duration;
    Warn(std::string("Tween::") + what + ": the duration must be a finite number of seconds, not negative; 0 is used");
    return 0;
}

void SetDuration(Core& c, float duration) {
    c.duration = duration;
    c.invDuration = duration > 0 ? 1 / duration : 0;
}

Id MakeId(uint32_t index) { return {index, C(index).generation}; }

Id MakeTransformTween(Kind kind, Transform* target, const float* to, float duration, const char* what) {
    if (!target || !ObjectSlots::IsAlive(static_cast<const Object*>(target)->handle())) {
        Warn(std::string("Tween::") + what + ": the target transform is missing; no tween was made");
        return {};
    }
    const uint32_t index = Allocate(kind);
    Core& c = C(index);
    SetDuration(c, SafeDuration(duration, what));
    c.target = Ref<Object>(target);
    c.flags |= kHasTarget;
    std::copy(to, to + 4, c.b);
    return MakeId(index);
}

Id MakePunch(Kind kind, Transform* target, const Vector3& punch, float duration, int vibrato, float elasticity,
             const char* what) {
    const float to[4] = {punch.x, punch.y, punch.z, 0};
    const Id id = MakeTransformTween(kind, target, to, duration, what);
    if (id.index != 0) {
        Extra& x = X(id.index);
        x.vibrato = std::max(1, vibrato);
        x.elasticity = std::isfinite(elasticity) ? std::clamp(elasticity, 0.0f, 1.0f) : 1.0f;
    }
    return id;
}

Id MakeVectorTween(Kind kind, Transform* target, const Vector3& to, float duration, const char* what) {
    const float v[4] = {to.x, to.y, to.z, 0};
    return MakeTransformTween(kind, target, v, duration, what);
}

Id MakeRotationTween(Kind kind, Transform* target, const Quaternion& to, float duration, const char* what) {
    const Quaternion n = to.normalized();
    const float v[4] = {n.x, n.y, n.z, n.w};
    return MakeTransformTween(kind, target, v, duration, what);
}

Sequence Place(Id sequence, Tween tween, float start, bool join, const char* what) {
    Core* s = Resolve(sequence);
    if (!s) return Sequence(sequence);
    if (s->kind != Kind::Sequence) {
        Warn(std::string("Sequence.") + what + ": the handle is not a sequence");
        return Sequence(sequence);
    }
    if ((s->flags & (kStarted | kNested))) {
        Warn(std::string("Sequence.") + what +
             ": the sequence has started or is nested already; build a sequence completely before it plays or is placed");
        return Sequence(sequence);
    }
    Core* t = Resolve(tween.id());
    if (!t || t == s) {
        Warn(std::string("Sequence.") + what + ": the tween is not active (it finished, was killed, or is the sequence itself)");
        return Sequence(sequence);
    }
    if (t->flags & (kStarted | kNested)) {
        Warn(std::string("Sequence.") + what +
             ": the tween has started or is in a sequence already; place tweens right after making them");
        return Sequence(sequence);
    }
    if (t->loops < 0) {
        Warn(std::string("Sequence.") + what + ": endless loops cannot be nested; the tween plays once");
        t->loops = 1;
    }
    Extra& x = X(sequence.index);
    if (join) start = x.lastStart;
    const float span = t->delay + t->duration * static_cast<float>(t->loops);
    RemoveFromLane(tween.id().index);
    t->flags |= kNested;
    t->parent = sequence.index;
    const Child child{tween.id().index, start, span};
    Borrow(P().childStash, x.children);
    auto at = std::upper_bound(x.children.begin(), x.children.end(), start,
                               [](float v, const Child& c) { return v < c.start; });
    x.children.insert(at, child);
    x.lastStart = start;
    s->duration = std::max(s->duration, start + span);
    return Sequence(sequence);
}

}  // namespace

void SetEase(Id id, Ease ease, EaseParams params) {
    if (Core* c = Resolve(id)) {
        c->ease = ease;
        c->easeParams = params;
        c->flags &= ~kCurveEase;
    }
}

void SetEaseCurve(Id id, const AnimationCurve& curve) {
    if (Core* c = Resolve(id)) {
        Extra& x = X(id.index);
        Borrow(P().curveStash, x.curve);
        x.curve.SetKeys(curve.keys());
        x.curve.preWrapMode = curve.preWrapMode;
        x.curve.postWrapMode = curve.postWrapMode;
        c->flags |= kCurveEase;
    }
}

void SetDelay(Id id, float seconds) {
    if (Core* c = Settable(id, "SetDelay")) c->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
}

void SetLoops(Id id, int loops, LoopType type) {
    if (Core* c = Settable(id, "SetLoops")) {
        c->loops = loops < 0 ? -1 : std::max(1, loops);
        c->loopType = type;
    }
}

void SetUpdate(Id id, UpdateMode mode) {
    Core* c = Settable(id, "SetUpdate");
    if (!c) return;
    c->mode = mode;
    const int lane = LaneOf(mode);
    if (c->lane == lane) return;
    RemoveFromLane(id.index);
    c->lane = static_cast<uint8_t>(lane);
    P().lanes[lane].push_back(id.index);
}

void SetRelative(Id id, bool relative) {
    Core* c = Resolve(id);
    if (!c) return;
    if (c->flags & (kStarted | kFromMode)) {
        Warn("Tween.SetRelative: the tween has started or was turned round with From(); set it right after making it");
        return;
    }
    if (relative) c->flags |= kRelative;
    else c->flags &= ~kRelative;
}

void SetFrom(Id id) {
    Core* c = Resolve(id);
    if (!c) return;
    const bool canTurn = IsVectorKind(c->kind) || IsRotationKind(c->kind) || c->kind == Kind::Float;
    if (TargetGone(*c)) return;
    if (!canTurn || (c->flags & (kStarted | kFromMode))) {
        Warn("Tween.From: only move, rotate, scale and float tweens that have not started can run from a value");
        return;
    }
    const bool relative = c->flags & kRelative;
    if (c->kind == Kind::Float) {
        float now = 0;
        if (!ReadFloat(id.index, now)) return;
        c->a[0] = relative ? now + c->b[0] : c->b[0];
        c->b[0] = now;
    } else if (IsVectorKind(c->kind)) {
        const Vector3 now = ReadVector(c->kind, *TargetTransform(*c));
        Put(c->a, relative ? now + V(c->b) : V(c->b));
        Put(c->b, now);
    } else {
        const Transform* t = TargetTransform(*c);
        const Quaternion now = c->kind == Kind::Rotation ? t->rotation() : t->localRotation();
        Put(c->a, relative ? Q(c->b) * now : Q(c->b));
        Put(c->b, now);
    }
    c->flags |= kFromMode;
    SetValue(id.index, *c, c->target.Get(), 0, false);
}

void SetTarget(Id id, Object* target) {
    Core* c = Resolve(id);
    if (!c) return;
    if (IsTransformKind(c->kind)) {
        Warn("Tween.SetTarget: a transform tween's target is its transform");
        return;
    }
    c->target = Ref<Object>(target);
    if (target) c->flags |= kHasTarget;
    else c->flags &= ~kHasTarget;
}

void SetCallback(Id id, CallbackSlot slot, TweenCallback callback, ObjectHandle owner) {
    Core* c = Resolve(id);
    if (!c || slot >= kCallbackCount) return;
    Extra& x = X(id.index);
    const bool set = static_cast<bool>(callback);
    x.callbacks[slot] = std::move(callback);
    x.owners[slot] = owner;
    if (set) c->callbackMask |= static_cast<uint8_t>(1u << slot);
    else c->callbackMask &= static_cast<uint8_t>(~(1u << slot));
}

void Play(Id id) {
    Core* c = Controllable(id, "Play");
    if (!c || (c->flags & kPlaying)) return;
    PassScope scope;
    c->flags |= kPlaying;
    if (c->flags & kStarted) Fire(id.index, kOnPlay);
}

void Pause(Id id) {
    Core* c = Controllable(id, "Pause");
    if (!c || !(c->flags & kPlaying)) return;
    PassScope scope;
    c->flags &= ~kPlaying;
    Fire(id.index, kOnPause);
}

void Complete(Id id) {
    if (!Controllable(id, "Complete")) return;
    PassScope scope;
    CompleteSlot(id.index);
}

void Kill(Id id, bool complete) {
    if (!Controllable(id, "Kill")) return;
    PassScope scope;
    if (complete) CompleteSlot(id.index);
    else KillSlot(id.index, true);
}

bool IsActive(Id id) { return Resolve(id) != nullptr; }

bool IsPlaying(Id id) {
    const Core* c = Resolve(id);
    while (c && (c->flags & kNested)) c = &C(c->parent);
    return c && c->live && (c->flags & kPlaying);
}

bool IsNested(Id id) {
    const Core* c = Resolve(id);
    return c && (c->flags & kNested);
}

bool HasStarted(Id id) {
    const Core* c = Resolve(id);
    return c && (c->flags & kStarted);
}

float Elapsed(Id id, bool includeLoops) {
    const Core* c = Resolve(id);
    if (!c || c->duration <= 0) return 0;
    const double pos = std::clamp(c->elapsed - c->delay, 0.0, TotalDuration(*c));
    if (includeLoops) return static_cast<float>(pos);
    if (c->loops > 0 && pos >= TotalDuration(*c)) return c->duration;
    return static_cast<float>(std::fmod(pos, static_cast<double>(c->duration)));
}

float ElapsedPercentage(Id id, bool includeLoops) {
    const Core* c = Resolve(id);
    if (!c) return 0;
    if (c->duration <= 0) return (c->flags & kStarted) ? 1.0f : 0.0f;
    if (includeLoops && c->loops > 0)
        return static_cast<float>(std::clamp((c->elapsed - c->delay) / TotalDuration(*c), 0.0, 1.0));
    return std::clamp(Elapsed(id, false) / c->duration, 0.0f, 1.0f);
}

float Duration(Id id, bool includeLoops) {
    const Core* c = Resolve(id);
    if (!c) return 0;
    return includeLoops ? static_cast<float>(TotalDuration(*c)) : c->duration;
}

int CompletedLoops(Id id) {
    const Core* c = Resolve(id);
    if (!c || c->duration <= 0) return 0;
    const double pos = std::max(0.0, c->elapsed - c->delay + kTimeEpsilon);
    const double loops = std::floor(pos / c->duration);
    const double cap = c->loops < 0 ? 2e9 : c->loops;
    return static_cast<int>(std::min(loops, cap));
}

float Delay(Id id) {
    const Core* c = Resolve(id);
    return c ? c->delay : 0;
}

Object* Target(Id id) {
    const Core* c = Resolve(id);
    return c ? c->target.Get() : nullptr;
}

Vector3 PathPoint(Id id, float fraction) {
    const Core* c = Resolve(id);
    if (!c || c->kind != Kind::Path) return Vector3::zero;
    const Extra& x = X(id.index);
    const Vector3 p = PathAt(x, fraction);
    if (x.pathSpace == PathSpace::World) return p;
    const Transform* t = TargetTransform(*c);
    const Transform* parent = t ? t->parent() : nullptr;
    return parent ? parent->TransformPoint(p) : p;
}

float PathLength(Id id) {
    const Core* c = Resolve(id);
    if (!c || c->kind != Kind::Path) return 0;
    const Extra& x = X(id.index);
    return x.path.lengths.empty() ? 0.0f : x.path.lengths.back();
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

Tween Tween::PunchPosition(Transform* target, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return Tween(MakePunch(Kind::PunchPosition, target, punch, duration, vibrato, elasticity, "PunchPosition"));
}

Tween Tween::PunchRotation(Transform* target, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return Tween(MakePunch(Kind::PunchRotation, target, punch, duration, vibrato, elasticity, "PunchRotation"));
}

Tween Tween::Float(Delegate<float()> getter, Delegate<void(float)> setter, float to, float duration, Object* target) {
    if (!getter || !setter) {
        Log::Warning("Tween::Float: both a getter and a setter are needed; no tween was made");
        return {};
    }
    const uint32_t index = Allocate(Kind::Float);
    Core& c = C(index);
    SetDuration(c, SafeDuration(duration, "Float"));
    c.b[0] = to;
    if (target) {
        c.target = Ref<Object>(target);
        c.flags |= kHasTarget;
    }
    Extra& x = X(index);
    x.getter = std::move(getter);
    x.setter = std::move(setter);
    return Tween(MakeId(index));
}

Tween Tween::Path(Transform* target, std::span<const Vector3> wayPoints, float duration, PathType type,
                  PathSpace space, int resolution) {
    const float none[4] = {0, 0, 0, 0};
    const Id id = MakeTransformTween(Kind::Path, target, none, duration, "Path");
    if (id.index == 0) return {};
    Extra& x = X(id.index);
    Borrow(P().pathStash, x.path);
    x.path.wayPoints.assign(wayPoints.begin(), wayPoints.end());
    x.pathType = type;
    x.pathSpace = space;
    x.resolution = std::max(1, resolution);
    BuildPath(C(id.index), x);
    return Tween(id);
}

Tween Tween::DelayedCall(float delay, TweenCallback callback, bool unscaled) {
    const uint32_t index = Allocate(Kind::Call);
    SetDuration(C(index), SafeDuration(delay, "DelayedCall"));
    const Tween t(MakeId(index));
    if (unscaled) t.SetUpdate(UpdateMode::UnscaledFrame);
    if (callback) t.OnComplete(std::move(callback));
    return t;
}

int Tween::KillTweensOf(const Object* target, bool complete) {
    if (!target) return 0;
    const ObjectHandle handle = target->handle();
    Pool& p = P();
    PassScope scope;
    int count = 0;
    for (int lane = 0; lane < kLaneCount; ++lane) {
        const size_t n = p.lanes[lane].size();
        for (size_t i = 0; i < n; ++i) {
            const uint32_t index = p.lanes[lane][i];
            if (index == 0) continue;
            Core& c = C(index);
            if (!c.live || c.lane != lane || !(c.flags & kHasTarget) || c.target.handle() != handle) continue;
            ++count;
            if (complete) CompleteSlot(index);
            else KillSlot(index, true);
        }
    }
    return count;
}

bool Tween::IsTweening(const Object* target, bool onlyPlaying) {
    if (!target) return false;
    const ObjectHandle handle = target->handle();
    Pool& p = P();
    for (int lane = 0; lane < kLaneCount; ++lane)
        for (uint32_t index : p.lanes[lane]) {
            if (index == 0) continue;
            const Core& c = C(index);
            if (c.live && c.lane == lane && (c.flags & kHasTarget) && c.target.handle() == handle &&
                (!onlyPlaying || (c.flags & kPlaying)))
                return true;
        }
    return false;
}

void Tween::KillAll() {
    Pool& p = P();
    PassScope scope;
    for (uint32_t i = 1; i < p.capacity(); ++i)
        if (C(i).live && !(C(i).flags & kNested)) KillSlot(i, false);
}

int Tween::ActiveCount() {
    Pool& p = P();
    int count = 0;
    for (int lane = 0; lane < kLaneCount; ++lane)
        for (uint32_t index : p.lanes[lane])
            if (index != 0 && C(index).live && C(index).lane == lane) ++count;
    return count;
}

void Tween::SetDefaultEase(Ease ease) { P().defaultEase = ease; }
Ease Tween::DefaultEase() { return P().defaultEase; }

Sequence Sequence::Create() {
    const uint32_t index = Allocate(Kind::Sequence);
    return Sequence(MakeId(index));
}

Sequence Sequence::Append(Tween tween) const {
    const Core* s = Resolve(id());
    return Place(id(), tween, s ? s->duration : 0, false, "Append");
}

Sequence Sequence::Join(Tween tween) const { return Place(id(), tween, 0, true, "Join"); }

Sequence Sequence::Insert(float time, Tween tween) const {
    return Place(id(), tween, std::isfinite(time) ? std::max(0.0f, time) : 0.0f, false, "Insert");
}

Sequence Sequence::AppendInterval(float seconds) const {
    Core* s = Resolve(id());
    if (!s) return *this;
    if (s->flags & (kStarted | kNested)) {
        Log::Warning("Sequence.AppendInterval: the sequence has started or is nested already");
        return *this;
    }
    if (std::isfinite(seconds) && seconds > 0) s->duration += seconds;
    return *this;
}

Sequence Sequence::AppendCallback(TweenCallback callback) const {
    const Core* s = Resolve(id());
    if (!s) return *this;
    return InsertCallback(s->duration, std::move(callback));
}

Sequence Sequence::InsertCallback(float time, TweenCallback callback) const {
    if (!Resolve(id())) return *this;
    const Tween call = Tween::DelayedCall(0, std::move(callback));
    const Sequence result = Insert(time, call);
    if (call.IsActive() && !call.IsNested()) call.Kill();
    return result;
}

// The frame system.

TweenSystem& TweenSystem::Instance() {
    static TweenSystem* system = new TweenSystem();
    return *system;
}

void TweenSystem::OnPhase(FramePhase phase, float dt) {
    if (phase == FramePhase::AfterUpdate) RunLane(0, dt, Time::unscaledDeltaTime());
    else if (phase == FramePhase::PhysicsStepHooks) RunLane(1, dt, dt);
}

void TweenSystem::OnQuit() {
    Tween::KillAll();
    app_ = nullptr;
}

void TweenSystem::UpdateFrame(float scaledDt, float unscaledDt) { RunLane(0, scaledDt, unscaledDt); }

void TweenSystem::UpdatePhysicsStep(float stepDt) { RunLane(1, stepDt, stepDt); }

void TweenSystem::Reserve(int tweens) {
    Pool& p = P();
    while (p.capacity() < static_cast<uint32_t>(std::max(0, tweens)) + 1) GrowBlock();
}

int TweenSystem::Capacity() { return static_cast<int>(P().capacity()); }

int TweenSystem::LiveCount() { return P().live; }

void TweenSystem::EnsureRegistered() {
    TweenSystem& self = Instance();
    Application* app = Application::Current();
    if (app && app != self.app_) {
        app->AddSystem(&self);
        self.app_ = app;
    }
}

}  // namespace Engine
