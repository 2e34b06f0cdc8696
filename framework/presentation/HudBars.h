#pragma once
// Progress indicators of the heads-up display: the fever bar and the row of
// step markers.
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"
#include "engine/math/Color.h"
#include "engine/reflect/BindableEvent.h"

namespace Engine {
class Image;
class Slider;
}  // namespace Engine

namespace Strova {

// Shows itself only while its value is above 0.
class FeverBarView : public Engine::Component {
public:
    void OnStart() override;
    // The slider clamps the value to [0, 1].
    void SetValue(float value);
    void ActiveSpecialMode();
    void DeactiveSpecialMode();

    Engine::Ref<Engine::Slider> bar;
    Engine::Ref<Engine::Image> barImage;
    Engine::Color specialModeColor = Engine::Color::white;
    Engine::Color orignalColor = Engine::Color::white;
};

// One marker of a step bar.
class IActionable {
public:
    virtual ~IActionable() = default;
    virtual bool IsActive() const = 0;
    virtual void Active() = 0;
    virtual void Select() = 0;
};

class StepItem : public Engine::Component, public IActionable {
public:
    bool IsActive() const override { return isActive_; }
    void Active() override;
    // Leaves the active flag as it is.
    void Select() override;

    Engine::BindableEvent<> onActive;
    Engine::BindableEvent<> onSelect;

private:
    bool isActive_ = false;
};

// Builds its row of steps once; later set-ups are ignored.
class StepBar : public Engine::Component {
public:
    // From stepTemplate, whose root carries the StepItem.
    void Setup(int amount);
    // Copies of any component that is an IActionable.
    template <class T>
        requires std::is_base_of_v<IActionable, T> && std::is_base_of_v<Engine::Component, T>
    void Setup(const T* actionable, int amount);
    // Activates the first `amount` steps that are not active yet.
    void Active(int amount);
    void Select(int index);
    const std::vector<IActionable*>& Steps() const { return steps; }

    Engine::Ref<Engine::Template> stepTemplate;
    Engine::Ref<Engine::Transform> parent;
    bool setup = false;
    std::vector<IActionable*> steps;

private:
    // The step at index, checked against the row and against destruction.
    IActionable& Step(int index) const;

    std::vector<Engine::Ref<Engine::Component>> stepObjects_;
};

template <class T>
    requires std::is_base_of_v<IActionable, T> && std::is_base_of_v<Engine::Component, T>
void StepBar::Setup(const T* actionable, int amount) {
    if (setup) return;
    if (!actionable) throw Engine::MissingReferenceError(Engine::TypeNameOf<T>());
    if (amount < 0) throw std::invalid_argument("StepBar.Setup: negative amount " + std::to_string(amount));
    Engine::Transform* into = &*parent;
    steps.assign(static_cast<size_t>(amount), nullptr);
    stepObjects_.assign(static_cast<size_t>(amount), nullptr);
    for (int i = 0; i < amount; ++i) {
        T* copy = Engine::InstantiateComponent(*actionable);
        copy->transform()->SetParent(into, true);
        copy->transform()->setLocalScale(Engine::Vector3(1, 1, 1));
        copy->sceneObject()->SetActive(true);
        steps[static_cast<size_t>(i)] = copy;
        stepObjects_[static_cast<size_t>(i)] = copy;
    }
    setup = true;
}

}  // namespace Strova
