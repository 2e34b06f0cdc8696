#pragma once
// Tween components: authors animate transforms without code. Each builds its
// tween with the tweening library when a bound event calls Play.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/BindableEvent.h"
#include "engine/tween/Tween.h"
#include "framework/core/WiredEvents.h"

namespace Engine {
class RectTransform;
}

namespace Strova {

// A tween built on demand, with start and completion events.
class ATween : public Engine::Component {
public:
    // Builds the library tween, not yet played. Inside a sequence this is all
    // a step contributes, callbacks included.
    virtual Engine::Tween GetTween() = 0;
    // Builds and plays a tween with this component's events; nothing once stopped.
    virtual void Play();
    // Kills the tween where it is, and for good.
    virtual void Stop();

    float duration = 0;
    WiredEvent onStart;
    WiredEvent onComplete;
    Engine::Tween tween;
    bool stopped = false;

protected:
    // Points the tween's start and completion at this component's events.
    Engine::Tween WithEvents(Engine::Tween t);
    // Runs as the tween starts, before its start values are read.
    virtual void HandleStart() { onStart.Invoke(); }

private:
    void HandleComplete() { onComplete.Invoke(); }
};

class ATargatableTween : public ATween {
public:
    Engine::Ref<Engine::Transform> target;
};

// Waits `duration` seconds of real time; as a sequence step it fires nothing.
class DelayTween : public ATween {
public:
    Engine::Tween GetTween() override;
};

// Along straight segments through the way points.
class MoveToTween : public ATargatableTween {
public:
    Engine::Tween GetTween() override;

    std::vector<Engine::Ref<Engine::Transform>> path;
    bool startOnFirstPoint = false;
    bool rotateTo = false;
    bool useLocalSpace = false;
    bool fixedX = false;
    bool fixedY = false;
    bool fixedZ = false;
    Engine::Ease ease = Engine::Ease::OutQuad;  // the library's own default

protected:
    void HandleStart() override;

private:
    void LookAhead(Engine::Tween along);
};

// Turns the target's local rotation to the reference's world rotation.
class RotateToTween : public ATargatableTween {
public:
    Engine::Tween GetTween() override;

    Engine::Ref<Engine::Transform> reference;
    Engine::Ease ease = Engine::Ease::OutQuad;
};

enum class JoinMethod : int32_t { JOIN = 0, APPEND = 1 };

class TweenSequence : public ATween {
public:
    struct SequenceStep {
        Engine::Ref<ATween> tween;
        JoinMethod type = JoinMethod::JOIN;
    };

    Engine::Tween GetTween() override;

    std::vector<SequenceStep> steps;

private:
    bool building_ = false;  // a sequence that holds itself would recurse without end
};

// Punches the target's scale and puts it back exactly afterwards.
class BumpScaleTween : public Engine::Component {
public:
    void Play();

    Engine::Ref<Engine::Transform> target;
    float time = 0;
    Engine::Vector3 bumpScale;
    Engine::Ease ease = Engine::Ease::OutQuad;
    float delay = 0;
    WiredEvent onCompleted;
    WiredEvent onStarted;  // nothing invokes it

private:
    void Restore();

    // Of the last play; kept here so that a play allocates no callback.
    Engine::Ref<Engine::Transform> scaled_;
    Engine::Vector3 remembered_;
    Engine::Tween punch_;
};

class ScaleTween : public Engine::Component {
public:
    void Play();

    Engine::Ref<Engine::Transform> target;
    float time = 0;
    // Jump to `scale` and come back to the current scale instead.
    bool from = false;
    Engine::Vector3 scale;
    Engine::Ease ease = Engine::Ease::OutQuad;
    float delay = 0;
    WiredEvent onCompleted;
    WiredEvent onStarted;  // nothing invokes it
};

// A shower of coins: they pop out around this element one after another,
// wait, then fly to the end point one after another. The copies stay as
// inactive children.
class CoinsTween : public Engine::Component {
public:
    void Play(const Engine::Vector3& startPosition);
    // From the element's world position.
    void Play(Engine::RectTransform* from);

    Engine::Ref<Engine::Template> coinTemplate;
    int amount = 10;
    float spawnDelay = 0.1f;
    Engine::Ref<Engine::RectTransform> endPoint;
    float moveTime = 0.15f;
    float pauseTime = 0.5f;

    // The whole effect built by the last Play.
    Engine::Sequence effect;
};

}  // namespace Strova
