// Haptics, analytics and social back ends, and the process-wide access points.
#include <gtest/gtest.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/sdk/Sdk.h"
#include "tests/engine/io/PrefsTestUtil.h"
#include "tests/support/EngineFixture.h"

using namespace Engine;
using Engine::Testing::EngineFixture;
using Engine::Testing::TempDir;
using Engine::Testing::WriteBytes;
using Json = nlohmann::json;

namespace {
// Reads the whole outbox and parses each payload, so the test compares JSON rather than text. When
// kinds is given, the kind at index i belongs to the event at index i. A malformed payload makes
// Json::parse throw, which fails the calling test.
std::vector<Json> Events(Outbox& box, std::vector<std::string>* kinds = nullptr) {
    std::vector<Json> out;
    for (const auto& e : box.ReadAll()) {
        out.push_back(Json::parse(e.payload));
        if (kinds) kinds->push_back(e.kind);
    }
    return out;
}
}  // namespace

// Patterns played while haptics are off are discarded, not queued: after switching back on, the
// list goes from Heavy straight to Failure.
TEST(Haptics, OffRecordsNothingAndOnRecordsInOrder) {
    LocalHaptics h;
    EXPECT_TRUE(h.IsActive());
    h.Heavy();
    h.SetActive(false);
    h.Light();
    h.Success();
    h.Play(HapticPattern::Selection);
    EXPECT_EQ(h.played(), std::vector<HapticPattern>{HapticPattern::Heavy});
    h.SetActive(true);
    h.Failure();
    h.Medium();
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments.
    EXPECT_EQ(h.played(), (std::vector<HapticPattern>{HapticPattern::Heavy, HapticPattern::Failure, HapticPattern::Medium}));
    EXPECT_STREQ(ToString(HapticPattern::Failure), "failure");
}

TEST(Haptics, ALongRunKeepsTheLatestPatternsWithoutGrowing) {
    LocalHaptics h;
    // Taken before the first pattern is played, so the later comparison also proves that the
    // storage exists from construction and not from the first Play.
    const auto* storage = h.played().data();
    // With 3 * kKept + 5 plays and at most kKept remembered, at least 2 * kKept + 5 must have been
    // pushed out, so the limit is passed repeatedly.
    const size_t total = LocalHaptics::kKept * 3 + 5;
    // The pattern encodes the parity of its play index, odd for Light and even for Heavy, which
    // lets the checks below tell which plays survived.
    for (size_t i = 0; i < total; ++i) h.Play(i % 2 ? HapticPattern::Light : HapticPattern::Heavy);
    EXPECT_LE(h.played().size(), LocalHaptics::kKept);
    EXPECT_EQ(h.played().data(), storage);  // never reallocated
    EXPECT_EQ(h.dropped() + h.played().size(), total);
    EXPECT_EQ(h.played().back(), (total - 1) % 2 ? HapticPattern::Light : HapticPattern::Heavy);
    // Counting plays from 0, the oldest one kept has index dropped(). With 7 dropped, the front
    // would be play 7, which is odd and therefore Light.
    EXPECT_EQ(h.played().front(), h.dropped() % 2 ? HapticPattern::Light : HapticPattern::Heavy);
}

TEST(Analytics, EventsGoToTheOutboxWithTheirParts) {
    LocalAnalytics a;
    a.Initialize();
    a.AddProgressionEvent(ProgressionStatus::Start, "1.0", "00003");
    a.AddProgressionEvent(ProgressionStatus::Complete, "1.0", "00003", 250);
    a.AddProgressionEvent(ProgressionStatus::Fail, "1.0", "00012");
    a.AddDesignEvent("com.strova.demo", 4.0f);
    a.AddDesignEvent("tap");
    std::vector<std::string> kinds;
    const auto events = Events(a.outbox(), &kinds);
    EXPECT_EQ(kinds, (std::vector<std::string>{"progression", "progression", "progression", "design", "design"}));
    // Comparing parsed values ignores key order and spacing but not missing or extra keys, so an
    // event without a score must leave the key out instead of writing 0 or null.
    EXPECT_EQ(events[0], Json::parse(R"({"status": "start", "part1": "1.0", "part2": "00003"})"));
    EXPECT_EQ(events[1], Json::parse(R"({"status": "complete", "part1": "1.0", "part2": "00003", "score": 250})"));
    EXPECT_EQ(events[2], Json::parse(R"({"status": "fail", "part1": "1.0", "part2": "00012"})"));
    EXPECT_EQ(events[3], Json::parse(R"({"eventId": "com.strova.demo", "value": 4.0})"));
    // The JSON library treats 4 and 4.0 as equal, so the comparison above would also accept an
    // integer; the stored type needs its own check.
    EXPECT_TRUE(events[3]["value"].is_number_float());
    EXPECT_EQ(events[4], Json::parse(R"({"eventId": "tap"})"));
}

