/*
 * Runs a state machine over named states and poses the object from the current state's clip. The
 * authored lists refer to each other by name; Rebind resolves the names to hashes and indices, and
 * EnsureBound repeats that when the lists have changed. Each update goes through Advance, which
 * moves the state clock and then either takes the first transition that holds, by way of Enter, or
 * just poses again. Play reaches Enter directly. Setters write the values that transitions test,
 * and listeners hear of changes through Announce.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Engine {

namespace {

const char* KindName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float: return "a float";
        case AnimatorParameterType::Int: return "an int";
        case AnimatorParameterType::Bool: return "a bool";
        case AnimatorParameterType::Trigger: return "a trigger";
    }
    return "?";
}

std::string Quoted(int hash, std::string_view name) {
    return name.empty() ? "with hash " + std::to_string(hash) : "'" + std::string(name) + "'";
}

}  // namespace

// 32-bit FNV-1a. The unsigned arithmetic may wrap, and the cast to uint8_t gives the same hash
// whether char is signed or not.
int Animator::StringToHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (const char c : name) {
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

bool AnimatorStateInfo::IsName(std::string_view name) const { return shortNameHash == Animator::StringToHash(name); }

int Animator::AddState(std::string name, float length, bool loop) {
    // Hashed before the name is moved from. The caller can keep the hash, as it depends on the
    // name and not on the position in the list.
    const int hash = StringToHash(name);
    states.push_back({std::move(name), length, 1, loop, {}});
    bound_ = false;
    return hash;
}

int Animator::AddParameter(std::string name, AnimatorParameterType type) {
    const int hash = StringToHash(name);
    AnimatorParameter p;
    p.name = std::move(name);
    p.type = type;
    parameters.push_back(std::move(p));
    bound_ = false;
    return hash;
}

void Animator::AddTransition(AnimatorTransition transition) {
    transitions.push_back(std::move(transition));
    bound_ = false;
}

// The counts are compared besides the flag, so entries pushed straight into the lists are picked
// up too. An edit in place leaves the counts as they were.
void Animator::EnsureBound() {
    if (!bound_ || boundSizes_[0] != states.size() || boundSizes_[1] != parameters.size() ||
        boundSizes_[2] != transitions.size())
        Rebind();
}

void Animator::Rebind() {
    // Saved before the tables are cleared: the running state and the set values carry over by
    // hash, because indices may shift. With Idle and Run, Run is 1; put Walk in front and Run is
    // found again at 2.
    const int currentHash = currentStateHash();
    const std::vector<int> oldHashes = parameterHashes_;
    const std::vector<Value> oldValues = values_;

    // Set before Enter can announce below, so a listener that calls a getter does not start a
    // second Rebind.
    bound_ = true;
    boundSizes_[0] = states.size();
    boundSizes_[1] = parameters.size();
    boundSizes_[2] = transitions.size();
    stateHashes_.clear();
    for (const auto& s : states) stateHashes_.push_back(StringToHash(s.name));
    parameterHashes_.clear();
    values_.clear();
    for (const auto& p : parameters) {
        const int hash = StringToHash(p.name);
        parameterHashes_.push_back(hash);
        // New parameters start from their defaults, a trigger always unset; one whose hash was
        // known before takes its old value instead.
        Value v{p.defaultFloat, p.defaultInt, p.defaultBool && p.type != AnimatorParameterType::Trigger};
        const auto old = std::find(oldHashes.begin(), oldHashes.end(), hash);
        if (old != oldHashes.end()) v = oldValues[static_cast<size_t>(old - oldHashes.begin())];
        values_.push_back(v);
    }
    boundTransitions_.clear();
    for (const auto& t : transitions) {
        BoundTransition b;
        // -1 in from means any state. A from that names no state also gives -1, so to is set to -1
        // below to keep it from acting as one.
        b.from = t.from.empty() ? -1 : FindState(StringToHash(t.from));
        b.to = FindState(StringToHash(t.to));
        if (b.to < 0 || (!t.from.empty() && b.from < 0)) {
            Warn(StringToHash(t.from + "->" + t.to),
                 "transition '" + t.from + "' -> '" + t.to + "' names a state that does not exist; it is ignored");
            b.to = -1;
        }
        for (const auto& c : t.conditions) {
            const int p = FindParameter(StringToHash(c.parameter));
            // The -1 is stored all the same: Holds is false for it, so this transition cannot
            // fire.
            if (p < 0) Warn(StringToHash(c.parameter), "parameter '" + c.parameter + "' does not exist");
            b.parameters.push_back(p);
        }
        // Ignored transitions are stored too, since Advance pairs boundTransitions_[i] with
        // transitions[i].
        boundTransitions_.push_back(std::move(b));
    }
    const int keep = currentHash != 0 ? FindState(currentHash) : -1;
    // A state that survived keeps its clock and is not entered again, so listeners hear nothing.
    if (keep >= 0) {
        current_ = keep;
    } else {
        current_ = -1;
        int start = defaultState.empty() ? 0 : FindState(StringToHash(defaultState));
        if (start < 0) {
            Warn(StringToHash(defaultState), "default state '" + defaultState + "' does not exist");
            start = 0;
        }
        // With no states current_ stays -1, and Advance and Pose return early on that.
        if (!states.empty()) Enter(start, 0);
    }
}

// The first match wins, so of two states with the same name only the earlier can be reached.
int Animator::FindState(int hash) const {
    for (size_t i = 0; i < stateHashes_.size(); ++i)
        if (stateHashes_[i] == hash) return static_cast<int>(i);
    return -1;
}

int Animator::FindParameter(int hash) const {
    for (size_t i = 0; i < parameterHashes_.size(); ++i)
        if (parameterHashes_[i] == hash) return static_cast<int>(i);
    return -1;
}

// Reports once per hash for this animator, so a bad call made every frame logs a single line.
// Different messages with the same hash share that one report.
void Animator::Warn(int hash, const std::string& text) {
    if (std::find(warned_.begin(), warned_.end(), hash) != warned_.end()) return;
    warned_.push_back(hash);
    const SceneObject* owner = sceneObject();
    Log::Warning("Animator on '" + (owner ? owner->name() : std::string()) + "': " + text);
}

// Gives the index of a parameter of the wanted type, or -1 after a warning when it is missing or
// of another type. The setters return on -1.
int Animator::Parameter(int hash, AnimatorParameterType type, std::string_view name, const char* call) {
    EnsureBound();
    const int p = FindParameter(hash);
    if (p < 0) {
        Warn(hash, std::string(call) + ": parameter " + Quoted(hash, name) + " does not exist");
        return -1;
    }
    const AnimatorParameterType actual = parameters[static_cast<size_t>(p)].type;
    if (actual != type) {
        Warn(hash,
             std::string(call) + ": parameter " + Quoted(hash, name) + " is " + KindName(actual) + ", not " +
                 KindName(type));
        return -1;
    }
    return p;
}

void Animator::Announce(AnimatorChange::Kind kind, int hash, float value, int previous) {
    if (changed.Count() == 0) return;
    const AnimatorChange change{kind, hash, value, previous};
    changed.Invoke(change);
}

// A clip's length wins over the authored one: a 1.5 s clip in a state of length 2 makes it last
// 1.5 s.
float Animator::LengthOf(const AnimatorState& s) const {
    const float clip = s.clip ? s.clip->Length() : 0.0f;
    return clip > 0 ? clip : s.length;
}

// Also restarts a state that is already current. The pose is written before the announcement, so
// listeners see the object in its new state.
void Animator::Enter(int state, float normalizedTime) {
    const int previous = currentStateHash();
    current_ = state;
    const AnimatorState& s = states[static_cast<size_t>(state)];
    // Turns the share into seconds: 0.5 of a 2 s state starts at 1 s. NaN or infinity would stay
    // in the clock, so they start at 0.
    stateTime_ = (std::isfinite(normalizedTime) ? normalizedTime : 0) * LengthOf(s);
    Pose();
    Announce(AnimatorChange::Kind::State, stateHashes_[static_cast<size_t>(state)], normalizedTime, previous);
}

void Animator::Pose() {
    if (current_ < 0 || static_cast<size_t>(current_) >= states.size()) return;
    const AnimatorState& s = states[static_cast<size_t>(current_)];
    const AnimationClip* clip = s.clip.Get();
    Transform* root = transform();
    if (!clip || !root) return;
    // Paths are looked up only when the clip or its track count changes, not on every pose. The
    // rest angles are read at the same moment, before this clip has turned the targets.
    if (clip != posedClip_ || clip->tracks.size() != posedTracks_) {
        posedClip_ = clip;
        posedTracks_ = clip->tracks.size();
        targets_.clear();
        for (const AnimationTrack& t : clip->tracks) {
            Transform* target = t.path.empty() ? root : root->Find(t.path);
            if (!target)
                Warn(StringToHash(clip->name() + "/" + t.path),
                     "clip '" + clip->name() + "': no child at '" + t.path + "'; its track is skipped");
            // A null target is stored as well, because Apply matches targets to tracks by index.
            targets_.push_back({target, target ? target->localEulerAngles() : Vector3::zero});
        }
    }
    // stateTime_ itself runs on past the end; TimeAt wraps or holds it.
    clip->Apply(clip->TimeAt(stateTime_, s.loop), targets_);
}

void Animator::Play(std::string_view state, float normalizedTime) {
    EnsureBound();
    const int s = FindState(StringToHash(state));
    // Logged on every failed call, unlike the warnings that go through Warn. The current state
    // plays on.
    if (s < 0) {
        const SceneObject* owner = sceneObject();
        Log::Warning("Animator.Play on '" + (owner ? owner->name() : std::string()) + "': state '" +
                     std::string(state) + "' does not exist");
        return;
    }
    Enter(s, normalizedTime);
}

void Animator::Play(int stateHash, float normalizedTime) {
    EnsureBound();
    const int s = FindState(stateHash);
    if (s < 0) {
        const SceneObject* owner = sceneObject();
        Log::Warning("Animator.Play on '" + (owner ? owner->name() : std::string()) + "': no state with hash " +
                     std::to_string(stateHash));
        return;
    }
    Enter(s, normalizedTime);
}

void Animator::SetFloat(int hash, float value, std::string_view name) {
    const int p = Parameter(hash, AnimatorParameterType::Float, name, "SetFloat");
    // Writing the value already held announces nothing.
    if (p < 0 || values_[static_cast<size_t>(p)].f == value) return;
    values_[static_cast<size_t>(p)].f = value;
    Announce(AnimatorChange::Kind::Float, hash, value);
}

void Animator::SetInteger(int hash, int value, std::string_view name) {
    const int p = Parameter(hash, AnimatorParameterType::Int, name, "SetInteger");
    if (p < 0 || values_[static_cast<size_t>(p)].i == value) return;
    values_[static_cast<size_t>(p)].i = value;
    Announce(AnimatorChange::Kind::Int, hash, static_cast<float>(value));
}

void Animator::SetBool(int hash, bool value, std::string_view name) {
    const int p = Parameter(hash, AnimatorParameterType::Bool, name, "SetBool");
    if (p < 0 || values_[static_cast<size_t>(p)].b == value) return;
    values_[static_cast<size_t>(p)].b = value;
    Announce(AnimatorChange::Kind::Bool, hash, value ? 1.0f : 0.0f);
}

void Animator::SetTrigger(int hash, std::string_view name) {
    const int p = Parameter(hash, AnimatorParameterType::Trigger, name, "SetTrigger");
    // A trigger stays set until a transition consumes it or ResetTrigger clears it; setting it
    // again meanwhile does nothing.
    if (p < 0 || values_[static_cast<size_t>(p)].b) return;
    values_[static_cast<size_t>(p)].b = true;
    Announce(AnimatorChange::Kind::TriggerSet, hash, 1);
}

void Animator::ResetTrigger(int hash, std::string_view name) {
    const int p = Parameter(hash, AnimatorParameterType::Trigger, name, "ResetTrigger");
    if (p < 0 || !values_[static_cast<size_t>(p)].b) return;
    values_[static_cast<size_t>(p)].b = false;
    Announce(AnimatorChange::Kind::TriggerReset, hash, 0);
}

// Getters bind lazily too, so defaults read right before the first update.
float Animator::GetFloat(int hash) const {
    // This can run a whole Rebind, so even a getter may enter, pose and announce the start state.
    // An unknown hash reads as zero with no warning.
    const_cast<Animator*>(this)->EnsureBound();
    const int p = FindParameter(hash);
    return p >= 0 ? values_[static_cast<size_t>(p)].f : 0.0f;
}

int Animator::GetInteger(int hash) const {
    const_cast<Animator*>(this)->EnsureBound();
    const int p = FindParameter(hash);
    return p >= 0 ? values_[static_cast<size_t>(p)].i : 0;
}

bool Animator::GetBool(int hash) const {
    const_cast<Animator*>(this)->EnsureBound();
    const int p = FindParameter(hash);
    return p >= 0 && values_[static_cast<size_t>(p)].b;
}

const std::string& Animator::currentStateName() const {
    // Static, so the returned reference stays valid when there is no current state.
    static const std::string none;
    return current_ >= 0 && static_cast<size_t>(current_) < states.size() ? states[static_cast<size_t>(current_)].name
                                                                          : none;
}

AnimatorStateInfo Animator::GetCurrentStateInfo() const {
    AnimatorStateInfo info;
    if (current_ < 0 || static_cast<size_t>(current_) >= states.size()) return info;
    const AnimatorState& s = states[static_cast<size_t>(current_)];
    info.shortNameHash = stateHashes_[static_cast<size_t>(current_)];
    info.length = LengthOf(s);
    info.speed = s.speed;
    info.loop = s.loop;
    // Not wrapped: a looping 2 s state at 5 s reads 2.5. A state without length reads 1, as
    // finished, so exit times up to 1 pass at once.
    info.normalizedTime = info.length > 0 ? stateTime_ / info.length : 1.0f;
    return info;
}

bool Animator::Holds(const AnimatorCondition& c, int parameter) const {
    if (parameter < 0) return false;
    const Value& v = values_[static_cast<size_t>(parameter)];
    const AnimatorParameterType type = parameters[static_cast<size_t>(parameter)].type;
    // Only floats compare their f slot; the other types compare i.
    const float number = type == AnimatorParameterType::Float ? v.f : static_cast<float>(v.i);
    switch (c.mode) {
        case AnimatorConditionMode::If: return v.b;
        case AnimatorConditionMode::IfNot: return !v.b;
        case AnimatorConditionMode::Greater: return number > c.threshold;
        case AnimatorConditionMode::Less: return number < c.threshold;
        case AnimatorConditionMode::Equals: return number == c.threshold;
        case AnimatorConditionMode::NotEqual: return number != c.threshold;
    }
    return false;
}

// Takes at most one transition per call, and list order is the priority. The new state starts at
// 0; time left over from the old one is not carried on.
void Animator::Advance(float seconds) {
    EnsureBound();
    if (current_ < 0) return;
    stateTime_ += seconds * speed * states[static_cast<size_t>(current_)].speed;
    const float normalized = GetCurrentStateInfo().normalizedTime;
    for (size_t i = 0; i < boundTransitions_.size(); ++i) {
        const BoundTransition& b = boundTransitions_[i];
        const AnimatorTransition& t = transitions[i];
        // An any-state transition is skipped while its target is current, or it would restart that
        // state on each update as long as its conditions held.
        if (b.to < 0 || (b.from >= 0 ? b.from != current_ : b.to == current_)) continue;
        if (t.hasExitTime && normalized < t.exitTime) continue;
        bool all = true;
        for (size_t k = 0; k < t.conditions.size() && all; ++k) all = Holds(t.conditions[k], b.parameters[k]);
        if (!all) continue;
        // Triggers are spent only once all conditions hold, so a transition that fails leaves them
        // set for others. No index is -1 here, as Holds would have refused it. The check on b
        // passes over a trigger that was tested as unset.
        for (size_t k = 0; k < t.conditions.size(); ++k) {
            const int p = b.parameters[k];
            if (parameters[static_cast<size_t>(p)].type == AnimatorParameterType::Trigger &&
                values_[static_cast<size_t>(p)].b) {
                values_[static_cast<size_t>(p)].b = false;
                Announce(AnimatorChange::Kind::TriggerConsumed, parameterHashes_[static_cast<size_t>(p)]);
            }
        }
        // Enter poses the new state, so the Pose below is not needed on this path.
        Enter(b.to, 0);
        return;
    }
    Pose();
}

// Binding here enters and poses the start state before the first update.
void Animator::OnCreate() { EnsureBound(); }

void Animator::OnUpdate() { Advance(Time::deltaTime()); }

}  // namespace Engine
