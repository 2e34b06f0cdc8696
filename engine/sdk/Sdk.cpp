/*
 * Keeps the current haptics, analytics and social back ends in one process-wide object and hands
 * out references to them. An empty slot is filled with a local back end on first use, so setting
 * nullptr puts the default back without building it at once. InstallLocal replaces all three,
 * opening the analytics and social outboxes in one folder and passing on a null outbox where
 * opening failed.
 */
#include "engine/sdk/Sdk.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/io/Preferences.h"

namespace Engine::Sdk {

namespace {

struct Installed {
    std::unique_ptr<HapticsSdk> haptics;
    std::unique_ptr<AnalyticsSdk> analytics;
    std::unique_ptr<SocialSdk> social;
};

// Never destroyed: code in static destructors may still report events.
Installed& State() {
    static Installed* const state = new Installed();
    return *state;
}

// Opens <folder>/<file>, or says why not (the in-memory fallback is the caller's).
std::unique_ptr<Outbox> OpenIn(const std::string& folder, const char* sdk, const char* file, std::string* errors) {
    // Null tells the caller that no file is open; the reason is then logged and added to `errors`.
    std::string error;
    std::unique_ptr<Outbox> box;
    if (folder.empty()) {
        error = std::string("outbox '") + file + "': no data folder (set an application id or a folder)";
        Log::Error(error);
    } else {
        box = Outbox::OpenFile((std::filesystem::path(folder) / file).string(), &error);
    }
    if (box) return box;
    Log::Error(std::string(sdk) + " events of this run are kept in memory only");
    // Reasons are joined by line breaks with none before the first. InstallLocal takes an empty
    // string to mean that both outboxes opened, so each failure must leave text here.
    if (errors) *errors += (errors->empty() ? "" : "\n") + error;
    return nullptr;
}

}  // namespace

HapticsSdk& Haptics() {
    auto& s = State().haptics;
    if (!s) s = std::make_unique<LocalHaptics>();
    return *s;
}

AnalyticsSdk& Analytics() {
    auto& s = State().analytics;
    if (!s) s = std::make_unique<LocalAnalytics>();
    return *s;
}

SocialSdk& Social() {
    auto& s = State().social;
    if (!s) s = std::make_unique<LocalSocial>();
    return *s;
}

void SetHaptics(std::unique_ptr<HapticsSdk> haptics) { State().haptics = std::move(haptics); }
void SetAnalytics(std::unique_ptr<AnalyticsSdk> analytics) { State().analytics = std::move(analytics); }
void SetSocial(std::unique_ptr<SocialSdk> social) { State().social = std::move(social); }

// Only empties the slots; each default is built at the next access.
void ResetAll() {
    SetHaptics(nullptr);
    SetAnalytics(nullptr);
    SetSocial(nullptr);
}

std::string DataFolder(const std::string& applicationId) {
    const std::string prefs = PreferencesStore::DefaultPath(applicationId);
    return prefs.empty() ? std::string() : std::filesystem::path(prefs).parent_path().string();
}

bool InstallLocal(const LocalOptions& options, std::string* error) {
    // A given folder wins, and the application id is then not looked at.
    const std::string folder = options.folder.empty() ? DataFolder(options.applicationId) : options.folder;
    std::string errors;
    // The old back ends close their files before the new ones open them.
    SetAnalytics(nullptr);
    SetSocial(nullptr);
    SetHaptics(std::make_unique<LocalHaptics>());
    // Passing nullptr to SetAnalytics here would not do: the new outbox is opened before the old
    // back end is replaced, hence the two resets above.
    SetAnalytics(std::make_unique<LocalAnalytics>(OpenIn(folder, "analytics", kAnalyticsOutboxFile, &errors), options.analytics));
    SetSocial(std::make_unique<LocalSocial>(OpenIn(folder, "social", kSocialOutboxFile, &errors), options.social));
    // Written on success too, which clears any earlier text.
    if (error) *error = errors;
    return errors.empty();
}

}  // namespace Engine::Sdk
