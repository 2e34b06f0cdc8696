#pragma once
// The argument parser every subcommand uses (CLI11), with one convention for
// exit codes: 0 done, 1 failed, 2 bad usage; --help prints and exits 0.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace StrovaCli {

inline constexpr int kUsage = 2;

// Parses args (in order, without the subcommand's name). Returns an exit
// code when the command should stop now (help, or a usage error already
// printed as "<prefix>: <what>"), nothing when it should run.
inline std::optional<int> ParseArgs(CLI::App& app, const std::vector<std::string>& args,
                                    const std::string& prefix = {}) {
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << app.version() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << (prefix.empty() ? app.get_name() + ": " : prefix) << e.what()
                  << "\nRun with --help for the options.\n";
        return kUsage;
    }
    return std::nullopt;
}

}  // namespace StrovaCli
