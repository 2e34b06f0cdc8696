// The gem belt's rules on scenes built in code: gem levels and values,
// refineries and sell stations acting once per gem, the order of value
// reports, pooled sale labels, belts handing out their rate, upgrades that
// wrap, and zooms that add up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/strova/AllTypes.h"
#include "engine/core/Core.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "framework/presentation/HudViews.h"
#include "prototypes/gembelt/Belt.h"
#include "prototypes/gembelt/BeltCameraZoom.h"
#include "prototypes/gembelt/Gem.h"
#include "prototypes/gembelt/GemBeltMonitor.h"
#include "prototypes/gembelt/GemSellText.h"
#include "tests/support/EngineFixture.h"

namespace {

using Engine::SceneObject;
using Engine::Vector3;
using namespace Orvane;

// Each test gets its own fixture object and so its own engine and scene. The helpers build objects
// straight into that scene, and time moves only when a test calls Steps or Seconds, so a test can
// inspect the state between two calls before any frame has run.
class GemBelt : public ::testing::Test {
protected:
    GemBelt() { StrovaCli::AllTypes(); }

    SceneObject* At(const std::string& name, Vector3 position, Engine::Transform* parent = nullptr) {
        SceneObject* o = f.scene().CreateObject(name, parent);
        o->transform()->setPosition(position);
        return o;
    }
    // A floating gem body with `parts` look objects, all shown at first.
    Gem* MakeGem(const std::string& name, Vector3 position, int parts) {
        SceneObject* o = At(name, position);
        // The object stays inactive until its collider, body and part list are in place. Activated
        // earlier, the gem would come up with no parts to choose between, and the parts added
        // later would all stay shown.
        o->SetActive(false);
        o->AddComponent<Engine::BoxCollider>()->setSize(Vector3(0.4f, 0.4f, 0.4f));
        o->AddComponent<Engine::RigidBody>()->setUseGravity(false);
        auto* gem = o->AddComponent<Gem>();
        for (int i = 0; i < parts; ++i) gem->_parts.emplace_back(At(name + "/part" + std::to_string(i), position, o->transform()));
        o->SetActive(true);
        return gem;
    }
    template <class T>
    T* MakeTrigger(const std::string& name, Vector3 position) {
        // The gem boxes here measure 0.4 and this one 1, so a gem placed 2 or more units away is
        // clear of the trigger, while one at the same position is well inside it.
        SceneObject* o = At(name, position);
        auto* box = o->AddComponent<Engine::BoxCollider>();
        box->setIsTrigger(true);
        box->setSize(Vector3(1, 1, 1));
        return o->AddComponent<T>();
    }
    void Steps(int n) { f.RunPhysicsSteps(n); }
    // Converts to frames at 60 per second. Adding 0.5 before the cast rounds to the nearest whole
    // frame, so a float product that lands just under 9 for 0.15 seconds still runs 9 frames, not
    // 8.
    void Seconds(float s) { f.RunFrames(static_cast<int>(s * 60 + 0.5f)); }

