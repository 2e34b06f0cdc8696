/*
 * Turns a mouse click into a physics ray from the main camera and drops the selected weight above
 * the point it hits. OnGui draws the weight grid and stores the choice in _selWeight, which
 * OnUpdate uses at the next drop. A drop in turn changes what the GUI shows, through the weight
 * count and the help flag.
 */
#include "prototypes/sandbox/DropWeight.h"

#include <stdexcept>

#include "engine/core/Scene.h"
#include "engine/core/Scenes.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Gui.h"

namespace Sandbox {

void DropWeight::OnUpdate() {
    // The timer starts at 0, so clicks in the first quarter second do nothing. An empty dropObject
    // turns dropping off without an error.
    if (_timeSinceLast > kMinInterval && Engine::Input::GetMouseButtonDown(0) && !dropObject.empty()) {
        Engine::Camera* camera = Engine::Camera::main();
        if (!camera) throw Engine::MissingReferenceError("Engine::Camera (main)");
        Engine::RaycastHit hit;
        // A click that misses or hits a "NoDrop" surface leaves the timer alone, so the next click
        // can drop at once.
        if (Engine::Physics::Raycast(camera->ScreenPointToRay(Engine::Input::mousePosition()), hit) &&
            !hit.collider->CompareTag("NoDrop")) {
            // The index comes from a grid built from selectionText, which can be longer than
            // dropObject: with four captions and three templates, the fourth choice gives index 3
            // and throws here.
            if (_selWeight < 0 || _selWeight >= static_cast<int>(dropObject.size()))
                throw std::out_of_range("DropWeight: no weight " + std::to_string(_selWeight) + " of " +
                                        std::to_string(dropObject.size()));
            const Engine::Template& weight = *dropObject[static_cast<size_t>(_selWeight)];
            // The copy keeps the template's own rotation and becomes a child of this object.
            Engine::Instantiate(weight, hit.point + Engine::Vector3::up * dropHeight,
                                weight.root()->transform()->rotation(), transform());
            ++_weightCount;
            _timeSinceLast = 0;
            _displayHelp = false;
        }
    }
    _timeSinceLast += Engine::Time::deltaTime();
}

void DropWeight::OnGui() {
    const Engine::GuiSkin& skin = guiSkin ? *guiSkin : Engine::Gui::defaultSkin();
    // Each caption gets a row 20 high, so four captions make a grid 80 high.
    const float rows = static_cast<float>(selectionText.size());
    _selWeight = Engine::Gui::SelectionGrid(Engine::Rect(10, 40, 140, 20 * rows), _selWeight, selectionText, 1,
                                            skin.button);
    // The count is tested first, so before the first drop the button is not even drawn;
    // SandboxStats reports whether it was. Reloading the active scene by name is the reset.
    if (_weightCount > 0 && Engine::Gui::Button(Engine::Rect(10, 10, 70, 20), "RESET", skin.button))
        Engine::Scenes::Load(Engine::Scenes::Active()->name());
    if (_displayHelp) {
        // Half the label's width of 200 is taken off the middle to centre it: a screen 1280 wide
        // gives 540, so the text spans 540 to 740.
        const float left = static_cast<float>(Engine::Screen::width() / 2 - 100);
        const float height = static_cast<float>(Engine::Screen::height());
        Engine::Gui::Label(Engine::Rect(left, height - 45, 200, 20), "Select the weight type above then", skin.label);
        Engine::Gui::Label(Engine::Rect(left, height - 30, 200, 20), "Click on a surface to drop a weight", skin.label);
    }
}

}  // namespace Sandbox
