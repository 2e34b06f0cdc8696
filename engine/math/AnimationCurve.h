#pragma once
// A curve of keys joined by cubic Hermite segments: between two keys the
// value follows the first key's out tangent and the second key's in tangent
// (tangents are slopes, value per second). An infinite tangent makes the
// segment a step that holds the first key's value. Outside the key range the
// wrap modes decide: clamp holds the end key's value, loop repeats the range,
// ping-pong runs it back and forth.
#include <initializer_list>
#include <iosfwd>
#include <vector>

namespace Engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time, float value) : time(time), value(value) {}
    constexpr Keyframe(float time, float value, float inTangent, float outTangent)
        : time(time), value(value), inTangent(inTangent), outTangent(outTangent) {}
    friend constexpr bool operator==(const Keyframe&, const Keyframe&) = default;
};

enum class CurveWrapMode { Clamp, Loop, PingPong };

class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // An empty curve gives 0, a single key its value everywhere.
    float Evaluate(float time) const;

    // Keys stay sorted by time. AddKey refuses a key at a time already taken
    // and returns -1; otherwise the new key's index.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    // Replaces key index (re-sorting); returns its new index, or -1 when the
    // index is out of range or another key holds the new time.
    int MoveKey(int index, const Keyframe& key);
    bool RemoveKey(int index);
    void ClearKeys() { keys_.clear(); }

    const std::vector<Keyframe>& keys() const { return keys_; }
    // Sorted stably by time; keys sharing a time make a jump at that time.
    // Reuses the curve's storage, so assigning keys of the same count again
    // allocates nothing.
    void SetKeys(const std::vector<Keyframe>& keys);
    int length() const { return static_cast<int>(keys_.size()); }
    const Keyframe& operator[](int index) const { return keys_.at(static_cast<size_t>(index)); }

    CurveWrapMode preWrapMode = CurveWrapMode::Clamp;
    CurveWrapMode postWrapMode = CurveWrapMode::Clamp;

    // Straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat tangents at both ends: slow out, slow in.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

private:
    void SortKeys();
    std::vector<Keyframe> keys_;
};

std::ostream& operator<<(std::ostream& os, const Keyframe& k);

}  // namespace Engine
