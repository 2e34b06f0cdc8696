// The strova command: play, prefs, validate, types. Each subcommand parses
// its own options; all exit 0 when done, 1 on failure, 2 on bad usage.
#include <cstdio>
#include <string>

#include "apps/strova/Commands.h"

namespace {
// The caller picks the stream: stdout when help was asked for, stderr when the command line was
// wrong.
void Usage(std::FILE* out) {
    std::fputs(
        "Usage: strova COMMAND [ARGS...]\n"
        "  play [GAME | PROJECT] [OPTIONS]  play a game (strova play --help)\n"
        "  prefs [GAME] COMMAND ...          inspect or reset a game's preferences store (strova prefs --help)\n"
        "  validate PATH...                  check project, scene, template, asset and input-script files\n"
        "  types [NAME|PATTERN] [--json]     list the registered types, fields and operations\n"
        "  outbox [GAME] list | ack N        read and acknowledge a game's event outbox (strova outbox --help)\n"
        "  schema [--out DIR]                JSON Schemas of the file formats, for editors\n"
        "  --version                         print the version\n",
        out);
}
}  // namespace

// Looks only at the first argument and passes the rest on; the status of the subcommand becomes
// that of the program.
int main(int argc, char** argv) {
    if (argc < 2) {
        Usage(stderr);
        return 2;
    }
    const std::string command = argv[1];
    // Leaves out the program name and the command. With "strova types" argc is 2, both ends are
    // equal and the list is empty.
    StrovaCli::Args args(argv + 2, argv + argc);
    if (command == "play") return StrovaCli::RunPlay(args, true);
    if (command == "prefs") return StrovaCli::RunPrefs(args);
    if (command == "validate") return StrovaCli::RunValidate(args);
    if (command == "types") return StrovaCli::RunTypes(args);
    if (command == "outbox") return StrovaCli::RunOutbox(args);
    if (command == "schema") return StrovaCli::RunSchema(args);
    // Asking for help is a success and gives 0, while running without a command prints the same
    // text and gives 2.
    if (command == "--help" || command == "-h" || command == "help") {
        Usage(stdout);
        return 0;
    }
    if (command == "--version" || command == "-V") {
        std::printf("strova %s\n", StrovaCli::Version());
        return 0;
    }
    // Reached only when no name matched, so a new command needs its test above this line.
    std::fprintf(stderr, "strova: unknown command '%s'\n", command.c_str());
    Usage(stderr);
    return 2;
}
