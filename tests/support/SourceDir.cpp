#include "tests/support/SourceDir.h"

#include <cstdlib>

namespace StrovaTest {

std::filesystem::path SourceDir() {
    if (const char* dir = std::getenv("STROVA_SOURCE_DIR"); dir && *dir) return dir;
    return STROVA_TEST_SOURCE_DIR;
}

}  // namespace StrovaTest
