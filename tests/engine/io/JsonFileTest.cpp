// Files a JSON document cannot come from are refused with why, without
// waiting on a pipe or reading an oversized file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/FileBytes.h"
#include "engine/io/JsonFile.h"

namespace {

namespace fs = std::filesystem;

// The process id in the folder name keeps test processes running at the same time apart; within
// one process, TearDown empties the way for the next test.
struct JsonFileTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("strova_jsonfile_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
};

TEST_F(JsonFileTest, UnreadableFilesAreRefusedWithTheReason) {
    Write(dir / "empty.json", "");
    // Nothing ever writes to this pipe, so a reader that opened it in the ordinary blocking way
    // would hang the test.
    ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.json");
    {
        // resize_file needs an existing file, so this creates one, and the block closes it before
        // the resize.
        std::ofstream big(dir / "big.json");
    }
    // One byte over the limit is the smallest size that must be refused.
    fs::resize_file(dir / "big.json", Engine::kMaxJsonFileBytes + 1);  // sparse: nothing is written
    const struct {
        const char* file;
        std::string error;
    } cases[] = {
        {"missing.json", "missing.json: file not found"},
        {"folder.json", "folder.json: not a regular file"},
        {"pipe.json", "pipe.json: not a regular file"},
        {"big.json", "big.json: larger than 64 MiB"},
        {"empty.json", "empty.json:1:1: invalid JSON: syntax error while parsing value - unexpected end of input; "
                       "expected '[', '{', or a literal"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(Engine::ReadJsonFile(dir / c.file, c.file, errors)) << c.file;
        // Comparing the whole vector also proves that each file yields exactly one error.
        EXPECT_EQ(errors, std::vector<std::string>{c.error});
    }
}

TEST_F(JsonFileTest, ReadsTheWholeTextAndHandsItBack) {
    // Longer than any buffer a stream would start with.
    std::string text = "{\"kind\": \"asset\", \"pad\": \"" + std::string(70000, 'x') + "\"}";
    Write(dir / "long.json", text);
    std::vector<std::string> errors;
    std::string read;
    const auto doc = Engine::ReadJsonFile(dir / "long.json", "long.json", errors, &read);
    ASSERT_TRUE(doc) << errors.front();
    EXPECT_EQ(read, text);
    EXPECT_EQ((*doc)["pad"].get<std::string>().size(), 70000u);

    std::string bytes = "left over";
    std::error_code ec;
    // The file has 70028 bytes against a limit of 100, and the old contents of the buffer must be
    // gone after the refusal.
    EXPECT_EQ(Engine::ReadFileBytes(dir / "long.json", bytes, ec, 100), Engine::FileReadStatus::TooLarge);
    EXPECT_TRUE(bytes.empty());
    Write(dir / "empty.json", "");
    // Empty is a valid result when reading bytes; only ReadJsonFile refuses it, because no JSON
    // value is there.
    EXPECT_EQ(Engine::ReadFileBytes(dir / "empty.json", bytes, ec), Engine::FileReadStatus::Ok);
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
