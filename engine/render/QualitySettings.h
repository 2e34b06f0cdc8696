#pragma once
// Named rendering quality levels, lowest first, and the current one. A run
// starts at the highest level; the names may be replaced by the project.
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class QualitySettings {
public:
    static const std::vector<std::string>& names();
    // At least one name; the current level is clamped to the new range.
    static void SetNames(std::vector<std::string> names);
    static int GetQualityLevel();
    // Out-of-range levels are clamped, with a warning that names the range.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static std::string_view currentName();
};

// What the device reports about itself. Headless runs have no device, so the
// values are defaults that a run (or a test) may set.
class SystemInfo {
public:
    static constexpr int kDefaultGraphicsMemorySize = 2048;
    // Megabytes of graphics memory.
    static int graphicsMemorySize();
    static void SetGraphicsMemorySize(int megabytes);
};

}  // namespace Engine
