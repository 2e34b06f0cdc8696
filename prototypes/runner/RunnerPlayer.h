#pragma once
// The runner's mortal player: dies on a "BadObject" like every GenericPlayer,
// and tells the scene through a bindable event (OnDie is for code only), so
// the failure feedback is wired in data.
#include "engine/reflect/BindableEvent.h"
#include "framework/movement/GenericPlayer.h"

namespace RunnerGame {

class RunnerPlayer : public Strova::GenericPlayer {
public:
    void Die() override;

    // Only the first death of a scene: the runner stops inside the obstacle,
    // and a second fail sound or pattern would be noise.
    Engine::BindableEvent<> _onDie;

private:
    bool dead_ = false;
};

}  // namespace RunnerGame
