/*
 * Turns game names, paths and game-relative files into locations on disk. GameFolders builds the
 * ordered list of roots, and the lookups walk a new list on each call, so a changed environment or
 * working folder takes effect at once. GameApplicationId also opens the project it finds, and
 * GamesPath replaces a failed lookup with a default path.
 */
#include "apps/strova/Games.h"

#include "apps/strova/Commands.h"
#include "engine/io/Project.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <system_error>

namespace StrovaCli {

namespace fs = std::filesystem;

namespace {
// Relies on the /proc/self/exe link. When it cannot be read the result is empty, and GameFolders
// then leaves out the installed location.
fs::path ProgramFolder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path();
}

bool IsGame(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / "project.json", ec);
}
}  // namespace

std::vector<fs::path> GameFolders() {
    std::vector<fs::path> folders;
    if (const char* env = std::getenv("STROVA_GAMES"); env && *env) {
        std::string list = env;
        size_t start = 0;
        // Past the last colon find gives npos, which min cuts to the list's length; start then
        // passes the length and the loop ends. Empty pieces are skipped, so "/a::/b" gives "/a"
        // and "/b".
        while (start <= list.size()) {
            const size_t end = std::min(list.find(':', start), list.size());
            if (end > start) folders.emplace_back(list.substr(start, end - start));
            start = end + 1;
        }
    }
    folders.emplace_back("games");
    // For /opt/bin/strova this adds /opt/share/strova/games.
    if (const fs::path bin = ProgramFolder(); !bin.empty()) folders.push_back(bin.parent_path() / "share/strova/games");
    return folders;
}

std::vector<std::string> ListGames() {
    std::set<std::string> names;
    for (const fs::path& root : GameFolders()) {
        std::error_code ec;
        for (auto it = fs::directory_iterator(root, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
            if (IsGame(it->path())) names.insert(it->path().filename().string());
    }
    return {names.begin(), names.end()};
}

fs::path FindProjectFile(const std::string& game, std::string& error) {
    std::error_code ec;
    // A plain name such as "demo" is looked up under the games folders alone; "./demo" selects the
    // folder of that name in the working folder.
    if (game.find('/') != std::string::npos || game.ends_with(".json")) {
        const fs::path p(game);
        if (fs::is_directory(p, ec)) {
            if (IsGame(p)) return p / "project.json";
            error = "no project.json in '" + game + "'";
            return {};
        }
        if (fs::is_regular_file(p, ec)) return p;
        error = "no project file '" + game + "'";
        return {};
    }
    // The first hit returns, so a game in an earlier root hides one of the same name in a later
    // root.
    for (const fs::path& root : GameFolders())
        if (IsGame(root / game)) return root / game / "project.json";
    const std::vector<std::string> names = ListGames();
    error = "unknown game '" + game + "' (";
    if (names.empty()) {
        error += "no games found; set STROVA_GAMES to the folder that holds them";
    } else {
        error += "available: ";
        for (size_t i = 0; i < names.size(); ++i) error += (i ? ", " : "") + names[i];
    }
    error += ")";
    return {};
}

fs::path GameFile(const std::string& relative) {
    for (const fs::path& root : GameFolders()) {
        std::error_code ec;
        if (fs::exists(root / relative, ec)) return root / relative;
    }
    return {};
}

// RunOutbox uses badName to choose its exit code: 2 for a name the user got wrong, 1 for other
// failures.
std::optional<std::string> GameApplicationId(const std::string& game, std::string& error, bool& badName) {
    badName = false;
    const fs::path project = FindProjectFile(game.empty() ? "runner" : game, error);
    if (project.empty()) {
        badName = !game.empty();
        if (game.empty()) error += "; name the game or pass --app ID";
        return std::nullopt;
    }
    std::vector<std::string> errors;
    auto opened = Engine::Project::Open(project, errors);
    if (!opened) {
        error = errors.empty() ? "cannot read " + project.string() : errors.front();
        return std::nullopt;
    }
    return opened->settings().applicationId;
}

const char* Version() { return STROVA_VERSION; }

std::string GamesPath(const std::string& relative) {
    const fs::path found = GameFile(relative);
    return found.empty() ? (fs::path("games") / relative).string() : found.string();
}

}  // namespace StrovaCli
