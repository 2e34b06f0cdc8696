#pragma once
// A sensor in front of a multiplier gate that fires only for the gate that
// wins the level. The recipe decides which gate that is while it builds the
// end section, so the gate template cannot say it; the sensor asks the gate
// when the runner arrives.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/BindableEvent.h"
#include "framework/economy/Multiplier.h"

namespace RunnerGame {

class LastGateApproach : public Engine::Component {
public:
    void OnTriggerEnter(Engine::Collider& other) override;

    Engine::Ref<Strova::Multiplier> _gate;
    std::string _targetTag = "Player";
    Engine::BindableEvent<> _onApproach;
};

}  // namespace RunnerGame
