#pragma once
// Feeds the runner's speed to the character's animator, after the frame's
// updates moved it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class Animator;
}
namespace Strova::Runner {
class RunnerKinematicMovementExecuter;
}

namespace Quexa {

class QXRunnerCharacterAnimatorController : public Engine::Component {
public:
    void OnCreate() override;
    void OnLateUpdate() override;

    Engine::Ref<Engine::Animator> _animator;
    std::string _speedAnimatorKey = "Speed";

private:
    Engine::Ref<Strova::Runner::RunnerKinematicMovementExecuter> _movement;
    int _speedAnimatorKeyId = 0;
};

}  // namespace Quexa
