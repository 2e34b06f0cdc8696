/*
 * Parses an autoplay document from JSON into an AutoplayScript and describes single steps in short
 * text. LoadFile() reads the file and hands the document to FromJson(), which gives the top-level
 * keys to one Reader. Steps() calls Step() for the elements of a list, and Step() either fills one
 * AutoplayStep or passes a repeat to Repeat(), which calls Steps() again for the body and copies
 * the result. They all report into one shared ReadContext, whose current path is built up by
 * nested PathScope objects. Reading goes on past an error where it can, so one pass gathers
 * several messages, and FromJson() hands out a script only when none was recorded.
 */
#include "engine/input/AutoplayScript.h"

#include <algorithm>
#include <cmath>

#include "engine/io/JsonFile.h"
#include "engine/reflect/Suggest.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/reflect/ValueType.h"

namespace Engine {

namespace {

using Kind = AutoplayStep::Kind;

// Repeats expand in place; this keeps a typo like 1e9 from eating the memory.
constexpr size_t kMaxSteps = 100000;
// The two messages in Seconds() spell this number out, so a change here needs the same change
// there.
constexpr double kMaxSeconds = 86400;

// Holds no result of its own: methods write into the caller's objects and report to ctx_. After an
// error those objects may be half filled, which is harmless only because FromJson() then drops the
// whole script. The context is held by reference and has to outlive the reader.
class Reader {
public:
    // A null registry switches off the component and operation lookups in Call(); the checks on
    // the document's shape run either way.
    Reader(ReadContext& ctx, const TypeRegistry* registry) : ctx_(ctx), registry_(registry) {}

    // A bare array is shorthand for screen pixels: [540, 600] gives the same point as {"screen":
    // [540, 600]}. The space is set before the value is checked, so out is only meaningful when
    // this returns true.
    bool Point(const Json& j, AutoplayPoint& out) {
        if (j.is_array()) {
            out.space = AutoplayPoint::Space::Screen;
            return Pixels(j, out.value);
        }
        // Exactly one key is required, which is what lets the code below take begin() as the whole
        // content. An empty object would have no first entry to read.
        if (!j.is_object() || j.size() != 1) {
            ctx_.Expected("a point: [x, y] or {\"screen\": [x, y]}, {\"world\": [x, y, z]} or {\"object\": \"id\"}", j);
            return false;
        }
        const std::string& key = j.begin().key();
        const Json& v = j.begin().value();
        PathScope at(ctx_, key);
        if (key == "screen") {
            out.space = AutoplayPoint::Space::Screen;
            return Pixels(v, out.value);
        }
        if (key == "world") {
            out.space = AutoplayPoint::Space::World;
            float f[3] = {0, 0, 0};
            if (!Reading::Floats(v, ctx_, "xyz", 3, f)) return false;
            out.value = Vector3(f[0], f[1], f[2]);
            return Finite(v, out.value);
        }
        if (key == "object") {
            out.space = AutoplayPoint::Space::Object;
            if (!Reading::String(v, ctx_, out.object)) return false;
            if (out.object.empty()) ctx_.Error("expected an object id, got an empty string");
            return !out.object.empty();
        }
        ctx_.Error("unknown point '" + key + "' (expected screen, world, object)");
        return false;
    }

    // Leaves out untouched on failure, so a default the caller put there survives. A min above 0
    // also switches the message to "above 0", which is how a timeout of 0 is refused while a
    // duration of 0 is accepted.
    bool Seconds(const Json& j, double& out, double min) {
        double d = 0;
        if (!Reading::Number(j, ctx_, d)) return false;
        // Written as a negated "in range" test so that NaN, for which both comparisons are false,
        // is rejected too.
        if (!(d >= min && d <= kMaxSeconds)) {
            ctx_.Expected(min > 0 ? "seconds above 0 and at most 86400" : "seconds from 0 to 86400", j);
            return false;
        }
        out = d;
        return true;
    }

    // The narrowing to int relies on max: callers pass 1 << 30 at the most, which an int holds.
    bool Count(const Json& j, int& out, int64_t min, uint64_t max) {
        int64_t s = 0;
        uint64_t u = 0;
        if (!Reading::Integer(j, ctx_, min, max, s, u)) return false;
        out = static_cast<int>(s);
        return true;
    }

