// The strova command: play, prefs, validate, types, record, replay.
#include <cstdio>
#include <cstring>
#include <string>

#include "apps/strova/Commands.h"

namespace {
void Usage(std::FILE* out) {
    std::fputs(
        "Usage: strova COMMAND [ARGS...]\n"
        "  play [GAME] [OPTIONS]   play a game headless (strova play --help)\n"
        "  prefs ...               inspect or edit a preferences store (strova prefs --help)\n"
        "  validate PATH...        check project, scene, template and asset files (strova validate --help)\n"
        "  types [--json]          list the registered types, fields and operations (strova types --help)\n"
        "  outbox [--app ID] list | ack N   read and acknowledge a game's event outbox (strova outbox --help)\n",
        out);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        Usage(stderr);
        return 2;
    }
    const std::string command = argv[1];
    StrovaCli::Args args(argv + 2, argv + argc);
    if (command == "play") return StrovaCli::RunPlay(args);
    if (command == "prefs") return StrovaCli::RunPrefs(args);
    if (command == "validate") return StrovaCli::RunValidate(args);
    if (command == "types") return StrovaCli::RunTypes(args);
    if (command == "outbox") return StrovaCli::RunOutbox(args);
    if (command == "--help" || command == "-h" || command == "help") {
        Usage(stdout);
        return 0;
    }
    std::fprintf(stderr, "strova: unknown command '%s'\n", command.c_str());
    Usage(stderr);
    return 2;
}
