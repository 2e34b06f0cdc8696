// strova outbox: what a game appended is listed oldest first and goes once acknowledged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "apps/strova/Commands.h"
#include "engine/sdk/Outbox.h"
#include "engine/sdk/Sdk.h"

namespace fs = std::filesystem;

namespace {

struct CliRun {
    int code;
    std::string out, err;
};

// Points std::cout and std::cerr at local buffers while the command runs. The old buffers have to
// be back before this returns, since the local ones are destroyed then.
CliRun Outbox(const StrovaCli::Args& args) {
    std::ostringstream out, err;
    std::streambuf* oldOut = std::cout.rdbuf(out.rdbuf());
    std::streambuf* oldErr = std::cerr.rdbuf(err.rdbuf());
    const int code = StrovaCli::RunOutbox(args);
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    return {code, out.str(), err.str()};
}

TEST(OutboxCommand, ListsOldestFirstAndAcknowledgesUpToASequence) {
    // The process id keeps test processes that run at the same time apart, and the removal clears
    // what an earlier process with the same id may have left.
    const fs::path home = fs::temp_directory_path() / ("strova-outbox-" + std::to_string(::getpid()));
    fs::remove_all(home);
    const std::string folder = (home / "strova/com.strova.tests").string();
    // Leads the lookup by --app into the temporary folder, where the path above spells out the
    // place expected for this application id. It has to be set before the first command runs.
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    {
        // The box lives only in this block, so the test has let go of it before the command opens
        // the same file.
        auto box = Engine::Outbox::OpenFile(folder + "/" + Engine::Sdk::kAnalyticsOutboxFile);
        ASSERT_TRUE(box);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(box->Append("design", "{\"n\":" + std::to_string(i) + "}"));
    }
    CliRun r = Outbox({"--app", "com.strova.tests", "list"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.out);
    std::vector<std::pair<long long, std::string>> listed;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        long long seq, time;
        std::string kind, id, payload;
        // Fields are split at white space; the payloads are written without spaces so that one
        // read takes each of them whole.
        fields >> seq >> time >> kind >> id >> payload;
        EXPECT_EQ(kind, "design");
        EXPECT_EQ(id.size(), 36u);
        listed.emplace_back(seq, payload);
    }
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].second, "{\"n\":0}");
    EXPECT_EQ(listed[2].second, "{\"n\":2}");

    // Uses the sequence number read from the listing, so the test does not depend on where
    // numbering starts. Acknowledging the second event also removes the first: 2 go and 1 stays.
    r = Outbox({"--app", "com.strova.tests", "ack", std::to_string(listed[1].first)});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "acknowledged 2 event(s); 1 waiting\n");
    // Names the file directly this time, which also shows that --app and --outbox reach the same
    // outbox.
    r = Outbox({"--outbox", folder + "/" + Engine::Sdk::kAnalyticsOutboxFile, "list"});
    EXPECT_EQ(r.out.find("{\"n\":0}"), std::string::npos);
    EXPECT_NE(r.out.find("{\"n\":2}"), std::string::npos);

    // Mistakes say what was wrong: 2 for the command line, 1 for a missing outbox.
    const std::vector<std::pair<StrovaCli::Args, int>> bad = {{{"ack", "x"}, 2},
                                                              {{"--app", "com.strova.tests", "ack", "-1"}, 2},
                                                              {{"--app", "com.strova.tests", "--social", "list"}, 1},
                                                              {{"send"}, 2},
                                                              {{"no-such-game", "list"}, 2},
                                                              {{"--outbox", "x", "--social", "list"}, 2},
                                                              {{}, 2}};
    for (const auto& [args, code] : bad) {
        r = Outbox(args);
        // The last row has no arguments, and back() on an empty vector is undefined.
        EXPECT_EQ(r.code, code) << (args.empty() ? "" : args.back()) << r.err;
        EXPECT_NE(r.err.find("strova outbox: error: "), std::string::npos);
    }
    // Later tests in this process would otherwise be sent to a folder that is about to be removed.
    unsetenv("XDG_DATA_HOME");
    fs::remove_all(home);
}

}  // namespace
