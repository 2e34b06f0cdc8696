// The file examples of docs/file-formats.md are the files of docs/examples:
// quoted exactly, valid, and a game that plays to its end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "apps/strova/Commands.h"
#include "tests/support/SourceDir.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the line ends as they are, which the exact comparison needs. A file that
// cannot be opened gives an empty string, not an error; for the document that means no blocks, and
// the count at the end of the test fails.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const fs::path kExamples = StrovaTest::SourceDir() / "docs/examples";

TEST(DocsExamples, EveryWholeFileInTheDocIsAnExampleFileQuotedExactly) {
    const std::string doc = ReadText(StrovaTest::SourceDir() / "docs/file-formats.md");
    // A block that is a whole file (it says its kind) must name the example it quotes.
    const std::regex block("(`docs/examples/([^`]+)`:\\n\\n)?```json\\n([^`]*)```");
    size_t quoted = 0;
    // Group 2 is the file name from the caption and group 3 the text of the block. The caption is
    // optional in the pattern, so a block without one is still visited, with group 2 unmatched.
    for (auto it = std::sregex_iterator(doc.begin(), doc.end(), block); it != std::sregex_iterator(); ++it) {
        const std::string text = (*it)[3];
        // Parses without exceptions: an excerpt that is not JSON on its own becomes a discarded
        // value, which is no object and so does not count as a whole file.
        const auto json = nlohmann::json::parse(text, nullptr, false);
        const bool wholeFile = json.is_object() && json.contains("kind");
        if (!(*it)[2].matched) {
            EXPECT_FALSE(wholeFile) << "a whole file that is not one of docs/examples:\n" << text;
            continue;
        }
        ++quoted;
        EXPECT_EQ(text, ReadText(kExamples / (*it)[2].str())) << (*it)[2];
    }
    // Without this bound the test would also pass if the pattern matched nothing.
    EXPECT_GE(quoted, 5u);  // project, scene, template, asset, input script
}

// Validation comes first and must leave stdout empty, its summary going to stderr; the play run is
// the other way round, with one JSON document on stdout and nothing on stderr.
TEST(DocsExamples, TheExamplesValidateAndTheGamePlaysToItsEnd) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int valid = StrovaCli::RunValidate({kExamples.string()});
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(valid, 0) << out;
    EXPECT_EQ(out, "");
    EXPECT_NE(err.find(": 0 errors, 0 warnings\n"), std::string::npos) << err;

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int played = StrovaCli::RunPlay({kExamples.string(), "--headless", "--fresh", "--levels", "1", "--json"});
    out = testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(played, 0) << out << err;
    EXPECT_EQ(err, "");
    const auto summary = nlohmann::json::parse(out, nullptr, false);
    ASSERT_TRUE(summary.is_object()) << out;
    // Compares the whole object, so an additional stat or a run one frame longer fails too; the
    // order of the keys does not matter.
    EXPECT_EQ(summary["stats"], nlohmann::json::parse(R"({"outcome": "WIN", "coins": 1, "taps": 2, "frames": 11})"));
}

// Leaves out --json, so the log lines can be searched in the plain output. The patterns start at
// the closing bracket, which leaves the text before it open.
TEST(DocsExamples, TheDebugLogShowsTheWiringInPlayOutput) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int played = StrovaCli::RunPlay({kExamples.string(), "--headless", "--fresh", "--levels", "1"});
    const std::string out = testing::internal::GetCapturedStdout();
    // Only ends the capture; the text is not needed.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(played, 0);
    EXPECT_NE(out.find("] Score (score): 10\n"), std::string::npos) << out;
    EXPECT_NE(out.find("] Score (score): 20\n"), std::string::npos) << out;
}

}  // namespace
