#pragma once
// Run-wide named values: what a run reports in its outcome line and JSON
// summary, and what autoplay end rules wait for. Game code and the RunStat
// component write them; the play loop reads them. A name is a number and a
// text at once (most use one of the two). Main thread only; after a name was
// first used, Set/Add/Get allocate nothing (SetText only when the text grows).
//
//   Engine::RunStats::Add("cuts", 1);
//   Engine::RunStats::SetText("outcome", "GRIDLOCK");
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace Engine {

class RunStats {
public:
    struct Entry {
        std::string name;
        double value = 0;
        std::string text;
        bool hasValue = false;
        bool hasText = false;
    };

    static void Set(std::string_view name, double v);
    static void Add(std::string_view name, double d);
    static void SetText(std::string_view name, std::string_view text);
    static double Get(std::string_view name, double fallback = 0);
    // Empty when never set.
    static std::string_view GetText(std::string_view name);
    static bool Has(std::string_view name);
    // In order of first use; entries with neither flag set were reset.
    static const std::vector<Entry>& All();
    // Forgets every value (the start of a run).
    static void Reset();
};

// Lets a data-only game publish a value through bindings:
// {"target": "stats", "component": "Engine::RunStat", "call": "Increment"}.
class RunStat : public Component {
public:
    std::string _name;

    void Add(int d) { RunStats::Add(_name, d); }
    void Add(float d) { RunStats::Add(_name, d); }
    void Set(int v) { RunStats::Set(_name, v); }
    void Set(float v) { RunStats::Set(_name, v); }
    void SetText(std::string text) { RunStats::SetText(_name, text); }
    void Increment() { RunStats::Add(_name, 1); }
};

}  // namespace Engine