    // Accepts "WIN" as well as ["WIN", "LOSE"]; an empty list is refused, since no state could
    // ever match it. Expects out to be empty on entry, because success for a list is judged by
    // comparing the two sizes.
    bool States(const Json& j, std::vector<std::string>& out) {
        if (j.is_string()) {
            out.push_back(j.get<std::string>());
            return true;
        }
        if (j.is_array() && !j.empty()) {
            for (size_t i = 0; i < j.size(); ++i) {
                PathScope at(ctx_, i);
                std::string s;
                // An element that is not a string is reported under its own index and left out, so
                // the sizes differ at the end and the result is false, while the later elements
                // are still checked.
                if (Reading::String(j[i], ctx_, s)) out.push_back(std::move(s));
            }
            return out.size() == j.size();
        }
        ctx_.Expected("a game state name or a list of them", j);
        return false;
    }

    void Steps(const Json& j, std::vector<AutoplayStep>& out) {
        if (!j.is_array()) {
            ctx_.Expected("an array of steps", j);
            return;
        }
        for (size_t i = 0; i < j.size(); ++i) {
            PathScope at(ctx_, i);
            // The limit looks at out and not at i, because a single repeat element can append
            // thousands of steps. It stops the loop with one message instead of one for each
            // remaining element.
            if (out.size() > kMaxSteps) {
                ctx_.Error("more than " + std::to_string(kMaxSteps) + " steps");
                return;
            }
            Step(j[i], out);
        }
    }

    // The kind follows the first key found in the order state, frames, stat. For example, {"stat":
    // "sold", "reaches": 3} gives kind Stat with reaches 3.0.
    void End(const Json& j, AutoplayEnd& out) {
        if (!j.is_object()) {
            ctx_.Expected("{\"state\": \"WIN\"}, {\"frames\": N} or {\"stat\": \"name\", \"reaches\": value}", j);
            return;
        }
        if (j.contains("state")) {
            PathScope at(ctx_, "state");
            out.kind = AutoplayEnd::Kind::State;
            States(j["state"], out.states);
        } else if (j.contains("frames")) {
            PathScope at(ctx_, "frames");
            out.kind = AutoplayEnd::Kind::Frames;
            Count(j["frames"], out.frames, 1, 1u << 30);
        } else if (j.contains("stat")) {
            out.kind = AutoplayEnd::Kind::Stat;
            {
                // The inner block ends this scope before "reaches" is handled, so that key is
                // reported beside "stat" and not beneath it.
                PathScope at(ctx_, "stat");
                if (Reading::String(j["stat"], ctx_, out.stat) && out.stat.empty())
                    ctx_.Error("expected a stat name, got an empty string");
            }
            if (!j.contains("reaches")) {
                ctx_.Error("a stat end rule needs \"reaches\": the value that ends the run");
            } else {
                PathScope at(ctx_, "reaches");
                Reading::Number(j["reaches"], ctx_, out.reaches);
            }
        } else {
            ctx_.Error("an end rule needs \"state\", \"frames\" or \"stat\"");
        }
        // Runs after the rule itself was read, so a misspelt extra key is reported along with
        // errors in the values.
        for (const auto& [key, v] : j.items())
            if (key != "state" && key != "frames" && key != "stat" && key != "reaches") {
                PathScope at(ctx_, key);
                ctx_.Error("unknown key '" + key + "' of an end rule (expected state, frames, stat, reaches)");
            }
    }

