/*
 * Registers the runner's two components by text name, so that their fields and events can be set
 * from data.
 */
#include "prototypes/runner/Registration.h"

#include "engine/reflect/TypeRegistry.h"
#include "prototypes/runner/LastGateApproach.h"
#include "prototypes/runner/RunnerPlayer.h"

namespace RunnerGame {

void RegisterTypes(Engine::TypeRegistry& r) {
    // Base names the parent class, so only the field that RunnerPlayer adds is listed.
    r.Component<RunnerPlayer>("RunnerGame::RunnerPlayer")
        .Base<Strova::GenericPlayer>()
        .Field("_onDie", &RunnerPlayer::_onDie);
    // _gate is dereferenced without a check when a tagged object enters, hence Required.
    r.Component<LastGateApproach>("RunnerGame::LastGateApproach")
        .Field("_gate", &LastGateApproach::_gate)
        .Required()
        .Field("_targetTag", &LastGateApproach::_targetTag)
        .Field("_onApproach", &LastGateApproach::_onApproach);
}

}  // namespace RunnerGame
