#pragma once
// Where games are found. A game is any folder holding a project.json under
// one of the games folders, searched in this order:
//   1. $STROVA_GAMES (folders separated by ':'),
//   2. games/ in the working folder,
//   3. share/strova/games beside the installed program (<prefix>/bin/strova).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace StrovaCli {

std::vector<std::filesystem::path> GameFolders();
// Names of every game found, sorted, each once (the first folder wins).
std::vector<std::string> ListGames();
// GAME is a game's name, or a path (it holds a '/' or ends in ".json") to a
// project file or to the folder holding one. Empty, with `error` set (naming
// what exists), when nothing matches.
std::filesystem::path FindProjectFile(const std::string& game, std::string& error);
// A game's folder-relative file by game name ("demo/project.json"), for
// tools and tests; empty when the game is not found.
std::filesystem::path GameFile(const std::string& relative);

// The application id `strova play GAME` keeps a game's stores under; the
// runner's when `game` is empty (what `./run play` plays). None, with `error`
// set, when the game is not found (`badName`: a name the user gave) or its
// project cannot be read.
std::optional<std::string> GameApplicationId(const std::string& game, std::string& error, bool& badName);

}  // namespace StrovaCli
