#pragma once
// Subcommands of the strova command. Each takes the arguments after its own
// name and returns the process exit code.
#include <string>
#include <vector>

namespace StrovaCli {

using Args = std::vector<std::string>;

// A file under the games folders ("demo/project.json"), found as Games.h
// says; "games/<relative>" when no folder has it.
std::string GamesPath(const std::string& relative);

// "0.1.0": the project's version.
const char* Version();

// processEnds: the process exits right after (main); see PlayOptions.
int RunPlay(const Args& args, bool processEnds = false);
int RunPrefs(const Args& args);
int RunValidate(const Args& args);
int RunTypes(const Args& args);
int RunOutbox(const Args& args);
int RunSchema(const Args& args);

}  // namespace StrovaCli
