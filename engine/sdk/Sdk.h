#pragma once
// Process-wide access to the SDKs, so framework code can reach them:
//   Engine::Sdk::Analytics().AddDesignEvent("tap");
// Each defaults to its local back end with an in-memory outbox. The app
// installs file-backed ones at start with InstallLocal, or its own back ends
// with the Set functions. Main thread only; a reference stays valid until the
// next Set/InstallLocal/Reset of that SDK.
#include <memory>
#include <string>

#include "engine/sdk/Analytics.h"
#include "engine/sdk/Haptics.h"
#include "engine/sdk/Social.h"

namespace Engine::Sdk {

HapticsSdk& Haptics();
AnalyticsSdk& Analytics();
SocialSdk& Social();

// nullptr puts the default local back end back.
void SetHaptics(std::unique_ptr<HapticsSdk> haptics);
void SetAnalytics(std::unique_ptr<AnalyticsSdk> analytics);
void SetSocial(std::unique_ptr<SocialSdk> social);
// Every SDK back to its default (tests).
void ResetAll();

inline constexpr const char* kAnalyticsOutboxFile = "analytics_outbox.db";
inline constexpr const char* kSocialOutboxFile = "social_outbox.db";

// $XDG_DATA_HOME/strova/<applicationId>/ (else ~/.local/share/strova/<id>/),
// the folder of the preferences store; empty for an invalid id.
std::string DataFolder(const std::string& applicationId);

struct LocalOptions {
    std::string applicationId;  // names the data folder
    std::string folder;         // used instead of the data folder when set
    LocalAnalyticsOptions analytics;
    LocalSocialOptions social;
};

// Installs local haptics, analytics and social back ends whose outboxes are
// <folder>/analytics_outbox.db and <folder>/social_outbox.db. When an outbox
// cannot be opened (no folder, a damaged file) that SDK still gets a local
// back end, with an in-memory outbox; returns false with the reasons in
// *error, each also logged.
bool InstallLocal(const LocalOptions& options, std::string* error = nullptr);

}  // namespace Engine::Sdk
