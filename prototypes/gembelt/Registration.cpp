/*
 * Registers each gem belt component under a text name, with the fields and operations that can be
 * reached by name. Calls are chained per component, and Required() follows the field it marks.
 * Members that a component fills in for itself, or keeps as private running state, are left out.
 * Renaming a C++ member leaves its text name as it was, so the two can differ.
 */
#include "prototypes/gembelt/Registration.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "framework/presentation/HudViews.h"
#include "prototypes/gembelt/Belt.h"
#include "prototypes/gembelt/BeltCameraZoom.h"
#include "prototypes/gembelt/Gem.h"
#include "prototypes/gembelt/GemBeltMonitor.h"
#include "prototypes/gembelt/GemSellText.h"

namespace Orvane {

void RegisterTypes(Engine::TypeRegistry& r) {
    // SetTorque is overloaded, so each registration spells out its signature; the bare member
    // pointer would be ambiguous.
    r.Component<BeltPiece>("Orvane::BeltPiece")
        .Field("_torque", &BeltPiece::_torque)
        // With a rate: sets Torque first.
        .Operation<void()>("SetTorque", &BeltPiece::SetTorque)
        .Operation<void(float)>("SetTorque", &BeltPiece::SetTorque);
    r.Component<Belt>("Orvane::Belt")
        .Field("_torque", &Belt::_torque)
        .Field("_pieces", &Belt::_pieces)
        .Operation("SetTorque", &Belt::SetTorque);
    // _currentLevel is a registered field here, unlike a gem's level, so a belt's level can be
    // given from outside.
    r.Component<BeltUpgrade>("Orvane::BeltUpgrade")
        .Field("_upgrades", &BeltUpgrade::_upgrades)
        .Field("_currentLevel", &BeltUpgrade::_currentLevel)
        .Field("_onUpgrade", &BeltUpgrade::_onUpgrade)
        .Operation("Upgrade", &BeltUpgrade::Upgrade)
        .Operation("ShownNext", &BeltUpgrade::ShownNext);
    // The gem's level is private and not listed: it starts at 0 and rises only through Upgrade.
    r.Component<Gem>("Orvane::Gem")
        .Field("_valueByLevel", &Gem::_valueByLevel)
        .Field("_parts", &Gem::_parts)
        .Field("_onUpgrade", &Gem::_onUpgrade)
        .Field("_onSell", &Gem::_onSell)
        .Operation("Upgrade", &Gem::Upgrade)
        .Operation("Sell", &Gem::Sell)
        .Operation("ResetLevels", &Gem::ResetLevels);
    // _collider is not listed here or for the sell station, because OnCreate overwrites it with
    // the object's own collider.
    r.Component<GemRefinery>("Orvane::GemRefinery").Field("_onRefine", &GemRefinery::_onRefine);
    r.Component<GemSellStation>("Orvane::GemSellStation").Field("_onSell", &GemSellStation::_onSell);
    // Spawn dereferences the template and the spawn position without a check, hence Required.
    // _parent is passed on as a pointer that may be null, so it may stay unset.
    r.Component<GemSellText>("Orvane::GemSellText")
        .Field("_intViewTemplate", &GemSellText::_intViewTemplate)
        .Required()
        .Field("_parent", &GemSellText::_parent)
        .Field("_spawnPosition", &GemSellText::_spawnPosition)
        .Required()
        .Field("_animationTime", &GemSellText::_animationTime)
        .Field("_animationHeight", &GemSellText::_animationHeight)
        .Operation("Spawn", &GemSellText::Spawn)
        .Operation("Release", &GemSellText::Release);
    // Spawn dereferences the template straight away, so it has to be set.
    r.Component<GemSpawner>("Orvane::GemSpawner")
        .Field("_gemTemplate", &GemSpawner::_gemTemplate)
        .Required()
        .Operation("Spawn", &GemSpawner::Spawn);
    // _camera is left out because OnCreate fetches it from the same object.
    r.Component<BeltCameraZoom>("Orvane::BeltCameraZoom")
        .Field("_amountPerZoom", &BeltCameraZoom::_amountPerZoom)
        .Field("_animationTime", &BeltCameraZoom::_animationTime)
        .Operation("ZoomOut", &BeltCameraZoom::ZoomOut);
    // Only the spawner is read unchecked on every update. Without _sellText or _camera, Publish
    // simply leaves out the "labels" or "fov" figure. CountSold takes an int, which lets it
    // receive the value a sell station's _onSell passes.
    r.Component<GemBeltMonitor>("Orvane::GemBeltMonitor")
        .Field("_spawner", &GemBeltMonitor::_spawner)
        .Required()
        .Field("_sellText", &GemBeltMonitor::_sellText)
        .Field("_camera", &GemBeltMonitor::_camera)
        .Field("_gemsToSell", &GemBeltMonitor::_gemsToSell)
        .Field("_stuckSeconds", &GemBeltMonitor::_stuckSeconds)
        .Field("_onSoldChanged", &GemBeltMonitor::_onSoldChanged)
        .Field("_onTotalChanged", &GemBeltMonitor::_onTotalChanged)
        .Operation("CountSold", &GemBeltMonitor::CountSold);
    // The bin has nothing to set; its count is read from code through collected().
    r.Component<GemBin>("Orvane::GemBin");
}

}  // namespace Orvane
