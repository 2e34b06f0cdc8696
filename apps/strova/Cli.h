#pragma once
// The argument parser every subcommand uses (CLI11), with one convention for
// exit codes: 0 done, 1 failed, 2 bad usage; --help prints and exits 0.
#include <algorithm>
#include <initializer_list>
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

// Commands that take their data after a command word (prefs, outbox): the
// options and the game come first and go to the parser; from the command
// word on, everything is data, dashes and all ("set-string motto --bold").
// `valued` lists the options that take a value.
struct CommandLine {
    std::vector<std::string> options, words;
};
template <class IsCommand>
CommandLine SplitAtCommand(const std::vector<std::string>& args, std::initializer_list<const char*> valued,
                           IsCommand isCommand) {
    size_t split = args.size();
    bool named = false;  // a store is named already: the next word is the command
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (std::any_of(valued.begin(), valued.end(), [&](const char* v) { return a == v; })) {
            ++i;
            named = true;
        } else if (a == "--") {
            split = i + 1;
            break;
        } else if (isCommand(a) || (!a.empty() && a[0] != '-' && named)) {
            split = i;
            break;
        } else if (!a.empty() && a[0] != '-') {
            named = true;  // the game
        }
    }
    split = std::min(split, args.size());
    CommandLine line{{args.begin(), args.begin() + static_cast<long>(split)}, {args.begin() + static_cast<long>(split), args.end()}};
    if (!line.options.empty() && line.options.back() == "--") line.options.pop_back();
    return line;
}

}  // namespace StrovaCli
