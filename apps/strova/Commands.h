#pragma once
// Subcommands of the strova command. Each takes the arguments after its own
// name and returns the process exit code.
#include <string>
#include <vector>

namespace StrovaCli {

using Args = std::vector<std::string>;

int RunPlay(const Args& args);
int RunPrefs(const Args& args);
int RunValidate(const Args& args);
int RunTypes(const Args& args);

}  // namespace StrovaCli
