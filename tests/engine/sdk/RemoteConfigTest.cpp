// Remote configuration files: values, typed lookups, and broken files.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/sdk/RemoteConfig.h"
#include "tests/engine/io/PrefsTestUtil.h"

using namespace Engine;
using Engine::Testing::TempDir;
using Engine::Testing::WriteBytes;

TEST(RemoteConfig, ReadsAFileAndAnswersEachKind) {
    TempDir dir;
    WriteBytes(dir.File("remote.json"), R"({
        "abTestId": "t1", "abVariantId": "B",
        "configs": {"speed": 1.5, "lives": 3, "boss": "dragon", "hard": true,
                    "ratio": "0.25", "count": "7", "flag": "false", "big": 1e12, "abc": "abc"}
    })");
    LogCapture log;
    const RemoteConfig c = RemoteConfig::LoadFile(dir.File("remote.json"));
    // A good file is read without a single log line.
    EXPECT_EQ(log.Lines().size(), 0u);
    EXPECT_EQ(c.abTestId(), "t1");
    EXPECT_EQ(c.abVariantId(), "B");
    // Counts the entries under "configs"; the two test ids are not part of it.
    EXPECT_EQ(c.size(), 9u);

    // key, text, float, int, bool (defaults: -1 and the opposite of false = true)
    struct Row {
        const char* key;
        const char* text;
        float f;
        int i;
        bool b;
    };
    // Text that reads as a number answers as one, but a value that does not fit the kind gives the
    // default instead of being cut: 1.5 and 1e12 are no int, and true is no number. The last row
    // is a key the file does not have.
    for (const Row& r : {Row{"speed", "1.5", 1.5f, -1, true}, Row{"lives", "3", 3, 3, true},
                         Row{"boss", "dragon", -1, -1, true}, Row{"hard", "true", -1, -1, true},
                         Row{"ratio", "0.25", 0.25f, -1, true}, Row{"count", "7", 7, 7, true},
                         Row{"flag", "false", -1, -1, false}, Row{"big", "1000000000000.0", 1e12f, -1, true},
                         Row{"abc", "abc", -1, -1, true}, Row{"missing", "none", -1, -1, true}}) {
        EXPECT_EQ(c.GetString(r.key, "none"), r.text) << r.key;
        EXPECT_FLOAT_EQ(c.GetFloat(r.key, -1), r.f) << r.key;
        EXPECT_EQ(c.GetInt(r.key, -1), r.i) << r.key;
        // The default is true, so only the text "false" can turn the answer around.
        EXPECT_EQ(c.GetBool(r.key, true), r.b) << r.key;
    }
}

TEST(RemoteConfig, BrokenFilesAreRefusedWholeWithFileAndPosition) {
    TempDir dir;
    struct Case {
        const char* text;
        const char* expected;
    };
    // Each expected text follows directly after the file's path. Syntax errors name line and
    // column: in the first case column 22 is the brace after the trailing comma. Wrong kinds name
    // the place as a JSON Pointer, where a slash inside a key is written ~1, so "path/x" becomes
    // path~1x.
    const Case cases[] = {
        {"{\n  \"configs\": {\"a\": 1,}\n}", ": line 2, column 22: syntax error while parsing object key"},
        {"{\"configs\": {\"a\": 1}", ": line 1, column 21: syntax error"},
        {"[1, 2]", ": /: expected an object, got an array"},
        {R"({"abTestId": 7})", ": /abTestId: expected a string, got a number"},
        {R"({"configs": {"speed": 1, "path/x": [1]}})", ": /configs/path~1x: expected a string, number or boolean, got an array"},
        {R"({"configs": "speed"})", ": /configs: expected an object, got a string"},
        {R"({"configs":{"x":1e400}})", ": line 1, column 17: the number 1e400 is beyond the range of a double"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.File("broken.json");
        WriteBytes(path, c.text);
        LogCapture log;
        std::string error;
        const RemoteConfig config = RemoteConfig::LoadFile(path, &error);
        // One bad entry empties the whole result: "speed" is fine in the case with "path/x", yet
        // it is not kept.
        EXPECT_TRUE(config.empty()) << c.text;
        // rfind from position 0 finds a match only at the very start, so the message has to begin
        // with the path.
        EXPECT_EQ(error.rfind(path + c.expected, 0), 0u) << error;
        EXPECT_NE(error.find("remote configuration is empty"), std::string::npos) << error;
        EXPECT_TRUE(log.Contains(LogLevel::Error, error));
    }
}

TEST(RemoteConfig, MissingFileIsEmptyWithAnInfoLine) {
    LogCapture log;
    const RemoteConfig c = RemoteConfig::LoadFile("/nonexistent/remote.json");
    EXPECT_TRUE(c.empty());
    // A missing file counts as normal: one info line, no warning and no error.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Info);
    EXPECT_EQ(log.Lines()[0].text,
              "remote configuration file '/nonexistent/remote.json' not found; remote configuration is empty");
}

TEST(RemoteConfig, UnknownMembersAreNamedButDoNotSpoilTheFile) {
    LogCapture log;
    // Parse takes the text itself; the second argument is the name its messages use. The misspelt
    // "config" is reported while the entry under "configs" still loads.
    const RemoteConfig c = RemoteConfig::Parse(R"({"config": {}, "configs": {"a": "b"}})", "r.json");
    EXPECT_EQ(c.GetString("a"), "b");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "r.json: /config: unknown member ignored"));
}
