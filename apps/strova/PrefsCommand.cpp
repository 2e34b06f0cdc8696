// strova prefs: inspect or reset a game's preferences store.
#include "apps/strova/Cli.h"
#include "apps/strova/Commands.h"
#include "apps/strova/Games.h"
#include "engine/core/Log.h"
#include "engine/io/Preferences.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>

namespace StrovaCli {

namespace {

const char* const kPrefsHelp =
    "strova prefs [GAME | --app ID | --prefs PATH] COMMAND [ARGS...]\n"
    "\n"
    "Inspect or reset a game's preferences store: the level reached, the best score, the\n"
    "wallet and the settings. The store of GAME (the game's application id, from its\n"
    "project.json; default: runner) is $XDG_DATA_HOME/strova/<application id>/prefs.db, or\n"
    "~/.local/share/strova/<application id>/prefs.db when XDG_DATA_HOME is unset.\n"
    "\n"
    "Commands:\n"
    "  list                   print every key and value, sorted by key\n"
    "  get KEY                print the value of KEY\n"
    "  set-int KEY N          store the integer N under KEY\n"
    "  set-string KEY TEXT    store TEXT under KEY\n"
    "  delete KEY             remove KEY (delete LEVEL: play again from the first level)\n"
    "\n"
    "set-int and set-string return once the value is on disk. Exit status: 0 done, 1 the\n"
    "store could not be read or written (or has no such key), 2 bad usage.";

// SplitAtCommand uses this to find where the options end. The same five words appear in the
// argument count table in RunPrefs. A word added here alone would still be refused there as an
// unknown command, because its count stays 0.
bool IsCommand(const std::string& word) {
    return word == "list" || word == "get" || word == "set-int" || word == "set-string" || word == "delete";
}

// Strings are quoted with C-style escapes so that spaces, newlines and empty
// values are visible in a listing.
std::string Quote(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out = "\"";
    // The bytes are read as unsigned so that those from 0x80 up, as in UTF-8 text, fail the
    // control character test below and are copied unchanged. As negative values they would pass it
    // and index hex out of range.
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                // Control characters become two hex digits, high half first: 0x1b is written as
                // \x1b from hex[1] and hex[11].
                if (c < 0x20 || c == 0x7f) {
                    out += "\\x";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

// Accepts a decimal number only if it fills the text to its end and fits an int. "12x" stops at
// the x and is refused, and "abc" is refused because nothing is consumed. Leading blanks and a
// sign are accepted, as strtoll allows them.
std::optional<int> ParseInt(const std::string& text) {
    // Without this test an empty text would come back as 0, since strtoll stops at once on the
    // terminator that the check below looks for.
    if (text.empty()) return std::nullopt;
    // strtoll sets errno on overflow but never clears it, so a value left by an earlier call would
    // look like a failure.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // Two limits apply: errno catches numbers too large for long long, and the comparison catches
    // those that fit it but not an int, such as 2147483648.
    if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

// While a command runs, log lines from the store are the command's own
// error messages: print them once, in the command's format.
class LogToStderr {
public:
    LogToStderr()
        : previous_(Engine::Log::SetSink([](Engine::LogLevel level, std::string_view text) {
              if (level == Engine::LogLevel::Info) return;
              std::cerr << "strova prefs: " << (level == Engine::LogLevel::Error ? "error: " : "warning: ") << text
                        << "\n";
          })) {}
    // Puts back the sink that SetSink returned in the constructor. Copying is disabled because a
    // second object would restore it a second time.
    ~LogToStderr() { Engine::Log::SetSink(std::move(previous_)); }
    LogToStderr(const LogToStderr&) = delete;
    LogToStderr& operator=(const LogToStderr&) = delete;

private:
    Engine::Log::Sink previous_;
};

int Fail(const std::string& message, int code = 1) {
    std::cerr << "strova prefs: error: " << message << "\n";
    return code;
}

int UsageError(const std::string& message) {
    std::cerr << "strova prefs: error: " << message << "\nRun strova prefs --help for the commands.\n";
    return kUsage;
}

}  // namespace

// Every check of the command line comes before the store is opened, so bad usage leaves the disk
// untouched. The store is named in one of three ways, which all end in a single path.
int RunPrefs(const Args& args) {
    // Only line.options goes through the option parser. The command and its arguments are taken
    // from line.words as they stand, so the N of "set-int KEY -5" is not read as an option.
    const CommandLine line = SplitAtCommand(args, {"--prefs", "--app"}, IsCommand);
    const Args& options = line.options;
    const std::vector<std::string>& words = line.words;
    std::string prefsPath, appId, game;
    CLI::App app(kPrefsHelp, "strova prefs");
    auto* gameOpt = app.add_option("game", game, "the game whose store to use (default: runner)");
    auto* prefsOpt = app.add_option("--prefs", prefsPath, "PATH: the preferences file to use");
    auto* appOpt = app.add_option("--app", appId, "ID: the store of application ID");
    prefsOpt->excludes(appOpt)->excludes(gameOpt);
    appOpt->excludes(gameOpt);
    if (auto code = ParseArgs(app, options, "strova prefs: error: ")) return *code;
    if (words.empty()) return UsageError("missing command");

    const std::string& command = words[0];
    // The count includes the command word itself, hence the minus one in the message: "get"
    // without a key has one word of two and reports that it takes 1 argument, got 0.
    const size_t wanted = command == "list" ? 1
                          : command == "get" || command == "delete"           ? 2
                          : command == "set-int" || command == "set-string" ? 3
                                                                              : 0;
    if (wanted == 0) return UsageError("unknown command '" + command + "'");
    if (words.size() != wanted)
        return UsageError("'" + command + "' takes " + std::to_string(wanted - 1) + " argument" +
                          (wanted == 2 ? "" : "s") + ", got " + std::to_string(words.size() - 1));
    if (appOpt->count() == 0 && prefsOpt->count() == 0) {
        std::string error;
        bool badName = false;
        const auto id = GameApplicationId(game, error, badName);
        // A name that is itself wrong counts as bad usage, while other failures to find the id
        // give status 1.
        if (!id) return badName ? UsageError(error) : Fail(error);
        appId = *id;
    }
    // Also true when GAME or the default was used, because the block above has put that game's id
    // into appId.
    const bool byApp = prefsOpt->count() == 0;

    std::optional<int> intValue;
    if (command == "set-int") {
        intValue = ParseInt(words[2]);
        if (!intValue)
            return UsageError("'" + words[2] + "' is not an integer (from " + std::to_string(INT_MIN) + " to " +
                              std::to_string(INT_MAX) + ")");
    }

    std::string path;
    if (!byApp) {
        path = prefsPath;
        if (path.empty()) return UsageError("--prefs needs a file path");
    } else {
        if (!Engine::PreferencesStore::IsValidApplicationId(appId))
            return UsageError("'" + appId + "' is not a valid application id (letters, digits, '.', '_' and '-')");
        path = Engine::PreferencesStore::DefaultPath(appId);
        if (path.empty()) return Fail("no home folder is known (HOME is unset); pass --prefs PATH");
    }

    // Reading must not create a store as a side effect.
    const bool writes = command == "set-int" || command == "set-string";
    // With an error code, exists() returns false instead of throwing, so a path that cannot be
    // examined is reported as having no file. A delete is checked too, as it has nothing to remove
    // without a store.
    std::error_code ec;
    if (!writes && !std::filesystem::exists(path, ec))
        return Fail("no preferences file at '" + path + "'" +
                    (byApp ? " (the store of " + appId + ": nothing was played or saved yet)" : std::string()));

    // Declared before the store, so it is destroyed after it and still catches what the store logs
    // while closing.
    LogToStderr logToStderr;
    std::string error;
    // list and get open the file read-only, so a read-only file or folder can still be read.
    const bool reads = command == "list" || command == "get";
    std::unique_ptr<Engine::PreferencesStore> store = reads ? Engine::PreferencesStore::OpenFileReadOnly(path, &error)
                                                            : Engine::PreferencesStore::OpenFile(path, &error);
    if (!store) return 1;  // the store logged the reason, naming the file

    // For list there is no key. The command word only gives the reference something to bind to,
    // and list returns before key is used.
    const std::string& key = words.size() > 1 ? words[1] : command;
    if (command == "list") {
        for (const auto& e : store->List())
            std::cout << e.key << " = " << (e.isInt ? std::to_string(e.intValue) : Quote(e.stringValue)) << "\n";
        return 0;
    }
    if (command == "get" || command == "delete") {
        // Looking the key up first lets get and delete share the message for a missing key. A
        // found string is printed by get as it is, without the quotes and escapes that list adds.
        const std::optional<Engine::PreferencesStore::Entry> entry = store->Find(key);
        if (!entry) return Fail("no key '" + key + "' in '" + path + "'");
        if (command == "delete") return store->DeleteKey(key) ? 0 : 1;
        std::cout << (entry->isInt ? std::to_string(entry->intValue) : entry->stringValue) << "\n";
        return 0;
    }
    // intValue is set only for set-int, so it also picks the call: "set-string LEVEL 5" stores the
    // text 5, not a number.
    const Engine::PrefsResult result =
        intValue ? store->SetInt(key, *intValue) : store->SetString(key, words[2]);
    return result ? 0 : 1;
}

}  // namespace StrovaCli
