#pragma once
// Registers the haptics, sound, settings and review-prompt components and assets.
namespace Engine {
class TypeRegistry;
}

namespace Strova {

void RegisterFeedbackTypes(Engine::TypeRegistry& registry);

}  // namespace Strova