    void Reactions(const Json& j, std::vector<AutoplayReaction>& out) {
        if (!j.is_array()) {
            ctx_.Expected("a list of reactions: [{\"channel\": \"name\", \"steps\": [...]}, {\"state\": \"WIN\", ...}]", j);
            return;
        }
        for (size_t i = 0; i < j.size(); ++i) {
            PathScope at(ctx_, i);
            const Json& r = j[i];
            // The equality of the two contains() calls is true when both keys are present and when
            // neither is, so exactly one trigger gets through. A bad entry is skipped and the ones
            // after it are still checked.
            if (!r.is_object() || r.contains("channel") == r.contains("state") || !r.contains("steps")) {
                ctx_.Expected("{\"channel\": \"name\", \"steps\": [...]} or {\"state\": \"WIN\", \"steps\": [...]}", r);
                continue;
            }
            AutoplayReaction reaction;
            for (const auto& [key, v] : r.items()) {
                PathScope k(ctx_, key);
                if (key == "channel") {
                    if (Reading::String(v, ctx_, reaction.channel) && reaction.channel.empty())
                        ctx_.Error("expected a channel's asset name, got an empty string");
                } else if (key == "state") {
                    States(v, reaction.states);
                } else if (key == "steps") {
                    // The reaction's steps go into a list of their own, so the step limit counts
                    // them apart from the main steps.
                    Steps(v, reaction.steps);
                } else {
                    ctx_.Error("unknown key '" + key + "' of a reaction (expected channel, state, steps)");
                }
            }
            out.push_back(std::move(reaction));
        }
    }

private:
    bool Pixels(const Json& j, Vector3& out) {
        float f[2] = {0, 0};
        if (!Reading::Floats(j, ctx_, "xy", 2, f)) return false;
        out = Vector3(f[0], f[1], 0);
        return Finite(j, out);
    }

    // JSON has no literal for infinity, but a number such as 1e39 is valid there and lies beyond
    // the range of a float. Pixels() passes z as 0, so only x and y matter for it.
    bool Finite(const Json& j, const Vector3& v) {
        if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) return true;
        ctx_.Expected("finite coordinates", j);
        return false;
    }

    // The one action key of a step, with the keys each action allows.
    void Step(const Json& j, std::vector<AutoplayStep>& out) {
        if (!j.is_object()) {
            ctx_.Expected("a step: an object with one of tap, swipe, hold, drag, call, wait, repeat", j);
            return;
        }
        static const char* const kActions[] = {"tap", "swipe", "hold", "drag", "call", "wait", "repeat"};
        std::string action;
        // Scans all the names instead of stopping at the first, to catch a step with two actions.
        // The order of kActions decides the wording: a step with both "drag" and "tap" is reported
        // as 'tap' and 'drag'.
        for (const char* a : kActions)
            if (j.contains(a)) {
                if (!action.empty()) {
                    ctx_.Error("a step does one thing: both '" + action + "' and '" + a + "'");
                    return;
                }
                action = a;
            }
        if (action.empty()) {
            ctx_.Error("a step needs one of tap, swipe, hold, drag, call, wait, repeat");
            return;
        }
        // Handled before an AutoplayStep is made, because a repeat has no kind of its own: it
        // leaves only the copies of its body in out.
        if (action == "repeat") {
            Repeat(j, out);
            return;
        }
        AutoplayStep s;
        // Taken before any scope for the action's key is opened, so it names the step itself, such
        // as "/steps/3", and not "/steps/3/tap".
        s.where = ctx_.Path();
        // Compared again at the end, so that only errors of this step keep it out of the list, not
        // those of earlier steps.
        const size_t errorsBefore = ctx_.errorCount();
        std::vector<std::string> allowed;
        if (action == "tap") {
            s.kind = Kind::Tap;
            PathScope at(ctx_, "tap");
            s.points.emplace_back();
            Point(j["tap"], s.points.back());
            allowed = {"tap"};
        } else if (action == "hold") {
            s.kind = Kind::Hold;
            {
                PathScope at(ctx_, "hold");
                s.points.emplace_back();
                Point(j["hold"], s.points.back());
            }
            Duration(j, s, true);
            allowed = {"hold", "seconds"};
        } else if (action == "swipe") {
            s.kind = Kind::Swipe;
            Swipe(j["swipe"], s);
            Duration(j, s, false);
            allowed = {"swipe", "seconds"};
        } else if (action == "drag") {
            s.kind = Kind::Drag;
            PathScope at(ctx_, "drag");
            const Json& path = j["drag"];
            if (!path.is_array() || path.size() < 2) {
                ctx_.Expected("a path of two or more points", path);
            } else {
                for (size_t i = 0; i < path.size(); ++i) {
                    PathScope item(ctx_, i);
                    // The point is added before it is read, so Point() fills it in place. A bad
                    // point stays in the list, but its error keeps the whole step from being
                    // stored.
                    s.points.emplace_back();
                    Point(path[i], s.points.back());
                }
            }
            allowed = {"drag", "seconds"};
        } else if (action == "call") {
            Call(j, s);
            allowed = {"call", "target", "component", "asset", "arg"};
        } else {
            Wait(j, s);
            allowed = {"wait"};
            // Depends on Wait() having set the kind just above. Waits on frames or seconds end by
            // themselves, so for them "timeout" falls through to the unknown-key message.
            if (s.kind == Kind::WaitState || s.kind == Kind::WaitChannel) {
                allowed.push_back("timeout");
                if (j.contains("timeout")) {
                    PathScope at(ctx_, "timeout");
                    Seconds(j["timeout"], s.timeout, 1e-9);
                }
            }
        }
        // Drag reads its duration here and not in its branch, because the "drag" scope lasts to
        // the end of that branch and would put a false "drag" into the path of a bad "seconds".
        if (action == "drag") Duration(j, s, false);
        for (const auto& [key, v] : j.items())
            if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
                PathScope at(ctx_, key);
                std::string list;
                for (const auto& a : allowed) list += (list.empty() ? "" : ", ") + a;
                ctx_.Error("unknown key '" + key + "' of a " + action + " step (expected " + list + ")");
            }
        if (ctx_.errorCount() == errorsBefore) out.push_back(std::move(s));
    }

