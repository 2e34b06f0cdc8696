#pragma once
// The haptics SDK: impact and notification patterns behind a global switch.
// While switched off the SDK ignores every request, as device haptics do.
#include <cstddef>
#include <vector>

namespace Engine {

enum class HapticPattern { Light, Medium, Heavy, Success, Failure, Warning, Selection };

const char* ToString(HapticPattern pattern);

class HapticsSdk {
public:
    virtual ~HapticsSdk() = default;
    virtual void Play(HapticPattern pattern) = 0;
    virtual void SetActive(bool active) = 0;
    virtual bool IsActive() const = 0;

    void Light() { Play(HapticPattern::Light); }
    void Medium() { Play(HapticPattern::Medium); }
    void Heavy() { Play(HapticPattern::Heavy); }
    void Success() { Play(HapticPattern::Success); }
    void Failure() { Play(HapticPattern::Failure); }
    void Warning() { Play(HapticPattern::Warning); }
    void Selection() { Play(HapticPattern::Selection); }
};

// No device: keeps the latest patterns played while switched on, in order.
// A long run keeps the last kKept at most, so the log neither grows without
// end nor allocates once reserved.
class LocalHaptics final : public HapticsSdk {
public:
    static constexpr size_t kKept = 4096;

    LocalHaptics() { played_.reserve(kKept); }
    void Play(HapticPattern pattern) override {
        if (!active_) return;
        if (played_.size() == kKept) {
            // Drops the older half at once: one move per kKept / 2 patterns.
            played_.erase(played_.begin(), played_.begin() + kKept / 2);
            dropped_ += kKept / 2;
        }
        played_.push_back(pattern);
    }
    void SetActive(bool active) override { active_ = active; }
    bool IsActive() const override { return active_; }

    const std::vector<HapticPattern>& played() const { return played_; }
    // Patterns played before the oldest one still in played().
    size_t dropped() const { return dropped_; }
    void ClearPlayed() {
        played_.clear();
        dropped_ = 0;
    }

private:
    bool active_ = true;
    std::vector<HapticPattern> played_;
    size_t dropped_ = 0;
};

}  // namespace Engine
