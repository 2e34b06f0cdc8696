// strova outbox: read and acknowledge a game's local analytics or social
// outbox, the way a deliverer would.
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>

#include "apps/strova/Commands.h"
#include "engine/core/Log.h"
#include "engine/io/Preferences.h"
#include "engine/sdk/Outbox.h"
#include "engine/sdk/Sdk.h"

namespace StrovaCli {

namespace {

constexpr const char* kDefaultAppId = "com.strova.demo";

void PrintUsage(std::ostream& out) {
    out << "Usage: strova outbox [--app ID | --outbox PATH] [--social] COMMAND\n"
           "\n"
           "Read and acknowledge the events a game keeps for delivery.\n"
           "\n"
           "Commands:\n"
           "  list        print every waiting event, oldest first, one per line:\n"
           "              SEQUENCE TIME_MS KIND ID PAYLOAD\n"
           "  ack N       remove every event with sequence N or lower (they were delivered)\n"
           "\n"
           "Options:\n"
           "  --app ID       the outbox of application ID, beside its preferences file\n"
           "                 (default ID: "
        << kDefaultAppId
        << ")\n"
           "  --social       the social outbox instead of the analytics one\n"
           "  --outbox PATH  the outbox file to use\n"
           "  -h, --help     print this help\n"
           "\n"
           "An outbox keeps at most 10000 events, none older than 30 days; the game\n"
           "drops the oldest beyond that and logs it. Every failure prints an error\n"
           "and exits with status 1.\n";
}

int Fail(const std::string& message) {
    std::cerr << "strova outbox: error: " << message << "\n";
    return 1;
}

int UsageError(const std::string& message) {
    std::cerr << "strova outbox: error: " << message << "\n\n";
    PrintUsage(std::cerr);
    return 1;
}

std::optional<int64_t> ParseSequence(const std::string& text) {
    if (text.empty() || text[0] == '-') return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return std::nullopt;
    return value;
}

}  // namespace

int RunOutbox(const Args& args) {
    std::optional<std::string> outboxPath;
    std::string appId = kDefaultAppId;
    bool appGiven = false, social = false;
    std::vector<std::string> words;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-h" || a == "--help") {
            PrintUsage(std::cout);
            return 0;
        }
        if (a == "--app" || a == "--outbox") {
            if (i + 1 >= args.size()) return UsageError(a + " needs a value");
            (a == "--app" ? appId : outboxPath.emplace()) = args[++i];
            appGiven = appGiven || a == "--app";
        } else if (a == "--social") {
            social = true;
        } else if (a.size() > 1 && a[0] == '-') {
            return UsageError("unknown option '" + a + "'");
        } else {
            words.push_back(a);
        }
    }
    if (words.empty()) return UsageError("missing command");
    const std::string& command = words[0];
    if (command != "list" && command != "ack") return UsageError("unknown command '" + command + "'");
    if (words.size() != (command == "ack" ? 2u : 1u))
        return UsageError(command == "ack" ? "'ack' takes the sequence number to acknowledge up to"
                                           : "'list' takes no arguments");
    if (outboxPath && (appGiven || social)) return UsageError("give either --outbox or --app/--social, not both");

    std::string path;
    if (outboxPath) {
        path = *outboxPath;
    } else {
        if (!Engine::PreferencesStore::IsValidApplicationId(appId))
            return Fail("'" + appId + "' is not a valid application id (letters, digits, '.', '_' and '-')");
        const std::string folder = Engine::Sdk::DataFolder(appId);
        if (folder.empty()) return Fail("no home folder is known (HOME is unset); pass --outbox PATH");
        path = (std::filesystem::path(folder) /
                (social ? Engine::Sdk::kSocialOutboxFile : Engine::Sdk::kAnalyticsOutboxFile))
                   .string();
    }
    std::optional<int64_t> upTo;
    if (command == "ack" && !(upTo = ParseSequence(words[1])))
        return Fail("'" + words[1] + "' is not a sequence number");
    std::error_code ec;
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
    const size_t before = box->Count();
    const Engine::OutboxResult r = box->Acknowledge(*upTo);
    if (!r) return Fail(r.error);
    std::cout << "acknowledged " << before - box->Count() << " event(s); " << box->Count() << " waiting\n";
    return 0;
}

}  // namespace StrovaCli
