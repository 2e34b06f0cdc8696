/*
 * Ties string names to member pointers, so that files can fill fields and bindings can call
 * operations by name. Required() marks the field named just before it in the chain. A member can
 * be renamed in C++ alone, but changing its string breaks whatever refers to it by that string.
 */
#include "prototypes/blaster/Registration.h"

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "prototypes/blaster/QXBlaster.h"
#include "prototypes/blaster/QXBlasterStats.h"
#include "prototypes/blaster/QXCollector.h"
#include "prototypes/blaster/QXColor.h"
#include "prototypes/blaster/QXRunnerCharacterAnimatorController.h"

namespace Quexa {

void RegisterTypes(Engine::TypeRegistry& r) {
    r.DataAsset<QXColorAssetSO>("Quexa::QXColorAssetSO").Field("_material", &QXColorAssetSO::_material);
    // The name here is MaterialColor although the member is _materialColor. OnStart throws without
    // that asset, and SetColor uses the renderer unchecked. A binding that should change which
    // items match must call SetColorAsset, not SetColor.
    r.Component<QXColorChanger>("Quexa::QXColorChanger")
        .Field("_rendererTarget", &QXColorChanger::_rendererTarget).Required()
        .Field("MaterialColor", &QXColorChanger::_materialColor).Required()
        .Operation("SetColorAsset", &QXColorChanger::SetColorAsset)
        .Operation("SetColor", &QXColorChanger::SetColor);
    r.Component<QXColorGate>("Quexa::QXColorGate").Field("_colorAsset", &QXColorGate::_colorAsset).Required();
    // An item without a colour never matches the character's, so it could not join a chain. Blast
    // is not bound, as it takes the blaster's span and wave delay.
    r.Component<QXBlasItem>("Quexa::QXBlasItem")
        .Field("_chainBlastRadius", &QXBlasItem::_chainBlastRadius)
        .Field("_spawnItens", &QXBlasItem::_spawnItens)
        .Field("_chainLayerMask", &QXBlasItem::_chainLayerMask)
        .Field("MaterialColor", &QXBlasItem::_materialColor).Required()
        .Field("_onBlast", &QXBlasItem::_onBlast)
        .Field("_onSelected", &QXBlasItem::_onSelected)
        .Field("_onDeselected", &QXBlasItem::_onDeselected)
        .Operation("Select", &QXBlasItem::Select)
        .Operation("Deselect", &QXBlasItem::Deselect);
    // The element type of the blaster's _upgradeSet. The actor may stay empty, since OnCreate
    // skips those.
    r.Record<RangeUpgradeSet>("Quexa::RangeUpgradeSet")
        .Field("range", &RangeUpgradeSet::range)
        .Field("actor", &RangeUpgradeSet::actor);
    // _level indexes _upgradeSet, so data must supply an entry for it: even level 0 throws in
    // Range when the set is empty.
    r.Component<QXColorBlaster>("Quexa::QXColorBlaster")
        .Field("_blastItemLayer", &QXColorBlaster::_blastItemLayer)
        .Field("_initialBlastDelay", &QXColorBlaster::_initialBlastDelay)
        .Field("_blastChainDelay", &QXColorBlaster::_blastChainDelay)
        .Field("_upgradeSet", &QXColorBlaster::_upgradeSet)
        .Field("_onBlast", &QXColorBlaster::_onBlast)
        .Field("_onStartBlast", &QXColorBlaster::_onStartBlast)
        .Field("_level", &QXColorBlaster::_level)
        .Operation("Blast", &QXColorBlaster::Blast);
    // Collect and Sell raise _onCollected and _onSell, so binding either event to its own
    // operation would recurse without end.
    r.Component<QXCollectable>("Quexa::QXCollectable")
        .Field("_onCollected", &QXCollectable::_onCollected)
        .Field("_onSell", &QXCollectable::_onSell)
        .Operation("Collect", &QXCollectable::Collect)
        .Operation("Sell", &QXCollectable::Sell);
    // _levels lists capacities by level: with 5 and 10, level 1 carries ten pieces and level 2
    // carries none.
    r.Component<QXCollector>("Quexa::QXCollector")
        .Field("_colectableLayerMask", &QXCollector::_colectableLayerMask)
        .Field("_sellStationLayerMask", &QXCollector::_sellStationLayerMask)
        .Field("_distance", &QXCollector::_distance)
        .Field("_levels", &QXCollector::_levels)
        .Field("_sellInterval", &QXCollector::_sellInterval)
        .Field("_onReachMaximum", &QXCollector::_onReachMaximum)
        .Field("_level", &QXCollector::_level);
    // The movement component is not a field here because OnCreate fetches it from the same object.
    // The animator is used unchecked every frame.
    r.Component<QXRunnerCharacterAnimatorController>("Quexa::QXRunnerCharacterAnimatorController")
        .Field("_animator", &QXRunnerCharacterAnimatorController::_animator).Required()
        .Field("_speedAnimatorKey", &QXRunnerCharacterAnimatorController::_speedAnimatorKey);
    // The collector is optional: without it the full count stays at zero. Stat names should
    // differ, as two fields sharing a name would add into one total.
    r.Component<QXBlasterStats>("Quexa::QXBlasterStats")
        .Field("_collector", &QXBlasterStats::_collector)
        .Field("_blastedStat", &QXBlasterStats::_blastedStat)
        .Field("_spawnedStat", &QXBlasterStats::_spawnedStat)
        .Field("_collectedStat", &QXBlasterStats::_collectedStat)
        .Field("_soldStat", &QXBlasterStats::_soldStat)
        .Field("_fullStat", &QXBlasterStats::_fullStat);
}

}  // namespace Quexa
