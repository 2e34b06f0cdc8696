#pragma once
// The source tree, for tests that read files under tests/ and games/: the
// STROVA_SOURCE_DIR environment variable (CTest sets it), else the tree the
// tests were configured from. Not __FILE__: compiler caches may make it relative.
#include <filesystem>

namespace StrovaTest {
std::filesystem::path SourceDir();
}
