#pragma once
// Drops the chosen weight from dropHeight above the point the player clicks,
// at most one every 0.25 s and never on surfaces tagged "NoDrop"; its GUI
// offers the weights as a one-column grid, RESET once something dropped, and
// help labels until the first drop.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Object.h"
#include "engine/ui/GuiSkin.h"

namespace Sandbox {

class DropWeight : public Engine::Component {
public:
    static constexpr float kMinInterval = 0.25f;

    void OnUpdate() override;
    void OnGui() override;

    int weightCount() const { return _weightCount; }
    int selWeight() const { return _selWeight; }
    bool displayHelp() const { return _displayHelp; }

    float dropHeight = 10;
    std::vector<Engine::Ref<Engine::Template>> dropObject;
    std::vector<std::string> selectionText;
    Engine::Ref<Engine::GuiSkin> guiSkin;

private:
    float _timeSinceLast = 0;
    int _selWeight = 0;
    bool _displayHelp = true;
    int _weightCount = 0;
};

}  // namespace Sandbox
