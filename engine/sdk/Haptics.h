#pragma once
// The haptics SDK: impact and notification patterns behind a global switch.
// While switched off the SDK ignores every request, as device haptics do.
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

// No device: keeps the patterns played while switched on, in order.
class LocalHaptics final : public HapticsSdk {
public:
    // Room for a long run's patterns, so that playing them allocates nothing.
    LocalHaptics() { played_.reserve(4096); }
    void Play(HapticPattern pattern) override {
        if (active_) played_.push_back(pattern);
    }
    void SetActive(bool active) override { active_ = active; }
    bool IsActive() const override { return active_; }

    const std::vector<HapticPattern>& played() const { return played_; }
    void ClearPlayed() { played_.clear(); }

private:
    bool active_ = true;
    std::vector<HapticPattern> played_;
};

}  // namespace Engine
