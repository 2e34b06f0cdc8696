/*
 * Fills the global type registry for the flow tests and turns the events queued by the local
 * analytics and social back ends into short text lines that a test can compare with a literal
 * list. Both readers take the outbox in the order ReadAll gives, start each line with the event
 * kind and append chosen payload fields through one shared text helper.
 */
#include "tests/framework/flow/FlowTestSupport.h"

#include <nlohmann/json.hpp>

#include "engine/physics/Physics.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/RenderRegistration.h"
#include "engine/ui/UiRegistration.h"
#include "framework/analytics/AnalyticsRegistration.h"
#include "framework/core/CoreRegistration.h"
#include "framework/economy/EconomyRegistration.h"
#include "framework/flow/FlowRegistration.h"

namespace FlowTesting {

void RegisterAllTypes() {
    Engine::TypeRegistry& r = Engine::TypeRegistry::Global();
    Engine::RegisterCoreTypes(r);
    Engine::RegisterPhysicsTypes(r);
    Engine::RegisterRenderTypes(r);
    Engine::RegisterUiTypes(r);
    Strova::RegisterCoreTypes(r);
    Strova::RegisterFlowTypes(r);
    Strova::RegisterEconomyTypes(r);
    Strova::RegisterAnalyticsTypes(r);
}

namespace {
// dump() would keep the JSON quotes around a string, so strings are unwrapped first: "complete"
// becomes complete, while the number 250 is dumped as 250.
std::string Text(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    return v.dump();
}
}  // namespace

std::vector<std::string> AnalyticsOutbox() {
    // A reference cast throws std::bad_cast if another back end is installed, so a wrong set-up
    // can't pass for an empty outbox.
    auto& sdk = dynamic_cast<Engine::LocalAnalytics&>(Engine::Sdk::Analytics());
    std::vector<std::string> out;
    for (const Engine::OutboxEvent& e : sdk.outbox().ReadAll()) {
        const auto p = nlohmann::json::parse(e.payload);
        std::string line = e.kind;
        if (e.kind == "progression") {
            line += " " + Text(p["status"]) + " " + Text(p["part1"]) + " " + Text(p["part2"]);
            // p is const, and operator[] on a const json object requires the key to exist, so
            // optional fields are tested with contains first.
            if (p.contains("score")) line += " " + Text(p["score"]);
        } else if (e.kind == "design") {
            line += " " + Text(p["eventId"]);
            if (p.contains("value")) line += " " + Text(p["value"]);
        }
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> SocialOutbox() {
    auto& sdk = dynamic_cast<Engine::LocalSocial&>(Engine::Sdk::Social());
    std::vector<std::string> out;
    for (const Engine::OutboxEvent& e : sdk.outbox().ReadAll()) {
        std::string line = e.kind;
        if (e.kind == "app_event") {
            const auto p = nlohmann::json::parse(e.payload);
            line += " " + Text(p["name"]);
            // nlohmann::json keeps object keys sorted, so the parameters come out alphabetically,
            // whatever order they were logged in.
            for (const auto& [k, v] : p["parameters"].items()) line += " " + k + "=" + Text(v);
            if (p.contains("valueToSum")) line += " sum=" + Text(p["valueToSum"]);
        }
        out.push_back(line);
    }
    return out;
}

}  // namespace FlowTesting
