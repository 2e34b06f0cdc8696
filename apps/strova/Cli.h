#pragma once
// The argument parser every subcommand uses (CLI11), with one convention for
// exit codes: 0 done, 1 failed, 2 bad usage; --help prints and exits 0.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace StrovaCli {

// Parses args (in order, without the subcommand's name). Returns an exit
// code when the command should stop now (help, or a usage error already
// printed), nothing when it should run.
inline std::optional<int> ParseArgs(CLI::App& app, const std::vector<std::string>& args) {
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        return 0;
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "%s: %s\nRun with --help for the options.\n", app.get_name().c_str(), e.what());
        return 2;
    }
    return std::nullopt;
}

}  // namespace StrovaCli
