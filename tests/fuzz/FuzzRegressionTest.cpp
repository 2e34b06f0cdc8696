// Every seed of the fuzz corpora, and every input that once crashed a fuzz
// target (tests/data/fuzz/TARGET/), through the same harness, in every build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz/Harness.h"
#include "tests/support/SourceDir.h"

namespace {

namespace fs = std::filesystem;

// Binary mode matters because fuzz inputs hold arbitrary bytes, which must reach the target
// unchanged. A file that cannot be opened reads as an empty string, not as a failure.
std::string Bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<fs::path> Inputs(const std::string& target) {
    const fs::path source = StrovaTest::SourceDir();
    std::vector<fs::path> paths{source / "tests/data/fuzz" / target};
    std::ifstream list(source / "fuzz/seeds.txt");
    for (std::string name, path; list >> name;) {
        // The rest of a comment line is read into path and dropped, so its words are not taken for
        // name and path pairs.
        if (name[0] == '#') {
            std::getline(list, path);
            continue;
        }
        list >> path;
        if (name == target) paths.push_back(source / path);
    }
    std::vector<fs::path> files;
    for (const fs::path& p : paths) {
        // A listed path may be a single file or a directory; one that does not exist is neither,
        // and adds nothing.
        if (fs::is_regular_file(p)) files.push_back(p);
        if (!fs::is_directory(p)) continue;
        for (const auto& e : fs::directory_iterator(p))
            if (e.is_regular_file()) files.push_back(e.path());
    }
    return files;
}

class FuzzCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzCorpus, EverySeedAndFormerCrashRunsThrough) {
    StrovaFuzz::Initialize();
    const StrovaFuzz::Target* target = StrovaFuzz::FindTarget(GetParam());
    ASSERT_NE(target, nullptr);
    const auto files = Inputs(GetParam());
    // Without this check a wrong path would leave the loop with nothing to run and the test would
    // still pass.
    EXPECT_FALSE(files.empty());
    for (const fs::path& f : files) {
        SCOPED_TRACE(f.string());
        const std::string bytes = Bytes(f);
        target->run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzCorpus,
                         ::testing::Values("scene", "project", "recording", "remote-config", "autoplay",
                                           "prefs-values"),
                         [](const auto& info) {
                             // GoogleTest allows no dashes in parameter names, so "remote-config"
                             // runs as "remote_config".
                             std::string n = info.param;
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n;
                         });

}  // namespace
