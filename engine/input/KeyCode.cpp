/*
 * Builds the key name table from the shared key list and searches it linearly in both directions.
 * The table is constant static data, so returned names and entry pointers stay valid for the whole
 * run.
 */
#include "engine/input/KeyCode.h"


namespace Engine {

namespace {

constexpr KeyCodeEntry kEntries[] = {
#define STROVA_KEY_ENTRY(name, number) {#name, KeyCode::name},
    STROVA_KEY_CODES(STROVA_KEY_ENTRY)
#undef STROVA_KEY_ENTRY
};

constexpr int kEntryCount = static_cast<int>(sizeof(kEntries) / sizeof(kEntries[0]));

}  // namespace

std::string_view KeyCodeName(KeyCode key) {
    for (const auto& e : kEntries)
        if (e.key == key) return e.name;
    return {};
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    for (const auto& e : kEntries)
        if (e.name == name) return e.key;
    return std::nullopt;
}

const KeyCodeEntry* KeyCodeEntries(int& count) {
    count = kEntryCount;
    return kEntries;
}

}  // namespace Engine
