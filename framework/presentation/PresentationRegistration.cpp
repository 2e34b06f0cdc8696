/*
 * Describes the tween and window classes to the type registry under string names, with the fields
 * that can be authored and the operations that can be called. Tweens built on ATween name their
 * base and list just what they add, while the two scale tweens and CoinsTween are registered
 * without a base and carry their own timing fields. RegisterPresentationTypes runs the tween
 * helper, then the window helper, on one registry.
 */
#include "framework/presentation/PresentationRegistration.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "framework/presentation/Tweens.h"
#include "framework/presentation/Windows.h"

namespace Strova {

namespace {
void RegisterTweens(Engine::TypeRegistry& r) {
    // The duration, both events, Play and Stop are listed here once; types that name ATween as
    // their base, directly or through ATargatableTween, do not repeat them.
    r.Component<ATween>("Strova::ATween")
        .Field("duration", &ATween::duration)
        .Field("onStart", &ATween::onStart)
        .Field("onComplete", &ATween::onComplete)
        .Operation("Play", &ATween::Play)
        .Operation("Stop", &ATween::Stop);
    r.Component<ATargatableTween>("Strova::ATargatableTween").Base<ATween>().Field("target", &ATargatableTween::target)
        .Required();
    r.Component<DelayTween>("Strova::DelayTween").Base<ATween>();
    // None of these fields is marked required, but the target that comes with the base is.
    r.Component<MoveToTween>("Strova::MoveToTween")
        .Base<ATargatableTween>()
        .Field("path", &MoveToTween::path)
        .Field("startOnFirstPoint", &MoveToTween::startOnFirstPoint)
        .Field("rotateTo", &MoveToTween::rotateTo)
        .Field("useLocalSpace", &MoveToTween::useLocalSpace)
        .Field("fixedX", &MoveToTween::fixedX)
        .Field("fixedY", &MoveToTween::fixedY)
        .Field("fixedZ", &MoveToTween::fixedZ)
        .Field("ease", &MoveToTween::ease);
    r.Component<RotateToTween>("Strova::RotateToTween")
        .Base<ATargatableTween>()
        .Field("reference", &RotateToTween::reference)
        .Field("ease", &RotateToTween::ease);
    // The quoted texts are separate from the enumerators, so a renamed enumerator keeps its
    // registered text unless both are edited.
    r.Enum<JoinMethod>("Strova::JoinMethod", {{"JOIN", JoinMethod::JOIN}, {"APPEND", JoinMethod::APPEND}});
    // A record, not a component: it describes one step of a TweenSequence, pairing a tween with
    // how it joins the sequence.
    r.Record<TweenSequence::SequenceStep>("Strova::TweenSequence.SequenceStep")
        .Field("tween", &TweenSequence::SequenceStep::tween)
        .Field("type", &TweenSequence::SequenceStep::type);
    r.Component<TweenSequence>("Strova::TweenSequence").Base<ATween>().Field("steps", &TweenSequence::steps);

    // Registered without a base, so its time, delay and events are its own, named onStarted and
    // onCompleted rather than onStart and onComplete, and no Stop is offered.
    r.Component<BumpScaleTween>("Strova::BumpScaleTween")
        .Field("target", &BumpScaleTween::target)
        .Required()
        .Field("time", &BumpScaleTween::time)
        .Field("bumpScale", &BumpScaleTween::bumpScale)
        .Field("ease", &BumpScaleTween::ease)
        .Field("delay", &BumpScaleTween::delay)
        .Field("onCompleted", &BumpScaleTween::onCompleted)
        .Field("onStarted", &BumpScaleTween::onStarted)
        .Operation("Play", &BumpScaleTween::Play);
    // Laid out like BumpScaleTween, but with from and scale in place of bumpScale.
    r.Component<ScaleTween>("Strova::ScaleTween")
        .Field("target", &ScaleTween::target)
        .Required()
        .Field("time", &ScaleTween::time)
        .Field("from", &ScaleTween::from)
        .Field("scale", &ScaleTween::scale)
        .Field("ease", &ScaleTween::ease)
        .Field("delay", &ScaleTween::delay)
        .Field("onCompleted", &ScaleTween::onCompleted)
        .Field("onStarted", &ScaleTween::onStarted)
        .Operation("Play", &ScaleTween::Play);
    // A binding can pass an element, not a free position.
    r.Component<CoinsTween>("Strova::CoinsTween")
        .Field("coinTemplate", &CoinsTween::coinTemplate)
        .Field("amount", &CoinsTween::amount)
        .Field("spawnDelay", &CoinsTween::spawnDelay)
        .Field("endPoint", &CoinsTween::endPoint)
        .Field("moveTime", &CoinsTween::moveTime)
        .Field("pauseTime", &CoinsTween::pauseTime)
        .Operation<void(Engine::RectTransform*)>("Play", &CoinsTween::Play);
}

void RegisterWindows(Engine::TypeRegistry& r) {
    // A data asset rather than a component, registered with operations but no fields.
    r.DataAsset<WindowServiceSO>("Strova::WindowServiceSO")
        .Operation("SwitchTo", &WindowServiceSO::SwitchTo)
        .Operation("Push", &WindowServiceSO::Push)
        .Operation("Pop", &WindowServiceSO::Pop)
        .Operation("Clear", &WindowServiceSO::Clear);
    // Only the window service is required; stateTarget and the two events are not marked so.
    r.Component<GameWindow>("Strova::GameWindow")
        .Field("_windowService", &GameWindow::_windowService)
        .Required()
        .Field("stateTarget", &GameWindow::stateTarget)
        .Field("onShow", &GameWindow::onShow)
        .Field("onHide", &GameWindow::onHide)
        .Operation("Show", &GameWindow::Show)
        .Operation("Hide", &GameWindow::Hide);
    // Its single field is required, and it offers no operation.
    r.Component<WindowManager>("Strova::WindowManager").Field("gameStateManager", &WindowManager::gameStateManager)
        .Required();
}
}  // namespace

void RegisterPresentationTypes(Engine::TypeRegistry& r) {
    RegisterTweens(r);
    RegisterWindows(r);
}

}  // namespace Strova
