#pragma once
// The analytics SDK: progression and design events, remote configuration,
// the A/B test the remote configuration assigned, and when it arrived.
//
// Until the remote configuration is ready, lookups give their defaults and
// the A/B id and variant are empty, as with a real service before its first
// answer. Events may be sent at any time; the SDK queues them itself.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Application.h"
#include "engine/core/CallbackList.h"
#include "engine/sdk/Outbox.h"
#include "engine/sdk/RemoteConfig.h"

namespace Engine {

enum class ProgressionStatus { Start, Complete, Fail };

const char* ToString(ProgressionStatus status);

class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk() = default;

    // Repeated calls are harmless.
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;

    // part1 and part2 name the progression (e.g. version and level).
    virtual void AddProgressionEvent(ProgressionStatus status, std::string_view part1, std::string_view part2,
                                     std::optional<int> score = std::nullopt) = 0;
    virtual void AddDesignEvent(std::string_view eventId, std::optional<float> value = std::nullopt) = 0;

    virtual bool IsRemoteConfigReady() const = 0;
    // Text of the value as the service sent it; the default while not ready
    // or when the key is absent.
    virtual std::string GetRemoteConfigString(std::string_view key, std::string_view defaultValue = {}) const = 0;
    virtual float GetRemoteConfigFloat(std::string_view key, float defaultValue = 0) const = 0;
    virtual int GetRemoteConfigInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual bool GetRemoteConfigBool(std::string_view key, bool defaultValue = false) const = 0;
    virtual std::string GetABTestingId() const = 0;
    virtual std::string GetABTestingVariantId() const = 0;

    // Invoked once, on the main thread, when the remote configuration becomes
    // ready. Listeners may read the configuration and may unsubscribe.
    CallbackList<>& remoteConfigReady() { return remoteConfigReady_; }

protected:
    CallbackList<> remoteConfigReady_;
};

enum class RemoteConfigReadiness {
    AtInitialize,  // ready as Initialize returns
    AfterFrames,   // ready at the start of the readyAfterFrames-th frame after Initialize
    Never,
};

struct LocalAnalyticsOptions {
    // A JSON file (see RemoteConfig.h); empty: no remote configuration. A
    // broken file is refused and the configuration never becomes ready.
    std::string remoteConfigPath;
    RemoteConfigReadiness readiness = RemoteConfigReadiness::AtInitialize;
    int readyAfterFrames = 0;
};

// No service: every event goes to the outbox (kinds "progression" and
// "design"); remote configuration comes from a file. Counting frames needs
// the Application that is current at Initialize.
class LocalAnalytics final : public AnalyticsSdk, private FrameSystem {
public:
    // A null outbox means an in-memory one.
    explicit LocalAnalytics(std::unique_ptr<Outbox> outbox = nullptr, LocalAnalyticsOptions options = {});
    ~LocalAnalytics() override;

    void Initialize() override;
    bool IsInitialized() const override { return initialized_; }
    void AddProgressionEvent(ProgressionStatus status, std::string_view part1, std::string_view part2,
                             std::optional<int> score = std::nullopt) override;
    void AddDesignEvent(std::string_view eventId, std::optional<float> value = std::nullopt) override;
    bool IsRemoteConfigReady() const override { return ready_; }
    std::string GetRemoteConfigString(std::string_view key, std::string_view defaultValue = {}) const override;
    float GetRemoteConfigFloat(std::string_view key, float defaultValue = 0) const override;
    int GetRemoteConfigInt(std::string_view key, int defaultValue = 0) const override;
    bool GetRemoteConfigBool(std::string_view key, bool defaultValue = false) const override;
    std::string GetABTestingId() const override;
    std::string GetABTestingVariantId() const override;

    Outbox& outbox() { return *outbox_; }
    const RemoteConfig& remoteConfig() const { return config_; }
    // Replaces the configuration (tests, tools); readiness is unchanged.
    void SetRemoteConfig(RemoteConfig config) { config_ = std::move(config); }
    // Makes the configuration ready now (once), whatever the readiness option.
    void MarkRemoteConfigReady();

private:
    void OnPhase(FramePhase phase, float dt) override;
    uint32_t Phases() const override { return PhaseBit(FramePhase::Input); }
    void OnQuit() override { app_ = nullptr; }

    std::unique_ptr<Outbox> outbox_;
    LocalAnalyticsOptions options_;
    RemoteConfig config_;
    Application* app_ = nullptr;  // where the frame counter is attached
    int initFrame_ = 0;
    bool initialized_ = false;
    bool ready_ = false;
    bool refused_ = false;  // the file was there but broken
};

}  // namespace Engine
