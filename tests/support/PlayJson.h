#pragma once
// Runs `strova play` in-process with --json and parses the document it
// prints; stdout and stderr are captured. For tests linking strova_cli:
//   const StrovaTest::PlayJsonRun run = StrovaTest::PlayJson({"snake", "--headless", "--json", "--hash"});
//   EXPECT_EQ(run.doc["outcome"], "WIN");
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "apps/strova/Commands.h"

namespace StrovaTest {

// `strova play` in-process with its standard output as text.
struct PlayRun {
    int rc = -1;
    std::string out;
};

inline PlayRun Play(const StrovaCli::Args& args) {
    testing::internal::CaptureStdout();
    PlayRun run;
    run.rc = StrovaCli::RunPlay(args);
    run.out = testing::internal::GetCapturedStdout();
    return run;
}

struct PlayJsonRun {
    int rc = -1;
    nlohmann::json doc;  // discarded when the output was no JSON (a failure is reported)
};

inline PlayJsonRun PlayJson(const StrovaCli::Args& args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    PlayJsonRun run;
    run.rc = StrovaCli::RunPlay(args);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    run.doc = nlohmann::json::parse(out, nullptr, false);
    EXPECT_FALSE(run.doc.is_discarded()) << out << err;
    return run;
}

}  // namespace StrovaTest
