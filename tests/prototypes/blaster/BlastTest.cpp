// Blasts: the chain is worked out at once when the first wave is due, and
// the items of wave k go off k chain delays later, in real time.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "tests/prototypes/blaster/BlasterRig.h"

namespace BlasterTesting {
namespace {

using Engine::Vector3;
using Quexa::QXBlasItem;

constexpr float kFrame = 1.0f / 60;

// The counter lives on the heap because the item's event keeps its raw address. Moving a Watched
// into a vector, or growing that vector, then leaves the address as it was.
struct Watched {
    QXBlasItem* item;
    std::unique_ptr<Counter> blasts = std::make_unique<Counter>();
};

Watched Watch(QXBlasItem* item) {
    Watched w{item};
    item->_onBlast.AddListener(w.blasts.get(), &Counter::Hit);
    return w;
}

// The blue item at x 6 has the right colour but lies beyond the range, and the red one at x 0.5 is
// near but of the wrong colour. Each condition is thus shown to exclude an item by itself.
TEST(BlasterBlast, NothingInRangeStartsAndEndsAndBlastsNothing) {
    BlasterRig rig;
    Watched far = Watch(rig.AddItem({6, 0.5f, 0}, rig.blue));
    Watched otherColour = Watch(rig.AddItem({0.5f, 0.5f, 0}, rig.red));
    rig.blaster->Blast();
    EXPECT_EQ(rig.started.count, 1) << "the start comes at once";
    EXPECT_EQ(rig.ended.count, 0);
    rig.RunSeconds(2);
    EXPECT_EQ(rig.ended.count, 1);
    EXPECT_EQ(far.blasts->count, 0);
    EXPECT_EQ(otherColour.blasts->count, 0);
}

// The range is a diameter of 2, so it reaches 1 from the character and touches just the item at x
// 1. The others lie 1 apart, within the chain radius of 1.5, so each can be reached only through
// the one before it and item k belongs to wave k.
TEST(BlasterBlast, ASameColourChainGoesOffWaveByWaveBeyondTheRangeInRealTime) {
    BlasterRig rig(2, 0.5f, 0.25f);
    std::vector<Watched> line;
    for (int i = 1; i <= 5; ++i) line.push_back(Watch(rig.AddItem({static_cast<float>(i), 0.5f, 0}, rig.blue)));
    rig.f.RunFrame();
    Engine::Time::setTimeScale(0.5f);  // the waves keep real time
    const float t0 = Engine::Time::unscaledTime();
    rig.blaster->Blast();
    // Stops two frames short of the 0.5 s delay; the next four frames end about two frames past
    // it. The end event is thus pinned to the due time within two frames on either side.
    rig.RunSeconds(0.5f - 2 * kFrame);
    EXPECT_EQ(rig.ended.count, 0);
    rig.RunSeconds(4 * kFrame);
    EXPECT_EQ(rig.ended.count, 1) << "the blaster's end comes with the first wave";
    rig.RunSeconds(2);
    // The time scale is global, so it goes back to 1 before the assertions below, which may leave
    // the test early.
    Engine::Time::setTimeScale(1);
    for (size_t k = 0; k < line.size(); ++k) {
        ASSERT_EQ(line[k].blasts->count, 1) << "item " << k;
        // Item 2, for example, is due 0.5 + 2 * 0.25 = 1.0 s after the call, even though game time
        // ran at half speed.
        EXPECT_NEAR(line[k].blasts->at[0] - t0, 0.5f + 0.25f * static_cast<float>(k), 2.5f * kFrame) << "wave " << k;
    }
}

// The chain radius of 1.5 around x 1 ends at 2.5, and items are spheres of radius 0.2. The far
// item at x 3 begins at 2.8 and is missed, while at x 2.2 it begins at 2.0 and is touched
// directly. The red item lies close enough to both to link them if colour were ignored.
TEST(BlasterBlast, AnotherColourBreaksTheChainUnlessTheTwoEndsTouch) {
    struct Case {
        float farX;
        bool reached;
    };
    for (const Case c : {Case{3.0f, false}, Case{2.2f, true}}) {
        BlasterRig rig(2, 0, 0.1f);
        Watched nearBlue = Watch(rig.AddItem({1, 0.5f, 0}, rig.blue));
        Watched red = Watch(rig.AddItem({2, 0.5f, 0.4f}, rig.red));
        Watched farBlue = Watch(rig.AddItem({c.farX, 0.5f, 0}, rig.blue));
        rig.f.RunFrame();
        rig.blaster->Blast();
        rig.RunSeconds(1);
        EXPECT_EQ(nearBlue.blasts->count, 1);
        EXPECT_EQ(red.blasts->count, 0) << "visited, never chosen";
        EXPECT_EQ(farBlue.blasts->count, c.reached ? 1 : 0) << "far item at x " << c.farX;
    }
}

// Twelve items circle the centre at distance 1, two more than the query has slots for. Neighbours
// on the ring are about 0.52 apart, so with a chain radius of 0.05 none can pass the blast to
// another, and a ring item can go off only through the centre.
TEST(BlasterBlast, OnlyTheTenNeighboursTheQueryReturnsPassTheChainOn) {
    BlasterRig rig(2, 0, 0.1f);
    QXBlasItem* centre = rig.AddItem({1, 0.5f, 0}, rig.blue);
    std::vector<Watched> ring;
    for (int i = 0; i < 12; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / 12;
        // Out of the blaster's range, and chaining nothing themselves.
        ring.push_back(Watch(rig.AddItem({1, 0.5f + std::cos(a), std::sin(a)}, rig.blue, 0.05f)));
    }
    rig.f.RunFrame();
    std::array<Engine::Collider*, 10> slots{};
    const int returned = centre->GetChain(slots);
    int ringInSlots = 0;
    // Counts the ring items among the returned colliders instead of assuming ten, since one slot
    // may hold something else, such as the centre's own collider.
    for (int i = 0; i < returned; ++i)
        for (const Watched& w : ring)
            if (slots[static_cast<size_t>(i)]->sceneObject() == w.item->sceneObject()) ++ringInSlots;
    ASSERT_EQ(returned, 10);
    // The query above ran on the same unmoved scene, so the blast is expected to reach the same
    // ring items.
    rig.blaster->Blast();
    rig.RunSeconds(1);
    int blasted = 0;
    for (const Watched& w : ring) blasted += w.blasts->count;
    EXPECT_EQ(blasted, ringInSlots);
    EXPECT_GE(blasted, 9);
    EXPECT_LT(blasted, 12);
}

// Items a and b both lie about 0.78 from the character, inside the reach of 1, and form wave 0.
// The shared item is about 1.3 from each, within their chain radius but outside the blaster's
// range, so both find it for wave 1.
TEST(BlasterBlast, AnItemReachableFromTwoItemsOfAWaveBlastsAndSpawnsOnce) {
    BlasterRig rig(2, 0, 0.2f);
    Engine::Template spark("Spark");
    Watched a = Watch(rig.AddItem({0.6f, 0.5f, -0.5f}, rig.blue));
    Watched b = Watch(rig.AddItem({0.6f, 0.5f, 0.5f}, rig.blue));
    Watched shared = Watch(rig.AddItem({1.8f, 0.5f, 0}, rig.blue));
    shared.item->_spawnItens.emplace_back(&spark);
    struct Spawns {
        int count = 0;
        Vector3 at;
        void On(QXBlasItem*, Engine::SceneObject* o) {
            ++count;
            at = o->transform()->position();
        }
    } spawns;
    QXBlasItem::OnSpawned.Add(&spawns, &Spawns::On);
    rig.f.RunFrame();
    rig.blaster->Blast();
    rig.RunSeconds(1);
    // OnSpawned is shared by all items and outlives the test, while spawns is a local. The
    // listener is removed before the ASSERT below, which could otherwise return with it still
    // registered.
    QXBlasItem::OnSpawned.Remove(&spawns, &Spawns::On);
    EXPECT_EQ(a.blasts->count, 1);
    EXPECT_EQ(b.blasts->count, 1);
    ASSERT_EQ(shared.blasts->count, 1);
    EXPECT_NEAR(shared.blasts->at[0] - a.blasts->at[0], 0.2f, 1.5f * kFrame) << "wave 1";
    EXPECT_EQ(spawns.count, 1);
    EXPECT_EQ(spawns.at, Vector3(1.8f, 0.5f, 0));
}

// Items whose blast binding destroys them at once, and an item destroyed
// before its wave: nothing touches them afterwards.
struct SelfDestroy {
    QXBlasItem* item;
    void Go() { Engine::DestroyImmediate(item->sceneObject()); }
};

// Items stand at x 1 to 4 and go off 0.3 s apart, each destroying itself from its own binding. The
// third is destroyed from outside while its wave is pending. The fourth can be reached only
// through the third, yet still blasts, because the chain was fixed when the first wave went off.
TEST(BlasterBlast, ItemsDestroyedByTheirBindingOrBeforeTheirWaveAreNeverTouchedAgain) {
    BlasterRig rig(2, 0, 0.3f);
    Engine::Template spark("Spark");
    std::vector<QXBlasItem*> line;
    std::vector<std::unique_ptr<SelfDestroy>> bindings;
    for (int i = 1; i <= 4; ++i) {
        QXBlasItem* item = rig.AddItem({static_cast<float>(i), 0.5f, 0}, rig.blue);
        item->_spawnItens.emplace_back(&spark);
        // Each binding is allocated separately, so the address its item holds stays valid while
        // the vector grows.
        bindings.push_back(std::make_unique<SelfDestroy>(SelfDestroy{item}));
        item->_onBlast.AddListener(bindings.back().get(), &SelfDestroy::Go);
        line.push_back(item);
    }
    int spawned = 0;
    struct Count {
        int* n;
        void On(QXBlasItem* item, Engine::SceneObject*) {
            ++*n;
            EXPECT_EQ(item, nullptr) << "a destroyed item is passed as null";
        }
    } count{&spawned};
    QXBlasItem::OnSpawned.Add(&count, &Count::On);
    rig.f.RunFrame();
    rig.blaster->Blast();
    rig.RunSeconds(0.1f);  // wave 0 went off, the others are scheduled
    // The Ref turns false once the item is gone; the raw pointer in line would stay non-null and
    // tell nothing.
    const Engine::Ref<QXBlasItem> third(line[2]);
    Engine::DestroyImmediate(line[2]->sceneObject());
    rig.RunSeconds(2);
    QXBlasItem::OnSpawned.Remove(&count, &Count::On);
    EXPECT_FALSE(third);
    EXPECT_EQ(spawned, 3) << "every item but the one destroyed before its wave";
    EXPECT_EQ(rig.f.log().Count(Engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace BlasterTesting