    Engine::Testing::EngineFixture f;
};

// Reads each part's own active flag, in part order, so the result does not depend on whether the
// gem above it is active.
std::vector<bool> Shown(const Gem& gem) {
    std::vector<bool> out;
    for (const auto& p : gem._parts) out.push_back(p->activeSelf());
    return out;
}

TEST_F(GemBelt, LevelsRiseToTheLastPartAndSetTheValue) {
    struct Case {
        int parts;
        int upgrades;
        int level;
        int events;
        std::vector<bool> shown;
    };
    // The second row asks for more than the gem has: with 3 parts the highest level is 2, so of 5
    // upgrades only 2 count, 2 events fire and the value stops at 200. With one part or none there
    // is no higher level, so no event fires at all.
    const Case cases[] = {
        {3, 1, 1, 1, {false, true, false}},
        {3, 5, 2, 2, {false, false, true}},
        {1, 3, 0, 0, {true}},  // a single part never changes level
        {0, 2, 0, 0, {}},
    };
    for (const Case& c : cases) {
        // Gems from earlier rows remain in the scene, at the same position and sometimes with the
        // same name. That does no harm because this test runs no physics steps and reaches each
        // gem by pointer.
        Gem* gem = MakeGem("Gem" + std::to_string(c.parts), Vector3::zero, c.parts);
        int events = 0;
        gem->_onUpgrade.AddListener([&events] { ++events; });
        // Created with every part shown: only the first stays.
        if (c.parts > 1) {
            EXPECT_FALSE(gem->_parts[1]->activeSelf());
        }
        for (int i = 0; i < c.upgrades; ++i) gem->Upgrade();
        EXPECT_EQ(gem->currentLevel(), c.level) << c.parts << " parts";
        EXPECT_EQ(gem->Value(), 100 * c.level) << c.parts << " parts";
        EXPECT_EQ(events, c.events) << c.parts << " parts";
        EXPECT_EQ(Shown(*gem), c.shown) << c.parts << " parts";
        // Resetting shows the first part again but keeps the level.
        gem->ResetLevels();
        // A gem without parts must survive the reset too, but it has no first part to look at.
        if (c.parts > 0) {
            EXPECT_TRUE(gem->_parts[0]->activeSelf());
        }
        EXPECT_EQ(gem->currentLevel(), c.level);
    }
}

TEST_F(GemBelt, EachRefineryRaisesAGemOnceEvenWhenItRollsBack) {
    auto* first = MakeTrigger<GemRefinery>("Refinery1", Vector3(0, 0, 0));
    auto* second = MakeTrigger<GemRefinery>("Refinery2", Vector3(4, 0, 0));
    int refined1 = 0, refined2 = 0;
    first->_onRefine.AddListener([&refined1] { ++refined1; });
    second->_onRefine.AddListener([&refined2] { ++refined2; });
    // Four parts allow level 3, one more than the two refineries should give. If coming back to
    // the first refinery counted again, the level would read 3 rather than being hidden by the
    // upper limit.
    Gem* gem = MakeGem("Gem", Vector3(-2, 0, 0), 4);
    // In, out, back in and out again through the first, then into the second.
    for (float x : {0.0f, -2.0f, 0.0f, 2.0f, 4.0f}) {
        // The gem is placed at each stop, not pushed there, and two physics steps follow so that
        // the triggers notice it arriving or leaving before the next jump. The stop at 2 lies
        // clear of both refineries.
        gem->transform()->setPosition(Vector3(x, 0, 0));
        Steps(2);
    }
    EXPECT_EQ(refined1, 1);
    EXPECT_EQ(refined2, 1);
    EXPECT_EQ(gem->currentLevel(), 2);
    EXPECT_EQ(Shown(*gem), (std::vector<bool>{false, false, true, false}));
}

TEST_F(GemBelt, ASaleReportsTheValueFromTheGemThenFromTheStationOnce) {
    auto* station = MakeTrigger<GemSellStation>("Station", Vector3(0, 0, 0));
    // One list takes the reports of both gems and the station, so the comparison below checks the
    // order between objects as well as the values.
    std::vector<std::string> reports;
    station->_onSell.AddListener([&reports](int v) { reports.push_back("station " + std::to_string(v)); });
    Gem* raw = MakeGem("Raw", Vector3(0, 5, 0), 3);
    Gem* cut = MakeGem("Cut", Vector3(0, 10, 0), 3);
    raw->_onSell.AddListener([&reports](int v) { reports.push_back("raw " + std::to_string(v)); });
    cut->_onSell.AddListener([&reports](int v) { reports.push_back("cut " + std::to_string(v)); });
    // Two upgrades before the sale bring this gem to level 2, hence the 200 in its reports.
    cut->Upgrade();
    cut->Upgrade();

    // A gem never refined is worth 0; entering twice sells once.
    for (Gem* gem : {raw, cut})
        for (float y : {0.0f, 5.0f, 0.0f}) {
            // The raw gem ends inside the station and is still there when the cut gem arrives, so
            // a gem already sold must also stay quiet while another one is being sold.
            gem->transform()->setPosition(Vector3(0, y, 0));
            Steps(2);
        }
    EXPECT_EQ(reports, (std::vector<std::string>{"raw 0", "station 0", "cut 200", "station 200"}));
    // The gem stays where it is.
    EXPECT_TRUE(raw->sceneObject()->activeSelf());
}

TEST_F(GemBelt, QuickSalesShowLabelsAtOnceAndLaterSalesReuseThem) {
    Engine::Template label("Label");
    auto* text = label.root()->AddComponent<Engine::Text>();
    text->worldSpace = true;
    label.root()->AddComponent<Strova::IntTextView>()->_text = text;
    SceneObject* labels = At("Labels", Vector3::zero);
    SceneObject* spot = At("Spot", Vector3(1, 2, 3));
    spot->transform()->setRotation(Engine::Quaternion::Euler(0, 90, 0));
    auto* seller = At("Seller", Vector3::zero)->AddComponent<GemSellText>();
    seller->_intViewTemplate = &label;
    seller->_parent = labels->transform();
    seller->_spawnPosition = spot->transform();

    // Lists the labels in child order, hidden ones included. A reused label keeps its place in
    // this list, which is how the checks below tell which label was taken from the pool.
    auto texts = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < labels->transform()->childCount(); ++i) {
            SceneObject* o = labels->transform()->GetChild(i)->sceneObject();
            out.push_back((o->activeSelf() ? "on " : "off ") + o->GetComponent<Engine::Text>()->text);
        }
        return out;
    };
    // No frame runs between these two sales, so the first label is still busy and the second sale
    // needs one of its own.
    seller->Spawn(100);
    seller->Spawn(200);
    EXPECT_EQ(seller->labelsMade(), 2);
    EXPECT_EQ(texts(), (std::vector<std::string>{"on 100", "on 200"}));
    Engine::Transform* first = labels->transform()->GetChild(0);
    EXPECT_EQ(first->position(), Vector3(1, 2, 3));
    EXPECT_EQ(first->rotation(), spot->transform()->rotation());

    Seconds(0.25f);  // risen, not yet shrunk
    EXPECT_NEAR(first->position().y, 2.5f, 1e-3f);
    EXPECT_EQ(first->localScale(), Vector3::one);
    // 0.4 seconds after the sale the label is shrinking; the next wait brings it to 0.55, by which
    // time both labels have ended and gone back to the pool.
    Seconds(0.15f);
    EXPECT_LT(first->localScale().x, 0.9f);
    Seconds(0.15f);
    EXPECT_EQ(texts(), (std::vector<std::string>{"off 100", "off 200"}));
    EXPECT_EQ(seller->pooled(), 2);

    // The second label went into the pool last, so it comes out first and takes 300. The first
    // label then takes 400, and child order reads 400, 300.
    seller->Spawn(300);
    seller->Spawn(400);
    EXPECT_EQ(seller->labelsMade(), 2);
    EXPECT_EQ(labels->transform()->childCount(), 2);
    // The last one pooled comes out first; each starts over at the spot, full size.
    EXPECT_EQ(texts(), (std::vector<std::string>{"on 400", "on 300"}));
    EXPECT_EQ(first->position(), Vector3(1, 2, 3));
    EXPECT_EQ(first->localScale(), Vector3::one);

    // A third while both are busy makes one more.
    seller->Spawn(500);
    EXPECT_EQ(seller->labelsMade(), 3);
    // Released while rising: pooled once, now, and not again when its animation would have ended.
    SceneObject* third = labels->transform()->GetChild(2)->sceneObject();
    // The second call finds the label already released and must change nothing. Pooled twice, one
    // object could be handed to two sales at the same time.
    seller->Release(third);
    seller->Release(third);
    EXPECT_EQ(seller->pooled(), 1);
    EXPECT_FALSE(third->activeSelf());
    // Long enough for the labels showing 300 and 400 to end as well. Together with the one
    // released early that makes 3; a count of 4 would mean the early one was pooled again.
    Seconds(0.6f);
    EXPECT_EQ(seller->pooled(), 3);
    // The pool now holds, from the bottom, the third label, the second and the first. Taking from
    // the top gives 600 to the first, 700 to the second and 800 to the third, so the texts read in
    // child order.
    seller->Spawn(600);
    seller->Spawn(700);
    seller->Spawn(800);
    EXPECT_EQ(seller->labelsMade(), 3);
    EXPECT_EQ(texts(), (std::vector<std::string>{"on 600", "on 700", "on 800"}));
}

