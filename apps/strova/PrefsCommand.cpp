// strova prefs: inspect or reset a game's preferences store.
#include "apps/strova/Commands.h"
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

constexpr const char* kDefaultAppId = "com.strova.demo";

void PrintUsage(std::ostream& out) {
    out << "Usage: strova prefs [--prefs PATH | --app ID] COMMAND\n"
           "\n"
           "Inspect or reset a game's preferences store.\n"
           "\n"
           "Commands:\n"
           "  list                   print every key and value, sorted by key\n"
           "  get KEY                print the value of KEY\n"
           "  set-int KEY N          store the integer N under KEY\n"
           "  set-string KEY TEXT    store TEXT under KEY\n"
           "  delete KEY             remove KEY (for example to replay the first level)\n"
           "\n"
           "Options:\n"
           "  --prefs PATH           the preferences file to use\n"
           "  --app ID               without --prefs, use the default file of application ID:\n"
           "                         $XDG_DATA_HOME/strova/ID/prefs.db, or\n"
           "                         ~/.local/share/strova/ID/prefs.db when XDG_DATA_HOME is unset\n"
           "                         (default ID: "
        << kDefaultAppId
        << ")\n"
           "  -h, --help             print this help\n"
           "\n"
           "set-int and set-string return once the value is on disk. Every failure\n"
           "prints an error and exits with status 1.\n";
}

// Strings are quoted with C-style escapes so that spaces, newlines and empty
// values are visible in a listing.
std::string Quote(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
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

std::optional<int> ParseInt(const std::string& text) {
    if (text.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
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
    ~LogToStderr() { Engine::Log::SetSink(std::move(previous_)); }
    LogToStderr(const LogToStderr&) = delete;
    LogToStderr& operator=(const LogToStderr&) = delete;

private:
    Engine::Log::Sink previous_;
};

int Fail(const std::string& message) {
    std::cerr << "strova prefs: error: " << message << "\n";
    return 1;
}

int UsageError(const std::string& message) {
    std::cerr << "strova prefs: error: " << message << "\n\n";
    PrintUsage(std::cerr);
    return 1;
}

}  // namespace

int RunPrefs(const Args& args) {
    std::optional<std::string> prefsPath;
    std::string appId = kDefaultAppId;
    bool appGiven = false;
    std::vector<std::string> words;
    bool optionsDone = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // "-5" is a number, not an option; after the command, unknown dashed
        // words are values ("set-string motto --bold").
        const bool known = a == "-h" || a == "--help" || a == "--" || a == "--prefs" || a == "--app" ||
                           a.rfind("--prefs=", 0) == 0 || a.rfind("--app=", 0) == 0;
        if (optionsDone || a.size() < 2 || a[0] != '-' || (a[1] != '-' && a != "-h") || (!known && !words.empty())) {
            words.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsDone = true;
        } else if (a == "-h" || a == "--help") {
            PrintUsage(std::cout);
            return 0;
        } else if (a == "--prefs" || a == "--app") {
            if (i + 1 >= args.size()) return UsageError(a + " needs a value");
            if (a == "--prefs") {
                prefsPath = args[++i];
            } else {
                appId = args[++i];
                appGiven = true;
            }
        } else if (a.rfind("--prefs=", 0) == 0) {
            prefsPath = a.substr(8);
        } else if (a.rfind("--app=", 0) == 0) {
            appId = a.substr(6);
            appGiven = true;
        } else {
            return UsageError("unknown option '" + a + "'");
        }
    }
    if (words.empty()) return UsageError("missing command");

    const std::string& command = words[0];
    const size_t wanted = command == "list" ? 1
                          : command == "get" || command == "delete"           ? 2
                          : command == "set-int" || command == "set-string" ? 3
                                                                              : 0;
    if (wanted == 0) return UsageError("unknown command '" + command + "'");
    if (words.size() != wanted)
        return UsageError("'" + command + "' takes " + std::to_string(wanted - 1) + " argument" +
                          (wanted == 2 ? "" : "s") + ", got " + std::to_string(words.size() - 1));
    if (prefsPath && appGiven) return UsageError("give either --prefs or --app, not both");

    std::optional<int> intValue;
    if (command == "set-int") {
        intValue = ParseInt(words[2]);
        if (!intValue) return Fail("'" + words[2] + "' is not an integer (from " + std::to_string(INT_MIN) + " to " +
                                   std::to_string(INT_MAX) + ")");
    }

    std::string path;
    if (prefsPath) {
        path = *prefsPath;
        if (path.empty()) return Fail("--prefs needs a file path");
    } else {
        if (!Engine::PreferencesStore::IsValidApplicationId(appId))
            return Fail("'" + appId + "' is not a valid application id (letters, digits, '.', '_' and '-')");
        path = Engine::PreferencesStore::DefaultPath(appId);
        if (path.empty()) return Fail("no home folder is known (HOME is unset); pass --prefs PATH");
    }

    // Reading must not create a store as a side effect.
    const bool writes = command == "set-int" || command == "set-string";
    std::error_code ec;
    if (!writes && !std::filesystem::exists(path, ec))
        return Fail("no preferences file at '" + path + "'" +
                    (prefsPath ? std::string() : " (the default file of " + appId + "; use --prefs or --app)"));

    LogToStderr logToStderr;
    std::string error;
    // list and get open the file read-only, so a read-only file or folder can still be read.
    const bool reads = command == "list" || command == "get";
    std::unique_ptr<Engine::PreferencesStore> store = reads ? Engine::PreferencesStore::OpenFileReadOnly(path, &error)
                                                            : Engine::PreferencesStore::OpenFile(path, &error);
    if (!store) return 1;  // the store logged the reason, naming the file

    const std::string& key = words.size() > 1 ? words[1] : command;
    if (command == "list") {
        for (const auto& e : store->List())
            std::cout << e.key << " = " << (e.isInt ? std::to_string(e.intValue) : Quote(e.stringValue)) << "\n";
        return 0;
    }
    if (command == "get" || command == "delete") {
        const std::optional<Engine::PreferencesStore::Entry> entry = store->Find(key);
        if (!entry) return Fail("no key '" + key + "' in '" + path + "'");
        if (command == "delete") return store->DeleteKey(key) ? 0 : 1;
        std::cout << (entry->isInt ? std::to_string(entry->intValue) : entry->stringValue) << "\n";
        return 0;
    }
    const Engine::PrefsResult result =
        intValue ? store->SetInt(key, *intValue) : store->SetString(key, words[2]);
    return result ? 0 : 1;
}

}  // namespace StrovaCli
