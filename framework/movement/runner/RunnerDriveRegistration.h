#pragma once
// Registers the runner's movement drives.
namespace Engine {
class TypeRegistry;
}

namespace Strova {

void RegisterRunnerDriveTypes(Engine::TypeRegistry& registry);

}  // namespace Strova