TEST_F(GemBelt, ABeltHandsItsRateToEveryPieceAndNothingWithoutPieces) {
    auto* empty = At("Empty belt", Vector3::zero)->AddComponent<Belt>();
    empty->_torque = 5;
    empty->SetTorque();
    EXPECT_TRUE(f.log().Lines().empty());

    auto* belt = At("Belt", Vector3::zero)->AddComponent<Belt>();
    // The rate and the pieces can be set after the component is added because the belt does not
    // hand them out until its start, in the first step below.
    belt->_torque = 3;
    std::vector<BeltPiece*> pieces;
    for (int i = 0; i < 2; ++i) {
        SceneObject* o = At("Roller" + std::to_string(i), Vector3(i * 2.0f, 0, 0));
        o->transform()->setRotation(Engine::Quaternion::Euler(90, 0, 0));  // up along world Z
        o->transform()->setLocalScale(Vector3(0.5f, 2, 0.5f));
        o->AddComponent<Engine::CylinderCollider>();
        o->AddComponent<Engine::RigidBody>();
        pieces.push_back(o->AddComponent<BeltPiece>());
        belt->_pieces.emplace_back(pieces.back());
    }
    Steps(1);  // the belt's start hands the rate out
    for (BeltPiece* p : pieces) {
        EXPECT_FLOAT_EQ(p->Torque(), 3);
        EXPECT_EQ(p->GetTorque(), Vector3(0, 3, 0));
        EXPECT_EQ(static_cast<int>(p->Rb().constraints()), 94);
        EXPECT_EQ(p->Rb().maxAngularVelocity(), Engine::PhysicsWorld::kInfinity);
        // The spin of the last step: its own up axis, times its scale along it.
        EXPECT_NEAR(p->Rb().angularVelocity().z, 6, 0.05f);
    }
    // Setting the torque stops the roller until the next step.
    pieces[0]->SetTorque(-1);
    EXPECT_EQ(pieces[0]->Rb().angularVelocity(), Vector3::zero);
    Steps(1);
    EXPECT_NEAR(pieces[0]->Rb().angularVelocity().z, -2, 0.05f);
    EXPECT_EQ(pieces[0]->ConstantForce(), nullptr);
}

