/*
 * Builds library tweens from component settings. In the ATween family GetTween builds and Play
 * keeps the result in `tween` and starts it; TweenSequence calls GetTween on its steps instead, so
 * a step's Play, `tween` and `stopped` take no part in a sequence. The bump, scale and coin
 * components stand outside that base and build theirs directly in Play. Needed references are
 * checked as they are used, and an empty one throws.
 */
#include "framework/presentation/Tweens.h"

#include <stdexcept>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"

namespace Strova {

namespace {
// `where` becomes the error text, such as "MoveToTween.target", and so names the field left empty.
Engine::Transform& Require(const Engine::Ref<Engine::Transform>& t, const char* where) {
    if (!t) throw Engine::MissingReferenceError(std::string(where));
    return *t;
}

// Seconds between coin i and the first.
float Stagger(float spawnDelay, int i) { return spawnDelay * static_cast<float>(i); }
}  // namespace

void ATween::Play() {
    if (stopped) return;
    // DelayTween returns a bare tween, so a delay played on its own gets its events only here.
    tween = WithEvents(GetTween());
    tween.Play();
}

void ATween::Stop() {
    // Play tests this flag and nothing here clears it, so a component stopped before its first
    // Play will not start later either.
    stopped = true;
    tween.Kill(false);  // an inert handle when none was built
}

// The handler is virtual, so the member pointer still reaches an override such as
// MoveToTween::HandleStart.
Engine::Tween ATween::WithEvents(Engine::Tween t) {
    return t.OnStart(this, &ATween::HandleStart).OnComplete(this, &ATween::HandleComplete);
}

// The callback is empty because only the elapsed time matters.
Engine::Tween DelayTween::GetTween() { return Engine::Tween::DelayedCall(duration, Engine::TweenCallback{}, true); }

Engine::Tween MoveToTween::GetTween() {
    Engine::Transform& t = Require(target, "MoveToTween.target");
    // Read once, at build time: a fixed axis keeps the value the target has now. With own (1, 5,
    // 0) and fixedY, a way point at (4, 9, 0) becomes (4, 5, 0). Way points that move later do not
    // change the path.
    const Engine::Vector3 own = useLocalSpace ? t.localPosition() : t.position();
    std::vector<Engine::Vector3> points;
    points.reserve(path.size());
    for (const auto& way : path) {
        const Engine::Transform& p = Require(way, "MoveToTween.path");
        Engine::Vector3 point = useLocalSpace ? p.localPosition() : p.position();
        if (fixedX) point.x = own.x;
        if (fixedY) point.y = own.y;
        if (fixedZ) point.z = own.z;
        points.push_back(point);
    }
    const auto space = useLocalSpace ? Engine::PathSpace::Local : Engine::PathSpace::World;
    Engine::Tween along = Engine::Tween::Path(&t, points, duration, Engine::PathType::Linear, space, 10).SetEase(ease);
    // The lambda carries its own handle because `tween` is set by Play alone and would not be this
    // tween when the component runs as a sequence step.
    if (rotateTo) along.OnUpdate([this, along] { LookAhead(along); }, this);
    return WithEvents(along);
}

void MoveToTween::HandleStart() {
    // The jump has to happen here, before the start values are read, so that the path begins at
    // the first way point. The base call comes last, so onStart listeners already find the target
    // there.
    if (startOnFirstPoint) {
        if (path.empty()) throw std::runtime_error("MoveToTween: startOnFirstPoint with an empty path");
        Engine::Transform& t = Require(target, "MoveToTween.target");
        const Engine::Transform& first = Require(path.front(), "MoveToTween.path");
        if (useLocalSpace) t.setLocalPosition(first.localPosition());
        else t.setPosition(first.position());
    }
    ATween::HandleStart();
}

void MoveToTween::LookAhead(Engine::Tween along) {
    // The target can vanish while the tween runs; unlike at build time, that is no error here.
    if (!target) return;
    // Looks a fifth of the path ahead: at 0.5 elapsed the target faces the point at 0.7.
    target->LookAt(along.PathPoint(along.ElapsedPercentage(true) + 0.2f));
}

Engine::Tween RotateToTween::GetTween() {
    Engine::Transform& t = Require(target, "RotateToTween.target");
    // A copy taken at build time; turning the reference afterwards does not move the goal.
    const Engine::Quaternion goal = Require(reference, "RotateToTween.reference").rotation();
    return WithEvents(Engine::Tween::RotateLocal(&t, goal, duration).SetEase(ease));
}

Engine::Tween TweenSequence::GetTween() {
    // Also catches indirect loops: if A holds B and B holds A, the second entry into A throws. The
    // throw sits before the try, so the flag is cleared by the outer call that set it, as the
    // exception passes through.
    if (building_) throw std::runtime_error("TweenSequence: a step holds the sequence itself");
    building_ = true;
    Engine::Sequence sequence = Engine::Sequence::Create();
    try {
        for (const SequenceStep& step : steps) {
            if (!step.tween) throw Engine::MissingReferenceError("TweenSequence.steps.tween");
            Engine::Tween child = step.tween->GetTween();
            if (step.type == JoinMethod::APPEND) sequence.Append(child);
            else sequence.Join(child);
        }
    } catch (...) {
        // Nothing half-built may play on.
        building_ = false;
        sequence.Kill(false);
        throw;
    }
    building_ = false;
    return WithEvents(sequence);
}

void BumpScaleTween::Play() {
    Engine::Transform& t = Require(target, "BumpScaleTween.target");
    // A play during a running one finishes that one first, so the scale
    // remembered is the target's own, not a bumped one.
    if (punch_.IsActive()) punch_.Complete();
    // Taken at Play, before the delay has passed, so this is the scale that returns even if other
    // code changes it meanwhile.
    remembered_ = t.localScale();
    // Restore works on this reference, not on `target`, which may be pointed elsewhere before the
    // punch ends.
    scaled_ = &t;
    punch_ = Engine::Tween::PunchScale(&t, bumpScale, time, 10, 1.0f)
                 .SetEase(ease)
                 .SetDelay(delay)
                 .OnComplete(this, &BumpScaleTween::Restore);
}

void BumpScaleTween::Restore() {
    // Put back before the event, so a listener that plays again remembers the resting scale. If
    // the transform is gone the event still fires.
    if (Engine::Transform* t = scaled_.Get()) t->setLocalScale(remembered_);
    onCompleted.Invoke();
}

void ScaleTween::Play() {
    Engine::Transform& t = Require(target, "ScaleTween.target");
    Engine::Tween scaling = Engine::Tween::Scale(&t, scale, time).SetEase(ease).SetDelay(delay);
    // Swaps the direction: with `scale` 0 and a current scale of 1 the target grows from 0 to 1.
    if (from) scaling.From();
    scaling.OnComplete([this] { onCompleted.Invoke(); }, this);
}

void CoinsTween::Play(Engine::RectTransform* from) {
    if (!from) throw Engine::MissingReferenceError("CoinsTween.Play: the start element");
    Play(from->transform()->position());
}

void CoinsTween::Play(const Engine::Vector3& startPosition) {
    // With an amount of zero or less neither the template nor the end point is needed, and the
    // effect is just the pause.
    if (amount > 0 && !coinTemplate) throw Engine::MissingReferenceError("CoinsTween.coinTemplate");
    Engine::Vector3 end;
    if (amount > 0) {
        if (!endPoint) throw Engine::MissingReferenceError("CoinsTween.endPoint");
        end = endPoint->transform()->position();
    }
    // A fifth of the screen width: 200 for a width of 1000.
    const float radius = 0.2f * static_cast<float>(Engine::Screen::width());
    effect = Engine::Sequence::Create();
    Engine::Sequence spread = Engine::Sequence::Create();
    Engine::Sequence flight = Engine::Sequence::Create();
    for (int i = 0; i < amount; ++i) {
        Engine::SceneObject* coin = Engine::Instantiate(*coinTemplate, transform());
        Engine::Transform* t = coin->transform();
        // The pop-out below scales from zero up to the current scale, so this must be set before
        // that tween is built.
        t->setLocalScale(Engine::Vector3::one);
        t->setPosition(startPosition);
        // Hidden until its own turn; the OnStart callback of `out` shows it.
        coin->SetActive(false);

        // An offset in the parent's local space, so the coins spread around this element even when
        // startPosition lies elsewhere.
        const Engine::Vector2 around = Engine::Random::insideUnitCircle() * radius;
        Engine::Sequence out = Engine::Sequence::Create()
                                   .Append(Engine::Tween::Scale(t, Engine::Vector3::zero, moveTime)
                                               .From()
                                               .SetEase(Engine::Ease::OutExpo))
                                   .Join(Engine::Tween::MoveLocal(t, Engine::Vector3(around.x, around.y, 0), moveTime)
                                             .SetEase(Engine::Ease::OutCubic))
                                   .SetDelay(Stagger(spawnDelay, i))
                                   .OnStart([coin] { coin->SetActive(true); }, coin);
        Engine::Sequence in = Engine::Sequence::Create()
                                  .Append(Engine::Tween::Scale(t, Engine::Vector3::zero, moveTime)
                                              .SetEase(Engine::Ease::InCubic))
                                  .Join(Engine::Tween::Move(t, end, moveTime))
                                  .SetDelay(Stagger(spawnDelay, i))
                                  .OnComplete([coin] { coin->SetActive(false); }, coin);
        spread.Join(out);
        flight.Join(in);
    }
    // With the defaults the tenth coin starts after 0.9 s and is out at 1.05 s, the flight begins
    // at 1.55 s and the last coin lands at 2.6 s.
    effect.Append(spread).AppendInterval(pauseTime).Append(flight);
}

}  // namespace Strova
