// strova outbox: read and acknowledge a game's local analytics or social
// outbox, the way a deliverer would.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

#include "apps/strova/Cli.h"
#include "apps/strova/Commands.h"
#include "apps/strova/Games.h"
#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "engine/sdk/Outbox.h"
#include "engine/sdk/Sdk.h"

namespace StrovaCli {

namespace {

const char* const kOutboxHelp =
    "strova outbox [GAME | --app ID | --outbox PATH] [--social] COMMAND\n"
    "\n"
    "Read and acknowledge the events a game keeps for delivery: the outbox of GAME (its\n"
    "application id, from its project.json; default: runner) sits beside its preferences file.\n"
    "\n"
    "Commands:\n"
    "  list        print every waiting event, oldest first, one per line:\n"
    "              SEQUENCE TIME_MS KIND ID PAYLOAD\n"
    "  ack N       remove every event with sequence N or lower (they were delivered)\n"
    "\n"
    "An outbox keeps at most 10000 events, none older than 30 days; the game drops the\n"
    "oldest beyond that and logs it. Exit status: 0 done, 1 the outbox could not be read or\n"
    "written, 2 bad usage.";

// Serves as the predicate for SplitAtCommand and is asked again in RunOutbox, because the split
// can also land on another word: "demo foo" splits at "foo", which is then reported as unknown.
bool IsCommand(const std::string& word) { return word == "list" || word == "ack"; }

int Fail(const std::string& message) {
    std::cerr << "strova outbox: error: " << message << "\n";
    return 1;
}

int UsageError(const std::string& message) {
    std::cerr << "strova outbox: error: " << message << "\nRun strova outbox --help for the commands.\n";
    return kUsage;
}

// Accepts decimal text that strtoll consumes to its end: "12" gives 12, while "", "-3", "12x" and
// a number beyond the 64-bit range give nothing.
std::optional<int64_t> ParseSequence(const std::string& text) {
    if (text.empty() || text[0] == '-') return std::nullopt;
    // An overflow shows only in errno, and a successful call leaves errno as it was, so it has to
    // be cleared first.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return std::nullopt;
    return value;
}

}  // namespace

// Works in three stages: split and check the words, settle the path, then open the outbox and
// carry out the command. Bad usage returns before the outbox is opened.
int RunOutbox(const Args& args) {
    // Naming the options that take a value keeps that value from being read as the command: "--app
    // list ack 5" splits into the options "--app list" and the words "ack 5".
    const CommandLine line = SplitAtCommand(args, {"--app", "--outbox"}, IsCommand);
    std::string outboxFile, appId, game;
    bool social = false;
    CLI::App app(kOutboxHelp, "strova outbox");
    auto* gameOpt = app.add_option("game", game, "the game whose outbox to use (default: runner)");
    auto* outboxOpt = app.add_option("--outbox", outboxFile, "PATH: the outbox file to use");
    auto* appOpt = app.add_option("--app", appId, "ID: the outbox of application ID");
    auto* socialOpt = app.add_flag("--social", social, "the social outbox instead of the analytics one");
    // A given file leaves nothing for the game, the id or --social to choose. --social does
    // combine with --app or a game, where it picks between two files in one folder.
    outboxOpt->excludes(appOpt)->excludes(gameOpt)->excludes(socialOpt);
    appOpt->excludes(gameOpt);
    if (auto code = ParseArgs(app, line.options, "strova outbox: error: ")) return *code;
    const std::vector<std::string>& words = line.words;
    if (words.empty()) return UsageError("missing command");
    const std::string& command = words[0];
    if (!IsCommand(command)) return UsageError("unknown command '" + command + "'");
    if (words.size() != (command == "ack" ? 2u : 1u))
        return UsageError(command == "ack" ? "'ack' takes the sequence number to acknowledge up to"
                                           : "'list' takes no arguments");
    std::optional<int64_t> upTo;
    // The assignment happens inside the condition, so past this point upTo holds a value whenever
    // the command is ack. The *upTo further down depends on that.
    if (command == "ack" && !(upTo = ParseSequence(words[1])))
        return UsageError("'" + words[1] + "' is not a sequence number");
    std::optional<std::string> outboxPath;
    if (outboxOpt->count()) outboxPath = outboxFile;
    // With neither --outbox nor --app the id comes from the game's project, and an empty game
    // stands for the runner.
    if (!outboxPath && appOpt->count() == 0) {
        std::string error;
        bool badName = false;
        const auto id = GameApplicationId(game, error, badName);
        if (!id) return badName ? UsageError(error) : Fail(error);
        appId = *id;
    }

    std::string path;
    if (outboxPath) {
        path = *outboxPath;
    } else {
        // The id goes into DataFolder to form a path, so its characters are checked first.
        if (!Engine::PreferencesStore::IsValidApplicationId(appId))
            return UsageError("'" + appId + "' is not a valid application id (letters, digits, '.', '_' and '-')");
        const std::string folder = Engine::Sdk::DataFolder(appId);
        if (folder.empty()) return Fail("no home folder is known (HOME is unset); pass --outbox PATH");
        path = (std::filesystem::path(folder) /
                (social ? Engine::Sdk::kSocialOutboxFile : Engine::Sdk::kAnalyticsOutboxFile))
                   .string();
    }
    std::error_code ec;
    // With the error_code form a failed lookup also counts as no file, and the command ends with a
    // message instead of an exception.
    if (!std::filesystem::exists(path, ec)) return Fail("no outbox file at '" + path + "'");

    std::string error;
    std::unique_ptr<Engine::Outbox> box;
    {
        // The outbox logs its own refusal; print it once, as this command's error.
        Engine::LogCapture quiet;
        box = Engine::Outbox::OpenFileToDeliver(path, &error);
    }
    if (!box) return Fail(error);
    if (command == "list") {
        for (const Engine::OutboxEvent& e : box->ReadAll())
            std::cout << e.sequence << ' ' << e.timeMs << ' ' << e.kind << ' ' << e.id << ' ' << e.payload << "\n";
        return 0;
    }
    // The number removed is worked out from the counts on both sides of the call: 5 before and 2
    // after prints 3 acknowledged, 2 waiting.
    const size_t before = box->Count();
    const Engine::OutboxResult r = box->Acknowledge(*upTo);
    if (!r) return Fail(r.error);
    std::cout << "acknowledged " << before - box->Count() << " event(s); " << box->Count() << " waiting\n";
    return 0;
}

}  // namespace StrovaCli