TEST_F(GemBelt, UpgradesShowTheNextObjectAndWrapWithoutHidingAny) {
    std::vector<SceneObject*> shown;
    SceneObject* host = At("Upgrades", Vector3::zero);
    // Enabling the component shows an object from its list, so the host stays inactive until the
    // list is filled.
    host->SetActive(false);
    auto* upgrade = host->AddComponent<BeltUpgrade>();
    for (const char* name : {"A", "B", "C"}) {
        shown.push_back(At(name, Vector3::zero));
        shown.back()->SetActive(false);
        upgrade->_upgrades.emplace_back(shown.back());
    }
    int events = 0;
    upgrade->_onUpgrade.AddListener([&events] { ++events; });
    host->SetActive(true);  // enabling shows the current level's object
    EXPECT_TRUE(shown[0]->activeSelf());
    EXPECT_FALSE(shown[1]->activeSelf());
    upgrade->Upgrade();
    upgrade->Upgrade();
    EXPECT_TRUE(shown[0]->activeSelf() && shown[1]->activeSelf() && shown[2]->activeSelf());
    // Hidden by hand so that the wrap can be seen: 3 upgrades over 3 objects come back to index 0,
    // and the first object must be switched on again. The stored level itself is not wrapped and
    // stays 3.
    shown[0]->SetActive(false);
    upgrade->Upgrade();  // level 3 wraps to the first
    EXPECT_TRUE(shown[0]->activeSelf());
    EXPECT_EQ(upgrade->_currentLevel, 3);
    EXPECT_EQ(events, 3);

    // No objects at all: the level still rises, nothing is shown, nothing fails.
    auto* bare = At("Bare", Vector3::zero)->AddComponent<BeltUpgrade>();
    bare->Upgrade();
    EXPECT_EQ(bare->_currentLevel, 1);
    EXPECT_TRUE(f.log().Lines().empty());
}