    // Pointer steps last `seconds` (a default that feels like a finger).
    void Duration(const Json& j, AutoplayStep& s, bool hold) {
        // The default is set first and Seconds() writes only on success, so a hold without
        // "seconds" lasts 0.5 and a swipe or drag 0.2.
        s.seconds = hold ? 0.5 : 0.2;
        if (!j.contains("seconds")) return;
        PathScope at(ctx_, "seconds");
        Seconds(j["seconds"], s.seconds, 0);
    }

    void Swipe(const Json& j, AutoplayStep& s) {
        PathScope at(ctx_, "swipe");
        // "from" is required, along with exactly one of "to" and "by": the equality rejects both
        // together as well as neither.
        if (!j.is_object() || !j.contains("from") || (j.contains("to") == j.contains("by"))) {
            ctx_.Expected("{\"from\": point, \"to\": point} or {\"from\": point, \"by\": [dx, dy]}", j);
            return;
        }
        // nlohmann::json keeps object keys sorted by default, so "from" is visited before "to"
        // however the file orders them. That makes points[0] the start and points[1] the end; an
        // object type that kept the file's order could swap them.
        for (const auto& [key, v] : j.items()) {
            PathScope k(ctx_, key);
            if (key == "from" || key == "to") {
                s.points.emplace_back();
                Point(v, s.points.back());
            } else if (key == "by") {
                float f[2] = {0, 0};
                if (Reading::Floats(v, ctx_, "xy", 2, f)) s.by = Vector3(f[0], f[1], 0);
                // With "by" the swipe has a single point and this flag tells that the end is an
                // offset: from [540, 600] by [300, 0] means an end at [840, 600].
                s.relative = true;
            } else {
                ctx_.Error("unknown key '" + key + "' of a swipe (expected from, to, by)");
            }
        }
    }

