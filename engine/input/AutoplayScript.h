#pragma once
// An input script ("autoplay"): what a player does, step after step, and
// when the run is over. docs/file-formats.md describes the file:
//
//   {"kind": "autoplay",
//    "steps": [{"wait": {"state": "READY"}, "timeout": 5},
//              {"tap": {"object": "play"}},
//              {"swipe": {"from": [540, 600], "by": [300, 0]}, "seconds": 0.25},
//              {"call": "Buy", "target": "shop", "component": "Orvane::Upgrade", "arg": 2}],
//    "on": [{"channel": "SwitchLeft", "steps": [{"swipe": {"from": [540, 768], "by": [-360, 0]}}]}],
//    "end": {"stat": "sold", "reaches": 3}}
//
// Pointer steps (tap, swipe, hold, drag) become pointer samples that take the
// same path as a finger; calls run a registered operation; waits hold the
// script until frames or seconds passed, a game state holds or a channel was
// raised. Steps run one after the other; times are unscaled seconds.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Vector3.h"

namespace Engine {

class TypeRegistry;

struct AutoplayPoint {
    enum class Space { Screen, World, Object };
    Space space = Space::Screen;
    Vector3 value;       // pixels (x, y) or world units
    std::string object;  // a scene file's object id
};

struct AutoplayStep {
    enum class Kind { Tap, Swipe, Hold, Drag, Call, WaitFrames, WaitSeconds, WaitState, WaitChannel };
    Kind kind = Kind::Tap;
    std::vector<AutoplayPoint> points;  // tap/hold: 1, swipe: 2, drag: 2 or more
    Vector3 by;                         // swipe: offset from the start when it has one point
    bool relative = false;
    double seconds = 0;                 // pointer steps: duration; WaitSeconds: how long
    int frames = 0;                     // WaitFrames
    std::vector<std::string> states;    // WaitState: any of them
    std::string channel;                // WaitChannel: a channel asset's name
    double timeout = -1;                // waits on state or channel; < 0: none
    // Call: a registered operation on a component of an object, or on an asset.
    std::string target, component, asset, operation;
    nlohmann::json arg;                 // null: no argument
    std::string where;                  // "/steps/3", for messages
};

struct AutoplayEnd {
    enum class Kind { None, State, Frames, Stat };
    Kind kind = Kind::None;
    std::vector<std::string> states;
    int frames = 0;
    std::string stat;
    double reaches = 0;
};

// Steps played whenever a channel is raised or the game enters a state, in
// between the main steps (the finger reacting to what the game shows).
struct AutoplayReaction {
    std::string channel;              // or
    std::vector<std::string> states;  // entered
    std::vector<AutoplayStep> steps;
};

struct AutoplayScript {
    std::vector<AutoplayStep> steps;
    std::vector<AutoplayReaction> on;
    AutoplayEnd end;
    // In a game with levels, the player presses play whenever a level is
    // ready, as runs without a script do.
    bool startLevels = false;
    std::string file;  // as given, for messages

    // Checks the document (and, with a registry, that every call names a
    // registered component type and operation). Errors are "file: /path: what".
    static bool FromJson(const nlohmann::json& doc, const std::string& file, AutoplayScript& out,
                         std::vector<std::string>& errors, const TypeRegistry* registry = nullptr);
    static bool LoadFile(const std::filesystem::path& path, AutoplayScript& out, std::vector<std::string>& errors,
                         const TypeRegistry* registry = nullptr);
    // Whether a parsed document says it is one ("kind": "autoplay").
    static bool IsScript(const nlohmann::json& doc);
};

// "tap", "wait for state WIN", "call Shop/Buy" ...
std::string Describe(const AutoplayStep& step);

}  // namespace Engine
