/*
 * Resolves a path under games/ in the working folder first, then under STROVA_SOURCE_DIR when that
 * is defined, else returns the working-folder form.
 */
#include <filesystem>

#include "apps/strova/Commands.h"

namespace StrovaCli {

std::string GamesPath(const std::string& relative) {
    namespace fs = std::filesystem;
    const fs::path here = fs::path("games") / relative;
    if (fs::exists(here)) return here.string();
#ifdef STROVA_SOURCE_DIR
    const fs::path source = fs::path(STROVA_SOURCE_DIR) / "games" / relative;
    if (fs::exists(source)) return source.string();
#endif
    return here.string();
}

}  // namespace StrovaCli
