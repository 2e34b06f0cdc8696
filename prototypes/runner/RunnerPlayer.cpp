/*
 * Passes every death on to the base class but fires _onDie only for the first.
 */
#include "prototypes/runner/RunnerPlayer.h"

namespace RunnerGame {

void RunnerPlayer::Die() {
    GenericPlayer::Die();
    if (dead_) return;
    // Set before the event, so a listener that calls Die again cannot fire it twice.
    dead_ = true;
    _onDie.Invoke();
}

}  // namespace RunnerGame
