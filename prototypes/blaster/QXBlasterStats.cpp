/*
 * Turns gameplay callbacks into named counters: OnCreate zeroes the stats and subscribes, each
 * callback adds one, and OnDestroy unsubscribes. Items and collectables report through static
 * lists, so all of them are counted, while the full count comes from the one collector referenced.
 */
#include "prototypes/blaster/QXBlasterStats.h"

#include "engine/core/RunStats.h"
#include "prototypes/blaster/QXBlaster.h"
#include "prototypes/blaster/QXCollector.h"

namespace Quexa {

namespace {
void Add(const std::string& name, double d) { Engine::RunStats::Add(name, d); }
}  // namespace

void QXBlasterStats::OnCreate() {
    // Zeroed before subscribing, so a stat that nothing adds to still has a value.
    for (const std::string* name : {&_blastedStat, &_spawnedStat, &_collectedStat, &_soldStat, &_fullStat})
        Engine::RunStats::Set(*name, 0);
    QXBlasItem::OnBlasted.Add(this, &QXBlasterStats::Blasted);
    QXBlasItem::OnSpawned.Add(this, &QXBlasterStats::Spawned);
    QXCollectable::OnAnyCollected.Add(this, &QXBlasterStats::Collected);
    QXCollectable::OnAnySold.Add(this, &QXBlasterStats::Sold);
    if (QXCollector* collector = _collector.Get()) collector->_onReachMaximum.AddListener(this, &QXBlasterStats::Full);
}

void QXBlasterStats::OnDestroy() {
    // The static lists outlive this component, so each Add in OnCreate needs its matching Remove
    // here.
    QXBlasItem::OnBlasted.Remove(this, &QXBlasterStats::Blasted);
    QXBlasItem::OnSpawned.Remove(this, &QXBlasterStats::Spawned);
    QXCollectable::OnAnyCollected.Remove(this, &QXBlasterStats::Collected);
    QXCollectable::OnAnySold.Remove(this, &QXBlasterStats::Sold);
    if (QXCollector* collector = _collector.Get()) collector->_onReachMaximum.RemoveListener(this, &QXBlasterStats::Full);
}

// The pointer goes unused, which matters because an item destroyed by its own event arrives as
// null.
void QXBlasterStats::Blasted(QXBlasItem*) const { Add(_blastedStat, 1); }
void QXBlasterStats::Spawned(QXBlasItem*, Engine::SceneObject*) const { Add(_spawnedStat, 1); }
void QXBlasterStats::Collected(QXCollectable*) const { Add(_collectedStat, 1); }
void QXBlasterStats::Sold(QXCollectable*) const { Add(_soldStat, 1); }
void QXBlasterStats::Full() const { Add(_fullStat, 1); }

}  // namespace Quexa
