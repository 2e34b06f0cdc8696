/*
 * Keeps one process-wide table of named entries, each with a number, a text and a flag for each.
 * Writers go through Use, which finds the name or appends an entry, while readers go through Find
 * and add nothing. Reset clears contents but keeps the entries, so the order of first use carries
 * over between runs.
 */
#include "engine/core/RunStats.h"

namespace Engine {

namespace {
// Few names per run: a linear walk beats hashing and keeps first-use order.
std::vector<RunStats::Entry>& Entries() {
    // Allocated once and not deleted, so it stays usable during static destruction.
    static auto* entries = new std::vector<RunStats::Entry>();
    return *entries;
}

RunStats::Entry* Find(std::string_view name) {
    for (auto& e : Entries())
        if (e.name == name) return &e;
    return nullptr;
}

RunStats::Entry& Use(std::string_view name) {
    if (RunStats::Entry* e = Find(name)) return *e;
    auto& entries = Entries();
    entries.push_back({});
    entries.back().name = std::string(name);
    return entries.back();
}
}  // namespace

void RunStats::Set(std::string_view name, double v) {
    Entry& e = Use(name);
    e.value = v;
    e.hasValue = true;
}

void RunStats::Add(std::string_view name, double d) {
    Entry& e = Use(name);
    // A new or reset entry holds 0, so a first Add of 3 gives 3.
    e.value += d;
    e.hasValue = true;
}

void RunStats::SetText(std::string_view name, std::string_view text) {
    Entry& e = Use(name);
    e.text.assign(text.data(), text.size());
    e.hasText = true;
}

double RunStats::Get(std::string_view name, double fallback) {
    const Entry* e = Find(name);
    return e && e->hasValue ? e->value : fallback;
}

// The view points into the entry, so a later SetText, a Reset or the first use of another name can
// invalidate it.
std::string_view RunStats::GetText(std::string_view name) {
    const Entry* e = Find(name);
    return e && e->hasText ? std::string_view(e->text) : std::string_view();
}

bool RunStats::Has(std::string_view name) {
    const Entry* e = Find(name);
    return e && (e->hasValue || e->hasText);
}

const std::vector<RunStats::Entry>& RunStats::All() { return Entries(); }

// Names stay, so a new run reuses them without allocating.
void RunStats::Reset() {
    for (auto& e : Entries()) {
        e.value = 0;
        e.text.clear();
        e.hasValue = e.hasText = false;
    }
}

}  // namespace Engine
