#pragma once
// Registers the tweening library's enums (eases, update modes, loop and path
// kinds) so components can author them in files. Tweens themselves are run
// time objects and have no fields.
namespace Engine {
class TypeRegistry;
void RegisterTweenTypes(TypeRegistry& r);
}  // namespace Engine
