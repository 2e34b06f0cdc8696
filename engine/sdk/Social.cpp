/*
 * Writes app activations and app events to an outbox as JSON payloads, once Init has succeeded.
 * Both calls first pass through Usable, which logs a warning and drops the event while the flag
 * set by Init is still false.
 */
#include "engine/sdk/Social.h"

#include <nlohmann/json.hpp>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"

namespace Engine {

LocalSocial::LocalSocial(std::unique_ptr<Outbox> outbox, LocalSocialOptions options)
    : outbox_(outbox ? std::move(outbox) : Outbox::OpenInMemory()), options_(options) {}

void LocalSocial::Init(std::function<void(bool initialized)> onDone) {
    // Once true, the flag stays true through repeated calls.
    initialized_ = initialized_ || options_.initSucceeds;
    if (onDone) Guarded(nullptr, "social Init callback", [&] { onDone(initialized_); });
}

bool LocalSocial::Usable(std::string_view what, std::string_view name) const {
    if (initialized_) return true;
    std::string message = "social SDK: ";
    message += what;
    if (!name.empty()) message += " '" + std::string(name) + "'";
    Log::Warning(message + " before a successful Init; dropped (check IsInitialized first)");
    return false;
}

void LocalSocial::ActivateApp() {
    if (Usable("ActivateApp", {}) && outbox_) outbox_->Append("activate_app", "{}");
}

void LocalSocial::LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                              const AppEventParameters& parameters) {
    if (!Usable("LogAppEvent", name)) return;
    nlohmann::json params = nlohmann::json::object();
    // visit hands over the value in its own type, so an int becomes a JSON integer and a string a
    // JSON string. `&k = key` is needed because a C++17 lambda cannot capture a structured binding
    // by name.
    for (const auto& [key, value] : parameters)
        std::visit([&, &k = key](const auto& v) { params[k] = v; }, value);
    // A list of pairs that each start with a string becomes a JSON object.
    nlohmann::json e = {{"name", name}, {"parameters", std::move(params)}};
    // Without a value the member is left out, which differs from a sum of 0.
    if (valueToSum) e["valueToSum"] = *valueToSum;
    if (outbox_) outbox_->Append("app_event", e.dump());
}

}  // namespace Engine
