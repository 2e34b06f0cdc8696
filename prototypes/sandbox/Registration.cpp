/*
 * Registers the sandbox components by text name, each with its settable fields and callable
 * operations. Required() marks references that the component uses without a null check; references
 * left unmarked are tested in the code before use. When such a check is added or removed, the mark
 * here should change with it.
 */
#include "prototypes/sandbox/Registration.h"

#include "engine/animation/Animator.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/Slider.h"
#include "prototypes/sandbox/Demos.h"
#include "prototypes/sandbox/DropWeight.h"
#include "prototypes/sandbox/SandboxStats.h"
#include "prototypes/sandbox/WallCreator.h"

namespace Sandbox {

void RegisterTypes(Engine::TypeRegistry& r) {
    // elementTemplate is not Required, because BuildWall returns without placing bricks when it is
    // unset.
    r.Component<WallCreator>("Sandbox::WallCreator")
        .Field("elementTemplate", &WallCreator::elementTemplate)
        .Field("wall_X_Length", &WallCreator::wall_X_Length)
        .Field("wall_Z_Length", &WallCreator::wall_Z_Length)
        .Field("wall_Y_Height", &WallCreator::wall_Y_Height)
        .Field("element_X_increment", &WallCreator::element_X_increment)
        .Field("element_Z_increment", &WallCreator::element_Z_increment)
        .Field("element_Y_increment", &WallCreator::element_Y_increment)
        .Field("element_breakforce", &WallCreator::element_breakforce)
        .Field("element_breaktorque", &WallCreator::element_breaktorque)
        .Field("offset_per_Y_increment", &WallCreator::offset_per_Y_increment)
        .Operation("BuildWall", &WallCreator::BuildWall);
    // No operation is listed, since the component works from its own update and GUI callbacks.
    // Without guiSkin it draws with the default skin.
    r.Component<DropWeight>("Sandbox::DropWeight")
        .Field("dropHeight", &DropWeight::dropHeight)
        .Field("dropObject", &DropWeight::dropObject)
        .Field("selectionText", &DropWeight::selectionText)
        .Field("guiSkin", &DropWeight::guiSkin);
    // All four references are dereferenced every frame, so a missing one would fail on the first
    // update.
    r.Component<GameManager>("Sandbox::GameManager")
        .Field("asset", &GameManager::asset)
        .Required()
        .Field("rotate", &GameManager::rotate)
        .Required()
        .Field("zoom", &GameManager::zoom)
        .Required()
        .Field("cam", &GameManager::cam)
        .Required();
    // Open sets a trigger on all four animators in one loop, so each must be present. _isOpen is
    // private and unlisted, so a bus starts out marked closed.
    r.Component<BusControl>("Sandbox::BusControl")
        .Field("Door1", &BusControl::Door1)
        .Required()
        .Field("Door2", &BusControl::Door2)
        .Required()
        .Field("StopSign1", &BusControl::StopSign1)
        .Required()
        .Field("StopSign3", &BusControl::StopSign3)
        .Required()
        .Operation("Open", &BusControl::Open)
        .Operation("ToggleDoor", &BusControl::ToggleDoor);
    // The effect is dereferenced only when PlayParticleSystem is called, so without Required a
    // missing one would go unnoticed until then.
    r.Component<PSControl>("Sandbox::PSControl")
        .Field("dustParticleSystem", &PSControl::dustParticleSystem)
        .Required()
        .Operation("PlayParticleSystem", &PSControl::PlayParticleSystem);
    // Each reference is optional: a scene without a wall, dropper or bus just publishes fewer
    // figures.
    r.Component<SandboxStats>("Sandbox::SandboxStats")
        .Field("_wall", &SandboxStats::_wall)
        .Field("_dropper", &SandboxStats::_dropper)
        .Field("_bus", &SandboxStats::_bus);
}

}  // namespace Sandbox