TEST_F(GemBelt, ZoomsAddUpFromWhereTheRunningOneHadGot) {
    SceneObject* o = At("Camera", Vector3::zero);
    auto* camera = o->AddComponent<Engine::Camera>();
    auto* zoom = o->AddComponent<BeltCameraZoom>();
    zoom->_amountPerZoom = 10;
    zoom->ZoomOut();
    // Long enough for a single zoom to finish, so the field of view rests exactly 10 above where
    // it began.
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 70);

    zoom->ZoomOut();
    Seconds(0.1f);  // half way
    const float reached = camera->fieldOfView;
    // The second zoom runs from 70 to 80. Keeping half a degree from either end proves that it is
    // under way when the third call interrupts it.
    EXPECT_GT(reached, 70.5f);
    EXPECT_LT(reached, 79.5f);
    zoom->ZoomOut();
    Seconds(0.5f);
    // The third zoom adds 10 to the value reached, not to the interrupted target: stopped at 75,
    // for example, it ends at 85 and not at 90.
    EXPECT_NEAR(camera->fieldOfView, reached + 10, 1e-4f);
}

}  // namespace

namespace {

TEST_F(GemBelt, TheMonitorCallsAStandingGemStuckAndEnoughSalesAllSold) {
    Engine::Template gemTemplate("Gem");
    gemTemplate.root()->AddComponent<Engine::BoxCollider>();
    gemTemplate.root()->AddComponent<Engine::RigidBody>()->setUseGravity(false);
    gemTemplate.root()->AddComponent<Gem>();
    auto* spawner = At("Spawner", Vector3(0, 5, 0))->AddComponent<GemSpawner>();
    spawner->_gemTemplate = &gemTemplate;
    auto* monitor = At("Monitor", Vector3::zero)->AddComponent<GemBeltMonitor>();
    monitor->_spawner = spawner;
    monitor->_gemsToSell = 2;
    std::vector<int> totals;
    monitor->_onTotalChanged.AddListener([&totals](int v) { totals.push_back(v); });

    spawner->Spawn();
    ASSERT_EQ(spawner->spawned().size(), 1u);
    Gem* gem = spawner->spawned()[0].Get();
    EXPECT_EQ(gem->transform()->position(), Vector3(0, 5, 0));
    // Drifting it counts as moving; a floating gem left alone stands.
    for (int i = 0; i < 4; ++i) {
        // Each pass moves the gem half a unit, except the first, which leaves it at its spawn
        // point. It never stands longer than 2 seconds in these 8, so the monitor must not call it
        // stuck. The 5.1 seconds that follow come on top of the last 2.
        gem->transform()->setPosition(Vector3(i * 0.5f, 5, 0));
        Seconds(2);
    }
    EXPECT_FALSE(monitor->stuck());
    EXPECT_STREQ(monitor->outcome(), "PLAYING");
    Seconds(5.1f);
    EXPECT_TRUE(monitor->stuck());
    EXPECT_STREQ(monitor->outcome(), "STUCK");

    // The sales are reported directly, without a station. The listener receives the running total,
    // 100 and then 300, and reaching the goal of 2 sales replaces the STUCK outcome although the
    // gem has not moved.
    monitor->CountSold(100);
    monitor->CountSold(200);
    EXPECT_EQ(totals, (std::vector<int>{100, 300}));
    EXPECT_STREQ(monitor->outcome(), "ALL_SOLD");
}

}  // namespace
