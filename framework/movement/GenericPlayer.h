#pragma once
// The mortal player and the animator states it plays.
#include <string>
#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Strova {

class IMortal {
public:
    virtual ~IMortal() = default;
    virtual void Die() = 0;
};

class IAnimatorState {
public:
    virtual ~IAnimatorState() = default;
    virtual const std::string& Name() const = 0;
    virtual int32_t State() const = 0;
};

class AnimatorState final : public IAnimatorState {
public:
    static AnimatorState Create(std::string name) {
        AnimatorState s;
        s.state_ = Engine::Animator::StringToHash(name);
        s.name_ = std::move(name);
        return s;
    }
    const std::string& Name() const override { return name_; }
    int32_t State() const override { return state_; }

private:
    std::string name_;
    int32_t state_ = 0;
};

class AnimatorController : public Engine::Component {
public:
    static const AnimatorState& Running();
    static const AnimatorState& Idle();
    static const AnimatorState& AskForHelp();

    void SetState(const IAnimatorState& state) { animator->Play(state.State()); }
    void SetState(std::string_view state) { animator->Play(state); }

    Engine::Ref<Engine::Animator> animator;
};

// Dies on every contact with a "BadObject": there is no dead state to stop a
// second death. Games derive their player from it.
class GenericPlayer : public Engine::Component, public IMortal {
public:
    static constexpr const char* BadObjectTag = "BadObject";

    ~GenericPlayer() override = 0;

    void OnCollisionEnter(const Engine::Collision& collision) override;
    void OnTriggerEnter(Engine::Collider& other) override;
    void Die() override;

    Engine::Ref<AnimatorController> animatorController;
    Engine::CallbackList<> OnDie;
};

}  // namespace Strova
