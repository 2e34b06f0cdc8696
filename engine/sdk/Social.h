#pragma once
// The social network's app-event SDK: initialisation with a result, app
// activation, and app events with a value to sum and parameters.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/sdk/Outbox.h"

namespace Engine {

using AppEventValue = std::variant<int, float, std::string>;
using AppEventParameters = std::map<std::string, AppEventValue, std::less<>>;

class SocialSdk {
public:
    virtual ~SocialSdk() = default;
    virtual bool IsInitialized() const = 0;
    // Starts initialisation; onDone(initialized) is called once when it ends
    // (it may be before Init returns). Repeated calls are harmless.
    virtual void Init(std::function<void(bool initialized)> onDone = {}) = 0;
    virtual void ActivateApp() = 0;
    virtual void LogAppEvent(std::string_view name, std::optional<float> valueToSum = std::nullopt,
                             const AppEventParameters& parameters = {}) = 0;
};

struct LocalSocialOptions {
    bool initSucceeds = true;  // what Init reports
};

// No network: Init completes at once; activations ("activate_app") and app
// events ("app_event") go to the outbox. Before a successful Init both are
// refused with a warning, as the real SDK refuses them.
class LocalSocial final : public SocialSdk {
public:
    explicit LocalSocial(std::unique_ptr<Outbox> outbox = nullptr, LocalSocialOptions options = {});

    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void(bool initialized)> onDone = {}) override;
    void ActivateApp() override;
    void LogAppEvent(std::string_view name, std::optional<float> valueToSum = std::nullopt,
                     const AppEventParameters& parameters = {}) override;

    Outbox& outbox() { return *outbox_; }

private:
    bool Usable(std::string_view what, std::string_view name) const;

    std::unique_ptr<Outbox> outbox_;
    LocalSocialOptions options_;
    bool initialized_ = false;
};

}  // namespace Engine
