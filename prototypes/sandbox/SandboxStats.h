#pragma once
// Publishes the wall scene's state for run reports: joints made and broken,
// weights dropped, whether the GUI drew the RESET button (1 or 0), and
// whether the bus counts itself open.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Sandbox {

class BusControl;
class DropWeight;
class WallCreator;

class SandboxStats : public Engine::Component {
public:
    // After the frame's GUI pass has been read back: the draw list is the
    // last finished one.
    void OnLateUpdate() override;

    Engine::Ref<WallCreator> _wall;
    Engine::Ref<DropWeight> _dropper;
    Engine::Ref<BusControl> _bus;
};

// Whether the last GUI pass drew a button with that caption.
bool GuiDrewButton(const char* caption);

}  // namespace Sandbox
