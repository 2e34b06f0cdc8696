#pragma once
// The demo game (games/demo): a spinning cube, a spawner that creates and
// destroys a copy of a template, and components that report their hooks.
#include <memory>
#include <string>
#include <vector>

#include "engine/io/Project.h"

namespace Engine {
class TypeRegistry;
}

namespace StrovaCli {

void RegisterDemoTypes(Engine::TypeRegistry& registry);

}  // namespace StrovaCli
