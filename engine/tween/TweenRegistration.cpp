/*
 * Registers the tween enums with the type registry, pairing each listed enumerator with a text
 * name under a type name qualified by "Engine::". The lists are written by hand and the code here
 * keeps no state of its own.
 */
#include "engine/tween/TweenRegistration.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/tween/Tween.h"

namespace Engine {

// Covers the enums that callers pass to the tween API; the pool's own Kind and Flag are left out.
// An enumerator added to one of these types has no name in the registry until it is also added
// here.
void RegisterTweenTypes(TypeRegistry& r) {
    // Each name is bound to its enumerator and not to a position, so the order of this list does
    // not affect which value a name stands for.
    r.Enum<Ease>("Engine::Ease", {{"Linear", Ease::Linear},
                                  {"InSine", Ease::InSine},
                                  {"OutSine", Ease::OutSine},
                                  {"InOutSine", Ease::InOutSine},
                                  {"InQuad", Ease::InQuad},
                                  {"OutQuad", Ease::OutQuad},
                                  {"InOutQuad", Ease::InOutQuad},
                                  {"InCubic", Ease::InCubic},
                                  {"OutCubic", Ease::OutCubic},
                                  {"InOutCubic", Ease::InOutCubic},
                                  {"InQuart", Ease::InQuart},
                                  {"OutQuart", Ease::OutQuart},
                                  {"InOutQuart", Ease::InOutQuart},
                                  {"InQuint", Ease::InQuint},
                                  {"OutQuint", Ease::OutQuint},
                                  {"InOutQuint", Ease::InOutQuint},
                                  {"InExpo", Ease::InExpo},
                                  {"OutExpo", Ease::OutExpo},
                                  {"InOutExpo", Ease::InOutExpo},
                                  {"InCirc", Ease::InCirc},
                                  {"OutCirc", Ease::OutCirc},
                                  {"InOutCirc", Ease::InOutCirc},
                                  {"InBack", Ease::InBack},
                                  {"OutBack", Ease::OutBack},
                                  {"InOutBack", Ease::InOutBack},
                                  {"InElastic", Ease::InElastic},
                                  {"OutElastic", Ease::OutElastic},
                                  {"InOutElastic", Ease::InOutElastic},
                                  {"InBounce", Ease::InBounce},
                                  {"OutBounce", Ease::OutBounce},
                                  {"InOutBounce", Ease::InOutBounce}});
    // Frame and UnscaledFrame share one update lane in the pool, while PhysicsStep has the other.
    r.Enum<UpdateMode>("Engine::UpdateMode", {{"Frame", UpdateMode::Frame},
                                              {"UnscaledFrame", UpdateMode::UnscaledFrame},
                                              {"PhysicsStep", UpdateMode::PhysicsStep}});
    // Yoyo plays odd loops backward, counting from 0: of four loops, 1 and 3 run in reverse.
    r.Enum<LoopType>("Engine::LoopType", {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}});
    // Resolution matters only for CatmullRom; Linear takes one sample per segment.
    r.Enum<PathType>("Engine::PathType", {{"Linear", PathType::Linear}, {"CatmullRom", PathType::CatmullRom}});
    // The space decides whether a path starts at the target's world or local position.
    r.Enum<PathSpace>("Engine::PathSpace", {{"World", PathSpace::World}, {"Local", PathSpace::Local}});
}

}  // namespace Engine
