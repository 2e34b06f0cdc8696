#pragma once
// The demo scene that `strova play demo` runs until a game is chosen: a
// spinning cube, a spawner that creates and destroys a copy of a template,
// and components that report their hooks.
#include "engine/core/Application.h"

namespace StrovaCli {

Engine::SceneEntry MakeDemoScene();

}  // namespace StrovaCli
