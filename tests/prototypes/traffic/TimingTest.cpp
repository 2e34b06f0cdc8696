// Spawner and tollbooth timing.
#include <memory>
#include <string>
#include <vector>

#include "prototypes/traffic/JBCarSpawener.h"
#include "prototypes/traffic/JBTollbooth.h"
#include "tests/prototypes/traffic/TrafficTestKit.h"

using namespace TrafficTesting;

namespace {
// Records what spawners and booths report, with the time of each event: game time for cars,
// unscaled time for the booth.
class TrafficTimingTest : public TrafficTest {
protected:
    TrafficTimingTest() {
        carTemplate = std::make_unique<Engine::Template>("Car");
        // The layer and the collider make a spawned car an obstacle in its turn, which the blocked
        // spawner test relies on.
        carTemplate->root()->setLayer(kCarsLayer);
        carTemplate->root()->AddComponent<Engine::BoxCollider>()->setSize({1, 1, 1});
    }
    // The fields and the listener are set while the object is inactive, so they are in place when
    // Activate starts the spawner. The fixture keeps ownership of the template.
    Jamble::JBCarSpawener* Spawner(float interval, Strova::FloatRange initialDelay) {
        auto* s = Configured<Jamble::JBCarSpawener>("Spawner", {0, 0, 0});
        s->_initialDelay = initialDelay;
        s->templates.emplace_back(carTemplate.get());
        s->_carsLayer = Engine::LayerMask::Of(kCarsLayer);
        s->_spawnInterval = interval;
        s->_onSpawn.AddListener([this](Engine::SceneObject* car) {
            spawned.push_back(car);
            spawnTimes.push_back(Engine::Time::time());
        });
        Activate(s);
        return s;
    }
    // The booth is active from the start, but a test may still change its fields before the first
    // frame, as the interval test does with the delay. The 100 seconds set here outlast every
    // test.
    Jamble::JBTollbooth* Booth(std::vector<float> intervals) {
        auto* b = At("Booth", {0, 0, 0})->AddComponent<Jamble::JBTollbooth>();
        b->_openIntervals = std::move(intervals);
        b->_initialDelayRange = {100, 100};  // only what a test asks for
        b->_onOpen.AddListener([this] { booth.push_back({"open", Engine::Time::unscaledTime()}); });
        b->_onClose.AddListener([this] { booth.push_back({"close", Engine::Time::unscaledTime()}); });
        return b;
    }
    // Adding a half rounds to the nearest frame, so a product that lands just below 42 still runs
    // 42 frames.
    void RunSeconds(float s) { f.RunFrames(static_cast<int>(s * 60.0f + 0.5f)); }

    struct Event {
        std::string what;
        float at;
    };
    std::unique_ptr<Engine::Template> carTemplate;
    std::vector<Engine::SceneObject*> spawned;
    std::vector<float> spawnTimes;
    std::vector<Event> booth;
};
}  // namespace

TEST_F(TrafficTimingTest, ABlockedSpawnerSkipsTheAttemptAndTriesAgainAnIntervalLater) {
    Jamble::JBCarSpawener* s = Spawner(1.0f, {0.5f, 0.5f});
    Engine::SceneObject* parked = Blocker({0, 0, 1.5f});
    // Blocker puts it on the block layer, which this spawner does not watch.
    parked->setLayer(kCarsLayer);
    f.RunFrames(2);
    // An absolute game time drawn on creation.
    const float first = s->_nextSpawnTime;
    EXPECT_GE(first, 0.5f);
    EXPECT_LE(first, 0.6f);
    RunSeconds(0.7f);
    EXPECT_TRUE(spawned.empty());
    // A skipped attempt still moves the schedule on by one interval, from about 0.5 to 1.5. The
    // tolerance is one frame, because an attempt waits for the first frame past its time.
    EXPECT_NEAR(s->_nextSpawnTime, first + 1.0f, 1.0f / 60.0f + 1e-4f);
    const float retry = s->_nextSpawnTime;

    // The way is cleared well before the retry, and the second that follows contains that one
    // attempt only.
    parked->SetActive(false);
    RunSeconds(1.0f);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_GT(spawnTimes[0], retry);
    EXPECT_LE(spawnTimes[0], retry + 1.0f / 60.0f + 1e-4f);
    ExpectNear(spawned[0]->transform()->position(), {0, 0, 0});
    // The new car stands within 2 units: the next attempt is skipped too.
    RunSeconds(1.5f);
    EXPECT_EQ(spawned.size(), 1u);
}