    void Call(const Json& j, AutoplayStep& s) {
        s.kind = Kind::Call;
        {
            PathScope at(ctx_, "call");
            if (Reading::String(j["call"], ctx_, s.operation) && s.operation.empty())
                ctx_.Error("expected an operation name, got an empty string");
        }
        const bool onObject = j.contains("target"), onAsset = j.contains("asset");
        // True when both or neither are given. Returning here skips the remaining checks of the
        // call, which would have no clear receiver to talk about.
        if (onObject == onAsset) {
            ctx_.Error("a call names either \"target\" (an object id, with \"component\") or \"asset\"");
            return;
        }
        if (onAsset) {
            PathScope at(ctx_, "asset");
            Reading::String(j["asset"], ctx_, s.asset);
        } else {
            PathScope at(ctx_, "target");
            Reading::String(j["target"], ctx_, s.target);
        }
        if (j.contains("component")) {
            PathScope at(ctx_, "component");
            Reading::String(j["component"], ctx_, s.component);
        }
        if (j.contains("arg")) {
            s.arg = j["arg"];
            // An explicit null is refused too, since a null arg in the step already stands for "no
            // argument".
            if (!(s.arg.is_boolean() || s.arg.is_number() || s.arg.is_string())) {
                PathScope at(ctx_, "arg");
                ctx_.Expected("true, false, a number or a string", s.arg);
            }
        }
        // Without a registry or a component name there is nothing to look up, so the call is
        // judged by its shape alone.
        if (!registry_ || s.component.empty()) return;
        PathScope at(ctx_, "component");
        const TypeInfo* type = registry_->Find(s.component);
        if (!type || type->category() != TypeCategory::Component) {
            ctx_.Error("unknown component type '" + s.component + "'" +
                       DidYouMean(s.component, TypeNamesOf(*registry_, TypeCategory::Component)));
            return;
        }
        // Looks up the name only; the type of "arg" is not compared with the operation's
        // parameters here. The message lists the signatures so that the writer can see what the
        // component offers.
        if (type->FindOperations(s.operation).empty()) {
            std::string ops;
            for (const OperationInfo* op : type->Operations()) ops += (ops.empty() ? "" : ", ") + op->Signature(*registry_);
            ctx_.Error("unknown operation '" + s.operation + "' of " + type->name() + " (operations: " + ops + ")" +
                       DidYouMean(s.operation, OperationNames(*type)));
        }
    }

    // Sets the kind that Step() reads afterwards to decide whether "timeout" is allowed, so it has
    // to run before the list of allowed keys is completed.
    void Wait(const Json& j, AutoplayStep& s) {
        PathScope at(ctx_, "wait");
        const Json& w = j["wait"];
        if (!w.is_object() || w.size() != 1) {
            ctx_.Expected("{\"frames\": N}, {\"seconds\": s}, {\"state\": \"WIN\"} or {\"channel\": \"name\"}", w);
            return;
        }
        const std::string& key = w.begin().key();
        const Json& v = w.begin().value();
        {
            PathScope k(ctx_, key);
            if (key == "frames") {
                s.kind = Kind::WaitFrames;
                // Zero frames is a valid wait, whereas the end rule in End() starts at 1.
                Count(v, s.frames, 0, 1u << 30);
            } else if (key == "seconds") {
                s.kind = Kind::WaitSeconds;
                Seconds(v, s.seconds, 0);
            } else if (key == "state") {
                s.kind = Kind::WaitState;
                States(v, s.states);
            } else if (key == "channel") {
                s.kind = Kind::WaitChannel;
                if (Reading::String(v, ctx_, s.channel) && s.channel.empty())
                    ctx_.Error("expected a channel's asset name, got an empty string");
            } else {
                ctx_.Error("unknown wait '" + key + "' (expected frames, seconds, state, channel)");
            }
        }
    }

    // Reads the body once and then copies it, so the steps of all rounds carry the same path in
    // where, and an error in the body is reported once rather than once per round. Nested repeats
    // expand from the inside out: 3 rounds around a repeat of 2 rounds of one tap give a body of 2
    // and 6 steps in all.
    void Repeat(const Json& j, std::vector<AutoplayStep>& out) {
        int times = 0;
        {
            PathScope at(ctx_, "repeat");
            // This limit on the rounds is separate from kMaxSteps and does not follow it when that
            // changes.
            if (!Count(j["repeat"], times, 1, 100000)) return;
        }
        if (!j.contains("steps")) {
            ctx_.Error("a repeat needs \"steps\"");
            return;
        }
        std::vector<AutoplayStep> body;
        {
            PathScope at(ctx_, "steps");
            Steps(j["steps"], body);
        }
        for (const auto& [key, v] : j.items())
            if (key != "repeat" && key != "steps") {
                PathScope at(ctx_, key);
                ctx_.Error("unknown key '" + key + "' of a repeat (expected repeat, steps)");
            }
        // Checked before anything is copied, counting what out already holds: a body of 2 steps, 3
        // rounds and 4 earlier steps make 2 * 3 + 4 = 10.
        if (body.size() * static_cast<size_t>(times) + out.size() > kMaxSteps) {
            ctx_.Error("the repeat makes more than " + std::to_string(kMaxSteps) + " steps");
            return;
        }
        for (int i = 0; i < times; ++i) out.insert(out.end(), body.begin(), body.end());
    }

