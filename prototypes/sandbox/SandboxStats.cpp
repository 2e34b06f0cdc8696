/*
 * Copies figures from the wall, dropper and bus into the run stats each frame, skipping those not
 * set, and searches the GUI draw list for the RESET button.
 */
#include "prototypes/sandbox/SandboxStats.h"

#include "engine/core/RunStats.h"
#include "engine/ui/Gui.h"
#include "prototypes/sandbox/Demos.h"
#include "prototypes/sandbox/DropWeight.h"
#include "prototypes/sandbox/WallCreator.h"

namespace Sandbox {

bool GuiDrewButton(const char* caption) {
    // The caption must match exactly, case included, and the command must be a button; a label
    // with the same text does not count.
    for (const Engine::Gui::DrawCommand& c : Engine::Gui::drawList())
        if (c.kind == Engine::Gui::DrawKind::Button && c.text == caption) return true;
    return false;
}

void SandboxStats::OnLateUpdate() {
    // An unset reference publishes nothing rather than 0, so a missing figure differs from a wall
    // with no joints.
    if (_wall) {
        Engine::RunStats::Set("joints", _wall->jointsMade());
        Engine::RunStats::Set("broken", _wall->jointsBroken());
    }
    if (_dropper) Engine::RunStats::Set("weights", _dropper->weightCount());
    if (_bus) Engine::RunStats::Set("open", _bus->isOpen() ? 1 : 0);
    Engine::RunStats::Set("reset", GuiDrewButton("RESET") ? 1 : 0);
}

}  // namespace Sandbox