TEST_F(TrafficTimingTest, ADelayedSpawnAskedTwiceGivesOneCarInRealTimeWhateverStandsThere) {
    // The initial delay of 1000 seconds keeps scheduled cars out, so those counted here come from
    // the requests.
    Jamble::JBCarSpawener* s = Spawner(1.0f, {1000, 1000});
    Blocker({0, 0, 0})->setLayer(kCarsLayer);
    f.RunFrame();
    // At a quarter of the speed, 0.6 real seconds are only 0.15 of game time, so a delay of 0.5
    // measured in game time would not have ended yet.
    Engine::Time::setTimeScale(0.25f);
    const float asked = Engine::Time::unscaledTime();
    s->Spawn(0.5f);
    s->Spawn(0.5f);
    RunSeconds(0.4f);
    EXPECT_TRUE(spawned.empty());
    RunSeconds(0.2f);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_LT(Engine::Time::time(), asked + 0.5f);  // game time ran slower
    // Nothing pending any more: a new request is honoured.
    s->Spawn(0.1f);
    RunSeconds(0.2f);
    EXPECT_EQ(spawned.size(), 2u);
}

TEST_F(TrafficTimingTest, SpawnWithoutTemplatesIsAnErrorAndSpawnsNothing) {
    Jamble::JBCarSpawener* s = Spawner(1.0f, {1000, 1000});
    s->templates.clear();
    EXPECT_THROW(s->Spawn(), std::invalid_argument);
    EXPECT_TRUE(spawned.empty());
}

TEST_F(TrafficTimingTest, TheBoothOpensByItsIntervalsAndClosesOpenTimeLater) {
    Jamble::JBTollbooth* b = Booth({2.0f, 1.0f});
    b->_initialDelayRange = {0.2f, 0.2f};
    b->_openTime = 0.5f;
    // With a first opening at about 0.3, the events fall near 0.3, 0.8, 2.8 and 3.3. The third
    // opening would come after 5 seconds, outside the run.
    RunSeconds(3.6f);
    // Opens past 0.2-0.3 s, then every interval + open time.
    ASSERT_EQ(booth.size(), 4u);
    EXPECT_EQ(booth[0].what, "open");
    EXPECT_EQ(booth[1].what, "close");
    EXPECT_NEAR(booth[1].at - booth[0].at, 0.5f, 1.5f / 60.0f);
    EXPECT_NEAR(booth[2].at - booth[0].at, 2.5f, 1.5f / 60.0f);
}

TEST_F(TrafficTimingTest, UpgradeAtTheLastLevelKeepsTheLevelAndStillOpensOnTheNextFrame) {
    // The level is an index into the intervals: level 0 waits 3 seconds and level 1, the last,
    // waits 1.
    Jamble::JBTollbooth* b = Booth({3.0f, 1.0f});
    f.RunFrame();
    b->Upgrade();
    EXPECT_EQ(b->level(), 1);
    f.RunFrame();
    ASSERT_EQ(booth.size(), 1u);
    b->Upgrade();
    EXPECT_EQ(b->level(), 1);
    f.RunFrame();
    ASSERT_EQ(booth.size(), 2u);  // opened again; the first close was moved
    EXPECT_EQ(booth[1].what, "open");
    EXPECT_NEAR(b->_nextSpawn, Engine::Time::time() + 1.0f + b->_openTime, 1e-4f);
}

TEST_F(TrafficTimingTest, OpeningDuringAnOpeningMovesTheCloseToOpenTimeAfterTheSecond) {
    // The long interval and delay leave only the two openings made by hand.
    Jamble::JBTollbooth* b = Booth({10.0f});
    b->_openTime = 0.5f;
    f.RunFrame();
    b->Open();
    const float first = Engine::Time::unscaledTime();
    RunSeconds(0.3f);
    b->Open();
    const float second = Engine::Time::unscaledTime();
    RunSeconds(1.0f);
    // Open, open, close: the first opening must not bring a close of its own.
    ASSERT_EQ(booth.size(), 3u);
    EXPECT_EQ(booth[2].what, "close");
    // The second opening comes 0.3 after the first, so the close is due 0.8 after the first; one
    // left on the first timer would come at 0.5 and fail.
    EXPECT_GT(booth[2].at, first + 0.5f + 0.1f);
    EXPECT_NEAR(booth[2].at, second + 0.5f, 1.5f / 60.0f);
}

TEST_F(TrafficTimingTest, ABoothWithoutIntervalsReportsItInsteadOfReadingPastTheList) {
    Jamble::JBTollbooth* b = Booth({});
    f.RunFrame();
    // An empty list has no last level to stop at, so the level has to stay 0 instead of moving up
    // or below zero.
    b->Upgrade();
    EXPECT_EQ(b->level(), 0);
    f.RunFrame();
    EXPECT_TRUE(f.log().Contains("no _openIntervals entry for level 0"));
    EXPECT_TRUE(booth.empty());
}
