/*
 * Evaluates and edits a curve whose keys are kept sorted by time, which the binary searches here
 * rely on. The constructors and SetKeys sort what they are given, while AddKey inserts at the
 * right place. Evaluate folds a time outside the keys back into their range with Wrap, finds the
 * two keys around it and lets Segment blend them.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace Engine {

namespace {

// Time folded into [start, end] by one wrap mode.
float Wrap(float t, float start, float end, CurveWrapMode mode) {
    const float span = end - start;
    // Written as !(span > 0) so that a NaN span is caught along with an empty one, before the
    // divisions below.
    if (mode == CurveWrapMode::Clamp || !(span > 0)) return std::clamp(t, start, end);
    const float local = t - start;
    if (mode == CurveWrapMode::Loop) {
        // floor rounds down for negative values too, so times before start also loop forwards: in
        // [1, 3], 3.5 gives 1.5 and 0.5 gives 2.5. The clamp absorbs rounding errors.
        float r = local - std::floor(local / span) * span;
        return start + std::clamp(r, 0.0f, span);
    }
    // One period is there and back, twice the span: in [1, 3], 3.5 gives r = 2.5, past the span of
    // 2, so it mirrors to 1.5 and the result is 2.5.
    float r = local - std::floor(local / (2 * span)) * (2 * span);
    r = std::clamp(r, 0.0f, 2 * span);
    return start + (r <= span ? r : 2 * span - r);
}

float Segment(const Keyframe& a, const Keyframe& b, float t) {
    const float dt = b.time - a.time;
    if (!(dt > 0)) return b.value;
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    const float s = (t - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes over time but s runs from 0 to 1, hence the factor dt. Halfway, the
    // weights are 0.5 for each value and 0.125 and -0.125 for the tangents.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

bool ByTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : keys_(keys) { SortKeys(); }

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { SortKeys(); }

// Stable insertion sort: curves hold a handful of keys, usually in order
// already, and std::stable_sort would allocate a scratch buffer.
void AnimationCurve::SortKeys() {
    for (size_t i = 1; i < keys_.size(); ++i) {
        const Keyframe key = keys_[i];
        size_t j = i;
        // The strict comparison stops at an equal time, which keeps keys sharing a time in their
        // given order.
        for (; j > 0 && ByTime(key, keys_[j - 1]); --j) keys_[j] = keys_[j - 1];
        keys_[j] = key;
    }
}

void AnimationCurve::SetKeys(const std::vector<Keyframe>& keys) {
    keys_.assign(keys.begin(), keys.end());
    SortKeys();
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (keys_.size() == 1) return keys_.front().value;
    const float start = keys_.front().time, end = keys_.back().time;
    // NaN fails the range tests below, and upper_bound would then return end(), which must not be
    // dereferenced.
    if (std::isnan(time)) time = start;
    if (time < start) time = Wrap(time, start, end, preWrapMode);
    else if (time > end) time = Wrap(time, start, end, postWrapMode);
    if (time <= start) return keys_.front().value;
    if (time >= end) return keys_.back().value;
    // First key strictly after time; the segment ends there.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), Keyframe(time, 0), ByTime);
    // Here start < time < end, so it is neither begin() nor end() and both keys exist. At a time
    // shared by inner keys, the last of them starts the segment.
    return Segment(*(it - 1), *it, time);
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key, ByTime);
    if (it != keys_.end() && it->time == key.time) return -1;
    const auto at = keys_.insert(it, key);
    return static_cast<int>(at - keys_.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= length()) return -1;
    // Tested before the erase, so a refused move leaves the curve as it was. The key's own time
    // does not count as taken.
    for (int i = 0; i < length(); ++i)
        if (i != index && keys_[static_cast<size_t>(i)].time == key.time) return -1;
    keys_.erase(keys_.begin() + index);
    return AddKey(key);
}

bool AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return false;
    keys_.erase(keys_.begin() + index);
    return true;
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve{Keyframe(timeStart, valueStart)};
    // With both inner tangents equal to the slope, the cubic reduces to a straight line.
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve{Keyframe(timeStart, valueStart, 0, slope), Keyframe(timeEnd, valueEnd, slope, 0)};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve{Keyframe(timeStart, valueStart)};
    return AnimationCurve{Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)};
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    if (timeStart == timeEnd) return AnimationCurve{Keyframe(timeStart, value)};
    return AnimationCurve{Keyframe(timeStart, value), Keyframe(timeEnd, value)};
}

std::ostream& operator<<(std::ostream& os, const Keyframe& k) {
    return os << "Keyframe(" << k.time << ", " << k.value << ", " << k.inTangent << ", " << k.outTangent << ")";
}

}  // namespace Engine
