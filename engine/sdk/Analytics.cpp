/*
 * Turns analytics calls into JSON payloads for an outbox and answers configuration lookups from a
 * file read once, in the constructor. Initialize decides when the ready flag goes up: at once,
 * after a number of frames counted in OnPhase, or never. The getters test that flag on each call,
 * so a configuration that has loaded stays hidden behind the defaults until MarkRemoteConfigReady
 * has run. Recording events depends neither on Initialize nor on readiness.
 */
#include "engine/sdk/Analytics.h"

#include <nlohmann/json.hpp>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {

const char* ToString(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "start";
        case ProgressionStatus::Complete: return "complete";
        case ProgressionStatus::Fail: return "fail";
    }
    return "?";
}

LocalAnalytics::LocalAnalytics(std::unique_ptr<Outbox> outbox, LocalAnalyticsOptions options)
    : outbox_(outbox ? std::move(outbox) : Outbox::OpenInMemory()), options_(std::move(options)) {
    if (!options_.remoteConfigPath.empty()) {
        std::string error;
        config_ = RemoteConfig::LoadFile(options_.remoteConfigPath, &error);
        // Kept for Initialize, which then skips the readiness options altogether.
        refused_ = !error.empty();
    }
}

LocalAnalytics::~LocalAnalytics() {
    // app_ is set only when this object was added as a frame system, and OnQuit clears it, so
    // nothing is removed from an application that has quit.
    if (app_) app_->RemoveSystem(this);
}

void LocalAnalytics::Initialize() {
    if (initialized_) return;
    initialized_ = true;
    initFrame_ = Time::frameCount();
    // A refused file has not arrived: readers keep what they stored before.
    if (refused_) {
        Log::Warning("analytics: the remote configuration was refused; it stays not ready");
        return;
    }
    switch (options_.readiness) {
        case RemoteConfigReadiness::AtInitialize: MarkRemoteConfigReady(); break;
        case RemoteConfigReadiness::AfterFrames:
            if (options_.readyAfterFrames <= 0) {
                MarkRemoteConfigReady();
            } else if (Application* app = Application::Current()) {
                app_ = app;
                app->AddSystem(this);
            } else {
                Log::Warning("analytics: remote configuration set to be ready after " +
                             std::to_string(options_.readyAfterFrames) +
                             " frames, but no application runs frames; it will not become ready");
            }
            break;
        case RemoteConfigReadiness::Never: break;
    }
}

void LocalAnalytics::OnPhase(FramePhase phase, float) {
    if (phase != FramePhase::Input || ready_) return;
    // With Initialize in frame 10 and readyAfterFrames 3, frames 11 and 12 give differences of 1
    // and 2, and the Input phase of frame 13 makes it ready. The system stays attached afterwards,
    // and the ready_ test above turns later calls into no-ops.
    if (Time::frameCount() - initFrame_ >= options_.readyAfterFrames) MarkRemoteConfigReady();
}

void LocalAnalytics::MarkRemoteConfigReady() {
    if (ready_) return;
    // Set before the listeners run, so that they read real values and a nested call returns at
    // once.
    ready_ = true;
    Guarded(nullptr, "analytics remoteConfigReady", [this] { remoteConfigReady_.Invoke(); });
}

void LocalAnalytics::AddProgressionEvent(ProgressionStatus status, std::string_view part1, std::string_view part2,
                                         std::optional<int> score) {
    nlohmann::json e = {{"status", ToString(status)}, {"part1", part1}, {"part2", part2}};
    // The key is left out when there is no score, which keeps a score of 0 distinct from none.
    if (score) e["score"] = *score;
    if (outbox_) outbox_->Append("progression", e.dump());
}

void LocalAnalytics::AddDesignEvent(std::string_view eventId, std::optional<float> value) {
    nlohmann::json e = {{"eventId", eventId}};
    if (value) e["value"] = *value;
    if (outbox_) outbox_->Append("design", e.dump());
}

std::string LocalAnalytics::GetRemoteConfigString(std::string_view key, std::string_view defaultValue) const {
    return ready_ ? config_.GetString(key, defaultValue) : std::string(defaultValue);
}
float LocalAnalytics::GetRemoteConfigFloat(std::string_view key, float defaultValue) const {
    return ready_ ? config_.GetFloat(key, defaultValue) : defaultValue;
}
int LocalAnalytics::GetRemoteConfigInt(std::string_view key, int defaultValue) const {
    return ready_ ? config_.GetInt(key, defaultValue) : defaultValue;
}
bool LocalAnalytics::GetRemoteConfigBool(std::string_view key, bool defaultValue) const {
    return ready_ ? config_.GetBool(key, defaultValue) : defaultValue;
}
std::string LocalAnalytics::GetABTestingId() const { return ready_ ? config_.abTestId() : std::string(); }
std::string LocalAnalytics::GetABTestingVariantId() const { return ready_ ? config_.abVariantId() : std::string(); }

}  // namespace Engine
