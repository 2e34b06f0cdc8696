#pragma once
// A state machine of named animation states driven by parameters. There is
// no pose to compute headless: what an animator has is its current state,
// that state's clock, and its parameters; the viewer may show them.
//
// States, parameters and transitions are authoring data (scene files set
// them, or code before the component is created, or code followed by
// Rebind()). On creation the animator enters its default state (the first
// state when none is named). Each frame (OnUpdate) the current state's clock
// advances by frame time x speed x the state's speed, then the first
// transition whose source matches (its state, or any state when `from` is
// empty), whose exit time has passed and whose conditions all hold is taken;
// the triggers it tested are consumed. At most one transition per frame.
//
// A state with a clip (AnimationClip.h) poses the object and its children
// on entry and on every step of its clock.
//
// Names are found by their stable hash (StringToHash), so a hash computed
// once can stand in for a name. Play, Set... act at once and every change is
// announced on `changed`, so tests (and tools) can follow each one. Misuse (an
// unknown state or parameter, a parameter of another type) is reported with
// a warning, once per name and animator for parameters, and changes nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {

enum class AnimatorParameterType : uint8_t { Float, Int, Bool, Trigger };

struct AnimatorState {
    std::string name;
    float length = 1;  // seconds for normalized time 0 -> 1 at speed 1; a clip's length overrides it
    float speed = 1;
    bool loop = true;
    Ref<AnimationClip> clip;  // the pose it plays, if any
};

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

// If / IfNot: a bool is true / false, a trigger is set / not set.
// Greater, Less, Equals, NotEqual compare a float or int with the threshold.
enum class AnimatorConditionMode : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;
};

struct AnimatorTransition {
    std::string from;  // empty: from any state other than `to`
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;  // normalized time of the source state
};

struct AnimatorStateInfo {
    int shortNameHash = 0;
    // 0 at entry, 1 after one length; keeps growing (loops count whole).
    float normalizedTime = 0;
    float length = 0;
    float speed = 1;
    bool loop = false;
    bool IsName(std::string_view name) const;
};

struct AnimatorChange {
    enum class Kind : uint8_t {
        State,            // entered a state: hash = the state, previous = the state left (0 for none)
        Float,            // value = the new value
        Int,
        Bool,
        TriggerSet,
        TriggerReset,     // by ResetTrigger
        TriggerConsumed,  // by a transition
    };
    Kind kind;
    int hash;
    float value = 0;
    int previous = 0;
};

class Animator : public Component {
public:
    // Stable across runs and builds (32-bit FNV-1a).
    static int StringToHash(std::string_view name);

    // Authoring data.
    std::vector<AnimatorState> states;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;
    float speed = 1;

    // Every change of state or parameter; listeners run at once.
    CallbackList<const AnimatorChange&> changed;

    // Authoring helpers; they rebind. Return the name's hash.
    int AddState(std::string name, float length = 1, bool loop = true);
    int AddParameter(std::string name, AnimatorParameterType type);
    void AddTransition(AnimatorTransition transition);
    // Re-reads the authoring data after it was changed in place: parameters
    // that still exist keep their values, new ones start at their defaults;
    // the current state is kept when it still exists, else the default state
    // is entered. (The data's sizes are checked on every use, so only edits
    // that keep them need this call.)
    void Rebind();

    // Enters the state now (again, when it is the current one) at that
    // normalized time.
    void Play(std::string_view state) { Play(state, 0); }
    void Play(std::string_view state, float normalizedTime);
    void Play(int stateHash) { Play(stateHash, 0); }
    void Play(int stateHash, float normalizedTime);
    bool HasState(int stateHash) const { return FindState(stateHash) >= 0; }

    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value, name); }
    void SetFloat(int hash, float value) { SetFloat(hash, value, {}); }
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    float GetFloat(int hash) const;
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value, name); }
    void SetInteger(int hash, int value) { SetInteger(hash, value, {}); }
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
    int GetInteger(int hash) const;
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value, name); }
    void SetBool(int hash, bool value) { SetBool(hash, value, {}); }
    // For a trigger: whether it is set.
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    bool GetBool(int hash) const;
    // Stays set until a transition consumes it or ResetTrigger.
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name), name); }
    void SetTrigger(int hash) { SetTrigger(hash, {}); }
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name), name); }
    void ResetTrigger(int hash) { ResetTrigger(hash, {}); }
    bool HasParameter(int hash) const { return FindParameter(hash) >= 0; }

    AnimatorStateInfo GetCurrentStateInfo() const;
    // Empty before the animator is created or when it has no states.
    const std::string& currentStateName() const;
    int currentStateHash() const { return current_ >= 0 ? stateHashes_[static_cast<size_t>(current_)] : 0; }

    // One step of the state machine; OnUpdate calls it with the frame time.
    void Advance(float seconds);

    void OnCreate() override;
    void OnUpdate() override;

private:
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };

    void EnsureBound();
    int FindState(int hash) const;
    int FindParameter(int hash) const;
    // The parameter of that type, or -1 after a warning.
    int Parameter(int hash, AnimatorParameterType type, std::string_view name, const char* call);
    void Warn(int hash, const std::string& text);
    void Enter(int state, float normalizedTime);
    float LengthOf(const AnimatorState& s) const;
    // Writes the current state's clip pose, binding its targets first when
    // the clip changed.
    void Pose();
    bool Holds(const AnimatorCondition& condition, int parameter) const;
    void SetFloat(int hash, float value, std::string_view name);
    void SetInteger(int hash, int value, std::string_view name);
    void SetBool(int hash, bool value, std::string_view name);
    void SetTrigger(int hash, std::string_view name);
    void ResetTrigger(int hash, std::string_view name);
    void Announce(AnimatorChange::Kind kind, int hash, float value = 0, int previous = 0);

    bool bound_ = false;
    size_t boundSizes_[3] = {0, 0, 0};
    std::vector<int> stateHashes_;
    std::vector<int> parameterHashes_;
    std::vector<Value> values_;
    // Per transition: source state index (-1 any), target index, and the
    // parameter index of each condition (-1 when unknown).
    struct BoundTransition {
        int from = -1;
        int to = -1;
        std::vector<int> parameters;
    };
    std::vector<BoundTransition> boundTransitions_;
    std::vector<int> warned_;
    int current_ = -1;
    float stateTime_ = 0;  // seconds in the current state, scaled
    const AnimationClip* posedClip_ = nullptr;
    size_t posedTracks_ = 0;
    std::vector<AnimationClip::Target> targets_;
};

}  // namespace Engine
