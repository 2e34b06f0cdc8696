/*
 * Describes the input value types to the type registry. The key names come from the same macro
 * list that makes the enum, so a key added there is registered without a change here.
 */
#include "engine/input/InputRegistration.h"

#include "engine/input/KeyCode.h"
#include "engine/input/PointerRecording.h"
#include "engine/reflect/TypeRegistry.h"

namespace Engine {

void RegisterInputTypes(TypeRegistry& r) {
    r.Enum<KeyCode>("Engine::KeyCode", {
#define STROVA_KEY_VALUE(name, number) {#name, KeyCode::name},
                                           STROVA_KEY_CODES(STROVA_KEY_VALUE)
#undef STROVA_KEY_VALUE
                                       });
    r.Enum<PointerPhase>("Engine::PointerPhase", {{"Up", PointerPhase::Up},
                                                  {"Down", PointerPhase::Down},
                                                  {"Held", PointerPhase::Held},
                                                  {"Released", PointerPhase::Released}});
    // The strings are the names the registry knows the fields by, independent of the member names.
    r.Record<PointerState>("Engine::PointerState")
        .Field("phase", &PointerState::phase)
        .Field("position", &PointerState::position);
}

}  // namespace Engine
