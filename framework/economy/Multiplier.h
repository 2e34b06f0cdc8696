#pragma once
// A multiplier gate of the end section: raises the shared multiplier asset
// when the player enters it, and wins the level when it is the last one.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/BindableEvent.h"

namespace Engine {
class Collider;
class Text;
}  // namespace Engine

namespace Strova {

class MultiplierServiceSO;

class Multiplier : public Engine::Component {
public:
    void OnStart() override;
    void OnTriggerEnter(Engine::Collider& other) override;

    int Value() const { return multipler; }
    void SetValue(int value) { multipler = value; }
    bool WinOnTouch() const { return winOnTouch; }
    void SetWinOnTouch(bool value) { winOnTouch = value; }

    Engine::Ref<MultiplierServiceSO> _multiplierService;
    int multipler = 0;
    Engine::Ref<Engine::Text> multiplierText;
    std::string _targetTag = "Player";
    bool winOnTouch = false;
    Engine::BindableEvent<> _onExecute;
};

}  // namespace Strova
