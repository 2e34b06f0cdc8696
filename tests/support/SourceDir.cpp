#include "tests/support/SourceDir.h"

#include <cstdlib>

namespace StrovaTest {

std::filesystem::path SourceDir() {
    if (const char* dir = std::getenv("STROVA_SOURCE_DIR"); dir && *dir) return dir;
    return STROVA_TEST_SOURCE_DIR;
}

}  // namespace StrovaTest

namespace {
// Programs under test find games through STROVA_GAMES (the binary does not
// know the source tree); every test program sees this tree's games/.
const bool kGamesSet = [] {
    ::setenv("STROVA_GAMES", (StrovaTest::SourceDir() / "games").c_str(), 0);
    return true;
}();
}  // namespace
