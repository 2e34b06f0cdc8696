// Highlights: rebuilt on every even frame while blasting is allowed, frozen
// with their last state while it is not, and always of the character's
// current colour.
#include <gtest/gtest.h>

#include <memory>

#include "tests/prototypes/blaster/BlasterRig.h"
#include "tests/support/AllocCounter.h"

namespace BlasterTesting {
namespace {

using Engine::Vector3;
using Quexa::QXBlasItem;
using Quexa::QXColorAssetSO;

// The selection may still hold references to items destroyed since the last rebuild; those test
// false and are not counted.
size_t Live(const Quexa::QXColorBlaster& b) {
    size_t n = 0;
    for (const auto& r : b.Selected()) n += r ? 1 : 0;
    return n;
}

// Whether every highlighted item has colour c (and there is one).
bool AllOf(const Quexa::QXColorBlaster& b, const QXColorAssetSO* c) {
    // An empty selection would pass the loop below without a single comparison, so it counts as a
    // mismatch.
    if (b.Selected().empty()) return false;
    for (const auto& r : b.Selected())
        if (!r || r->MaterialColor() != c) return false;
    return true;
}

// The items stand at x 1, 2 and 3, and the range reaches only the first; the other two are
// highlighted through the chain.
TEST(BlasterSelection, StartsOnlyAfterABadObjectLeftAndFreezesWhileOneIsInside) {
    BlasterRig rig;
    Counter selected, deselected;
    std::vector<QXBlasItem*> items;
    for (int i = 1; i <= 3; ++i) {
        items.push_back(rig.AddItem({static_cast<float>(i), 0.5f, 0}, rig.blue));
        items.back()->_onSelected.AddListener(&selected, &Counter::Hit);
        items.back()->_onDeselected.AddListener(&deselected, &Counter::Hit);
    }
    rig.f.RunFrames(6);
    EXPECT_TRUE(rig.blaster->Selected().empty()) << "blasting starts disallowed";
    EXPECT_EQ(selected.count, 0);

    rig.AllowBlasting();
    // Two consecutive frames contain exactly one even frame, and so one rebuild, whatever the
    // frame count was before.
    rig.f.RunFrames(2);
    EXPECT_EQ(Live(*rig.blaster), 3u) << "the chain beyond the range is highlighted too";
    selected.count = deselected.count = 0;
    rig.f.RunFrames(8);
    // Eight frames hold four even ones. Each rebuild deselects the three items and selects them
    // again, giving 12 of both events.
    EXPECT_EQ(selected.count, 3 * 4) << "rebuilt every second frame";
    EXPECT_EQ(deselected.count, 3 * 4);

    // Into a "BadObject": the highlights stay as they were, whatever changes.
    Engine::SceneObject* bad = rig.AddBadObject({0, 0.5f, 20});
    rig.MoveTo({0, 0.5f, 20});
    rig.f.RunPhysicsSteps(1);
    // Cleared after the physics step that enters the bad object, so the counts cover just the
    // frozen frames.
    selected.count = deselected.count = 0;
    rig.changer->SetColorAsset(rig.red);
    rig.f.RunFrames(6);
    EXPECT_FALSE(rig.blaster->CanBlast());
    EXPECT_EQ(selected.count, 0);
    EXPECT_EQ(deselected.count, 0);
    // The character now stands 20 away and is red, so a single rebuild would have emptied this
    // selection of blue items.
    EXPECT_EQ(Live(*rig.blaster), 3u);
    EXPECT_TRUE(AllOf(*rig.blaster, rig.blue));

    // Out again: rebuilt for the new colour and place, nothing in range.
    rig.MoveTo({0, 0.5f, 0});
    rig.f.RunPhysicsSteps(1);
    rig.f.RunFrames(2);
    EXPECT_TRUE(rig.blaster->CanBlast());
    EXPECT_TRUE(rig.blaster->Selected().empty());
    // The three frozen highlights are let go once, at the first rebuild after leaving; nothing is
    // selected in their place because the items are blue.
    EXPECT_EQ(deselected.count, 3);
    (void)bad;
}

// One blue and one red item lie in range at the same distance, so a change of colour swaps the
// selection rather than emptying it.
TEST(BlasterSelection, AGateColourShowsAtOnceAndSelectsOnTheNextEvenFrame) {
    BlasterRig rig;
    rig.AddItem({0.7f, 0.5f, 0.3f}, rig.blue);
    rig.AddItem({0.7f, 0.5f, -0.3f}, rig.red);
    Engine::SceneObject* gateObject = rig.f.scene().CreateObject("Gate");
    gateObject->transform()->setPosition({0, 0.5f, 4});
    auto* box = gateObject->AddComponent<Engine::BoxCollider>();
    box->setSize({2, 2, 0.5f});
    box->setIsTrigger(true);
    gateObject->AddComponent<Quexa::QXColorGate>()->_colorAsset = rig.red;
    rig.AllowBlasting();
    rig.f.RunFrames(2);
    ASSERT_TRUE(AllOf(*rig.blaster, rig.blue));
    EXPECT_EQ(rig.renderer->sharedMaterial(), rig.blue->ColorMaterial());

    // The gate sweeps over the character, one frame at a time.
    auto before = rig.blaster->Selected();
    for (int i = 0; i < 40; ++i) {
        // The gate moves 0.2 per frame from z 4 to -3.8. With its half thickness of 0.25 and the
        // character's radius of 0.5, they first overlap below z 0.75, which is at i 17.
        gateObject->transform()->setPosition({0, 0.5f, 4 - 0.2f * static_cast<float>(i)});
        rig.f.RunFrame();
        // Read after the frame has run and taken from the engine's counter, since i does not share
        // its parity for certain.
        const bool even = Engine::Time::frameCount() % 2 == 0;
        if (even) EXPECT_TRUE(AllOf(*rig.blaster, rig.changer->MaterialColor())) << "frame " << i;
        else EXPECT_EQ(rig.blaster->Selected(), before) << "odd frames keep the selection";
        before = rig.blaster->Selected();
    }
    EXPECT_EQ(rig.changer->MaterialColor(), rig.red);
    EXPECT_EQ(rig.renderer->sharedMaterial(), rig.red->ColorMaterial());
    EXPECT_TRUE(AllOf(*rig.blaster, rig.red));
}

// The z index runs from 0 to 5 and indices 0 and 3 are red, which leaves four blue rows of ten,
// the 40 highlights expected below. The range of 6 reaches 3 from the character, touching both
// pairs of blue rows, and the chain covers the rest.
TEST(BlasterSelection, ADestroyedHighlightIsSkippedAndAFullRebuildAllocatesNothing) {
    BlasterRig rig(6);
    std::vector<QXBlasItem*> items;
    for (int x = 0; x < 10; ++x)
        for (int z = 0; z < 6; ++z)
            items.push_back(rig.AddItem({static_cast<float>(x) - 2, 0.5f, static_cast<float>(z) - 2}, z % 3 ? rig.blue : rig.red));
    rig.AllowBlasting();
    rig.f.RunFrames(2);
    const size_t before = Live(*rig.blaster);
    ASSERT_EQ(before, 40u);
    struct Destroyer {
        QXBlasItem* victim;
        void Go() {
            // The victim is cleared before it is destroyed, so later calls of this binding find
            // null and do nothing.
            if (victim) Engine::DestroyImmediate(std::exchange(victim, nullptr)->sceneObject());
        }
    } destroyer{items[1]};
    // Its own deselect binding destroys the next one in line.
    items[1]->_onSelected.AddListener(&destroyer, &Destroyer::Go);
    destroyer.victim = items[2];
    rig.f.RunFrames(2);
    // One rebuild has run with items[2] destroyed part way through it, and the other 39 blue items
    // are still highlighted.
    EXPECT_EQ(Live(*rig.blaster), before - 1);
    EXPECT_EQ(rig.f.log().Count(Engine::LogLevel::Error), 0u);

    // These frames let buffers reach their working size, so the scope below measures ten rebuilds
    // in a steady state.
    rig.f.RunFrames(20);
    Engine::Testing::AllocScope scope;
    rig.f.RunFrames(20);
    EXPECT_EQ(scope.Count(), 0u);
}

}  // namespace
}  // namespace BlasterTesting