TEST(Analytics, RemoteConfigIsServedOnlyOnceReady) {
    TempDir dir;
    WriteBytes(dir.File("remote.json"), R"({"abTestId": "t1", "abVariantId": "B", "configs": {"speed": "1.5"}})");
    // The first two fields configure the back end; readyAtFrame is the expected outcome, where 0
    // means ready as soon as Initialize returns.
    struct Case {
        RemoteConfigReadiness readiness;
        int afterFrames;
        int readyAtFrame;  // -1: never
    };
    for (const Case& c : {Case{RemoteConfigReadiness::AtInitialize, 0, 0}, Case{RemoteConfigReadiness::AfterFrames, 3, 3},
                          Case{RemoteConfigReadiness::Never, 0, -1}}) {
        EngineFixture f;
        LocalAnalytics a(nullptr, {dir.File("remote.json"), c.readiness, c.afterFrames});
        int calls = 0;
        a.remoteConfigReady().Add([&calls] { ++calls; });
        // Holds for the AtInitialize case as well: creating the back end does not load the
        // configuration.
        EXPECT_FALSE(a.IsRemoteConfigReady());
        a.Initialize();
        // Frame 0 checks the state straight after Initialize, before a frame has run. With
        // afterFrames 3, frames 0 to 2 are not ready and 3 to 5 are.
        for (int frame = 0; frame <= 5; ++frame) {
            if (frame) f.RunFrame();
            const bool ready = c.readyAtFrame >= 0 && frame >= c.readyAtFrame;
            ASSERT_EQ(a.IsRemoteConfigReady(), ready) << "frame " << frame;
            // The listener fires once on the change to ready and is not called again on the frames
            // that follow.
            EXPECT_EQ(calls, ready ? 1 : 0);
            EXPECT_EQ(a.GetABTestingId(), ready ? "t1" : "");
            EXPECT_EQ(a.GetABTestingVariantId(), ready ? "B" : "");
            // Until the configuration is ready the caller's fallback comes back. Afterwards the
            // file's text "1.5" is returned as it is here and converted to a number by the float
            // getter below.
            EXPECT_EQ(a.GetRemoteConfigString("speed", "none"), ready ? "1.5" : "none");
            EXPECT_FLOAT_EQ(a.GetRemoteConfigFloat("speed", 2.0f), ready ? 1.5f : 2.0f);
        }
        a.Initialize();  // repeated initialisation changes nothing
        EXPECT_EQ(calls, c.readyAtFrame >= 0 ? 1 : 0);
    }
}

