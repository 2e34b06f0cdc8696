/*
 * Describes the animation data to the type registry: enums by value name, records and components
 * by field name with a member pointer, and three Animator methods as callable operations. Only
 * authored data is listed; the animator's clock, current state and parameter values are left out,
 * since Animator sets them up from these fields when it binds.
 */
#include "engine/animation/AnimationRegistration.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/reflect/TypeRegistry.h"

namespace Engine {

void RegisterAnimationTypes(TypeRegistry& r) {
    r.Enum<AnimatorParameterType>("Engine::AnimatorParameterType", {{"Float", AnimatorParameterType::Float},
                                                                    {"Int", AnimatorParameterType::Int},
                                                                    {"Bool", AnimatorParameterType::Bool},
                                                                    {"Trigger", AnimatorParameterType::Trigger}});
    r.Enum<AnimatorConditionMode>("Engine::AnimatorConditionMode", {{"If", AnimatorConditionMode::If},
                                                                    {"IfNot", AnimatorConditionMode::IfNot},
                                                                    {"Greater", AnimatorConditionMode::Greater},
                                                                    {"Less", AnimatorConditionMode::Less},
                                                                    {"Equals", AnimatorConditionMode::Equals},
                                                                    {"NotEqual", AnimatorConditionMode::NotEqual}});
    // AnimationClip::Apply switches on these values, so a new property needs a case there as well
    // as a name here.
    r.Enum<AnimationProperty>("Engine::AnimationProperty",
                              {{"LocalPosition", AnimationProperty::LocalPosition},
                               {"LocalEulerAngles", AnimationProperty::LocalEulerAngles},
                               {"LocalScale", AnimationProperty::LocalScale},
                               {"Active", AnimationProperty::Active}});
    r.Record<AnimationTrack>("Engine::AnimationTrack")
        .Field("path", &AnimationTrack::path)
        .Field("property", &AnimationTrack::property)
        .Field("x", &AnimationTrack::x)
        .Field("y", &AnimationTrack::y)
        .Field("z", &AnimationTrack::z);
    r.DataAsset<AnimationClip>("Engine::AnimationClip")
        .Field("length", &AnimationClip::length)
        .Field("tracks", &AnimationClip::tracks);
    // length counts only when there is no clip or the clip's own length is not above 0; speed
    // multiplies the animator's speed.
    r.Record<AnimatorState>("Engine::AnimatorState")
        .Field("name", &AnimatorState::name)
        .Field("length", &AnimatorState::length)
        .Field("speed", &AnimatorState::speed)
        .Field("loop", &AnimatorState::loop)
        .Field("clip", &AnimatorState::clip);
    // The three defaults fill separate slots of one value, and a trigger starts unset whatever
    // defaultBool says.
    r.Record<AnimatorParameter>("Engine::AnimatorParameter")
        .Field("name", &AnimatorParameter::name)
        .Field("type", &AnimatorParameter::type)
        .Field("defaultFloat", &AnimatorParameter::defaultFloat)
        .Field("defaultInt", &AnimatorParameter::defaultInt)
        .Field("defaultBool", &AnimatorParameter::defaultBool);
    // threshold is read by the four comparing modes; If and IfNot test the bool slot and ignore
    // it.
    r.Record<AnimatorCondition>("Engine::AnimatorCondition")
        .Field("mode", &AnimatorCondition::mode)
        .Field("parameter", &AnimatorCondition::parameter)
        .Field("threshold", &AnimatorCondition::threshold);
    // An empty from stands for any state but the target itself. exitTime is a share of the state's
    // length, so 0.75 on a 2 s state means 1.5 s, and it is read only with hasExitTime.
    r.Record<AnimatorTransition>("Engine::AnimatorTransition")
        .Field("from", &AnimatorTransition::from)
        .Field("to", &AnimatorTransition::to)
        .Field("conditions", &AnimatorTransition::conditions)
        .Field("hasExitTime", &AnimatorTransition::hasExitTime)
        .Field("exitTime", &AnimatorTransition::exitTime);
    // The signatures given to Operation pick the overloads that take a name, as these methods also
    // have forms that take a hash.
    r.Component<Animator>("Engine::Animator")
        .Field("states", &Animator::states)
        .Field("parameters", &Animator::parameters)
        .Field("transitions", &Animator::transitions)
        .Field("defaultState", &Animator::defaultState)
        .Field("speed", &Animator::speed)
        .Operation<void(std::string_view)>("Play", &Animator::Play)
        .Operation<void(std::string_view)>("SetTrigger", &Animator::SetTrigger)
        .Operation<void(std::string_view)>("ResetTrigger", &Animator::ResetTrigger);
}

}  // namespace Engine