    ReadContext& ctx_;
    const TypeRegistry* registry_;
};

}  // namespace

// The is_object() and contains() tests come first because operator[] on a const json needs an
// object that has the key.
bool AutoplayScript::IsScript(const Json& doc) {
    return doc.is_object() && doc.contains("kind") && doc["kind"] == "autoplay";
}

// Appends to errors without clearing it and leaves out untouched on failure. "steps", "end" and
// "on" may be missing: the defaults then stand, with empty lists and an end of kind None.
bool AutoplayScript::FromJson(const Json& doc, const std::string& file, AutoplayScript& out,
                              std::vector<std::string>& errors, const TypeRegistry* registry) {
    // The context needs some registry and gets the global one when none is passed, but the reader
    // still receives the null pointer, so calls are not looked up in that case.
    ReadContext ctx(registry ? *registry : TypeRegistry::Global());
    Reader reader(ctx, registry);
    AutoplayScript script;
    script.file = file;
    if (!doc.is_object()) {
        ctx.Expected("an autoplay script: {\"kind\": \"autoplay\", \"steps\": [...], \"end\": {...}}", doc);
    } else {
        if (!IsScript(doc)) {
            PathScope at(ctx, "kind");
            ctx.Error("expected \"kind\": \"autoplay\"");
        }
        for (const auto& [key, v] : doc.items()) {
            PathScope at(ctx, key);
            // The value was already checked through IsScript() above; the key is skipped here only
            // to keep it from being reported as unknown.
            if (key == "kind") continue;
            if (key == "steps") reader.Steps(v, script.steps);
            else if (key == "end") reader.End(v, script.end);
            else if (key == "on") reader.Reactions(v, script.on);
            else if (key == "startLevels") Reading::Bool(v, ctx, script.startLevels);
            else ctx.Error("unknown key '" + key + "' of an autoplay script (expected kind, steps, on, end, startLevels)");
        }
    }
    for (const auto& e : ctx.errors()) errors.push_back(FileError(file, e.path, e.message));
    if (ctx.failed()) return false;
    // The script is built in a local and moved out only at this point, so a caller never sees a
    // partly read one.
    out = std::move(script);
    return true;
}

bool AutoplayScript::LoadFile(const std::filesystem::path& path, AutoplayScript& out, std::vector<std::string>& errors,
                              const TypeRegistry* registry) {
    // generic_string() writes forward slashes on every platform, so messages and script.file look
    // the same everywhere.
    const std::string display = path.generic_string();
    auto doc = ReadJsonFile(path, display, errors);
    // The test of doc has to come first: it is empty when the file could not be read or parsed,
    // and must not be dereferenced then.
    return doc && FromJson(*doc, display, out, errors, registry);
}

// Durations go through std::to_string, which prints six decimals: a wait of 0.25 reads "wait for
// 0.250000 s". Several states are joined with "or", as in "wait for state READY or WIN".
std::string Describe(const AutoplayStep& s) {
    const auto list = [](const std::vector<std::string>& v) {
        std::string out;
        for (const auto& x : v) out += (out.empty() ? "" : " or ") + x;
        return out;
    };
    switch (s.kind) {
        case Kind::Tap: return "tap";
        case Kind::Swipe: return "swipe";
        case Kind::Hold: return "hold";
        case Kind::Drag: return "drag";
        case Kind::Call:
            // A named asset takes precedence over the target. Operation Buy on component
            // Orvane::Upgrade of object shop reads "call shop/Orvane::Upgrade.Buy", and without a
            // component "call shop.Buy".
            return "call " + (s.asset.empty() ? s.target + (s.component.empty() ? "" : "/" + s.component) : s.asset) +
                   "." + s.operation;
        case Kind::WaitFrames: return "wait for " + std::to_string(s.frames) + " frames";
        case Kind::WaitSeconds: return "wait for " + std::to_string(s.seconds) + " s";
        case Kind::WaitState: return "wait for state " + list(s.states);
        case Kind::WaitChannel: return "wait for channel " + s.channel;
    }
    // Reached only by a value outside the enumerators. The switch has no default, which lets
    // compilers warn when a new Kind is not handled.
    return "step";
}

}  // namespace Engine