TEST(Social, InitReportsItsResultAndEventsNeedIt) {
    for (bool succeeds : {true, false}) {
        LogCapture log;
        LocalSocial s(nullptr, {succeeds});
        EXPECT_FALSE(s.IsInitialized());
        // This event is dropped with a warning and not held back for later: after a successful
        // Init the outbox below has just activate_app and level_achieved.
        s.LogAppEvent("early");
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "social SDK: LogAppEvent 'early' before a successful Init"));
        std::vector<bool> results;
        s.Init([&results](bool ok) { results.push_back(ok); });
        // No frame has run since Init, so the callback must have been called inside it, and
        // exactly once.
        EXPECT_EQ(results, std::vector<bool>{succeeds});
        EXPECT_EQ(s.IsInitialized(), succeeds);
        s.ActivateApp();
        s.LogAppEvent("level_achieved", 1.0f, {{"level", 3}, {"score", 250.0f}, {"mode", std::string("hard")}});
        std::vector<std::string> kinds;
        const auto events = Events(s.outbox(), &kinds);
        if (!succeeds) {
            // After a failed Init neither ActivateApp nor LogAppEvent writes anything.
            EXPECT_TRUE(events.empty());
            continue;
        }
        EXPECT_EQ(kinds, (std::vector<std::string>{"activate_app", "app_event"}));
        EXPECT_EQ(events[1], Json::parse(R"({"name": "level_achieved", "valueToSum": 1.0,
                                             "parameters": {"level": 3, "score": 250.0, "mode": "hard"}})"));
        EXPECT_TRUE(events[1]["parameters"]["level"].is_number_integer());
        EXPECT_TRUE(events[1]["parameters"]["score"].is_number_float());
    }
}

TEST(Sdk, AccessPointsDefaultToLocalBackEndsAndInstallFileBackedOnes) {
    // The access points are shared by the whole process, so whatever an earlier test installed has
    // to go before the defaults can be checked.
    Sdk::ResetAll();
    EXPECT_NE(dynamic_cast<LocalHaptics*>(&Sdk::Haptics()), nullptr);
    EXPECT_EQ(dynamic_cast<LocalAnalytics&>(Sdk::Analytics()).outbox().Path(), ":memory:");
    EXPECT_EQ(dynamic_cast<LocalSocial&>(Sdk::Social()).outbox().Path(), ":memory:");

    TempDir dir;
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied because the pointer from getenv may become invalid once setenv changes the variable.
    // A null oldXdg is remembered separately, so that an unset variable is not restored as an
    // empty one.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    // Redirects the data folder into the temporary directory, away from the user's own files.
    setenv("XDG_DATA_HOME", dir.Path().c_str(), 1);
    EXPECT_EQ(Sdk::DataFolder("com.strova.tests"), dir.File("strova/com.strova.tests"));
    // An id that would climb out of the data folder gives an empty path.
    EXPECT_EQ(Sdk::DataFolder("../escape"), "");

    Sdk::LocalOptions options;
    options.applicationId = "com.strova.tests";
    std::string error;
    ASSERT_TRUE(Sdk::InstallLocal(options, &error)) << error;
    const std::string folder = dir.File("strova/com.strova.tests");
    Sdk::Analytics().AddDesignEvent("first");
    Sdk::Social().Init();
    Sdk::Social().LogAppEvent("won");
    // Installing again reopens the same files: nothing was lost.
    ASSERT_TRUE(Sdk::InstallLocal(options, &error)) << error;
    EXPECT_EQ(dynamic_cast<LocalAnalytics&>(Sdk::Analytics()).outbox().Path(), folder + "/analytics_outbox.db");
    EXPECT_EQ(dynamic_cast<LocalAnalytics&>(Sdk::Analytics()).outbox().Count(), 1u);
    EXPECT_EQ(dynamic_cast<LocalSocial&>(Sdk::Social()).outbox().Count(), 1u);

    // A damaged outbox is kept as it is; that SDK runs on an in-memory one.
    Sdk::ResetAll();
    // This replaces the database of the earlier install. The text lacks the header that every
    // SQLite file begins with, so it cannot be opened as one.
    WriteBytes(folder + "/social_outbox.db", "not a database at all, but it is someone's file");
    LogCapture log;
    // The result is false as soon as one back end fails, yet the other is still installed:
    // analytics below has its file and the event stored earlier.
    EXPECT_FALSE(Sdk::InstallLocal(options, &error));
    EXPECT_NE(error.find("outbox file '" + folder + "/social_outbox.db': is not an SQLite database"), std::string::npos)
        << error;
    EXPECT_EQ(dynamic_cast<LocalSocial&>(Sdk::Social()).outbox().Path(), ":memory:");
    EXPECT_EQ(dynamic_cast<LocalAnalytics&>(Sdk::Analytics()).outbox().Count(), 1u);

    // Later tests in this process must not inherit back ends that point into this test's folder.
    Sdk::ResetAll();
    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}
