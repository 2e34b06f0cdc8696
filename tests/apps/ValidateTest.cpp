// strova validate on files named the way a user types them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "apps/strova/Commands.h"

namespace fs = std::filesystem;

TEST(Validate, ABareFileNameIsCheckedInTheWorkingFolder) {
    const fs::path dir = fs::temp_directory_path() / ("strova-validate-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "broken.json") << "{";
    std::ofstream(dir / "empty.json");
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int broken = StrovaCli::RunValidate({"broken.json"});
    const int empty = StrovaCli::RunValidate({"empty.json"});
    const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    fs::current_path(before);
    fs::remove_all(dir);
    EXPECT_EQ(broken, 1);
    EXPECT_EQ(empty, 1);
    EXPECT_NE(out.find("broken.json:1:2: invalid JSON"), std::string::npos) << out;
    EXPECT_NE(out.find("empty.json:1:1: invalid JSON"), std::string::npos) << out;
}

TEST(Validate, InputScriptsAreCheckedAloneAndAsPartOfTheirProject) {
    const fs::path dir = fs::temp_directory_path() / ("strova-validate-script-" + std::to_string(::getpid()));
    fs::create_directories(dir / "autoplay");
    std::ofstream(dir / "project.json") << R"({"kind": "project", "play": {"autoplay": "autoplay/main.json"}})";
    std::ofstream(dir / "autoplay/main.json")
        << R"({"kind": "autoplay", "steps": [{"call": "Clik", "target": "play", "component": "Engine::Button"}]})";
    std::ofstream(dir / "loose.json") << R"({"kind": "autoplay", "steps": [{"wait": {"hours": 1}}]})";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int project = StrovaCli::RunValidate({(dir / "project.json").string()});
    const int loose = StrovaCli::RunValidate({(dir / "loose.json").string()});
    const std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    fs::remove_all(dir);
    EXPECT_EQ(project, 1);
    EXPECT_EQ(loose, 1);
    EXPECT_NE(out.find("autoplay/main.json: /steps/0/component: unknown operation 'Clik' of Engine::Button"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("loose.json: /steps/0/wait/hours: unknown wait 'hours' (expected frames, seconds, state, channel)"),
              std::string::npos)
        << out;
}
