// Templates within templates and assets referring to assets, thousands of
// files deep: refused with a clear error instead of running out of stack,
// whichever file the check starts from; chains up to the limit still load.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/engine/io/FileTestTypes.h"

namespace FileTest {
namespace {

using namespace Engine;

std::string Name(const char* stem, int i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%04d", stem, i);
    return buf;
}

// templates/chain/t0000.json holds t0001 as a child, and so on; the asset
// c0000 refers to c0001 by name, and so on. The last of each refers to nothing.
void WriteChains(const ScratchData& data, int length) {
    std::filesystem::create_directories(data.dir() / "templates/chain");
    std::filesystem::create_directories(data.dir() / "assets/chain");
    for (int i = 0; i < length; ++i) {
        const bool last = i + 1 == length;
        data.Write("templates/chain/" + Name("t", i) + ".json",
                   last ? R"({"kind": "template", "root": {"name": "end"}})"
                        : R"({"kind": "template", "root": {"children": [{"template": "templates/chain/)" +
                              Name("t", i + 1) + R"(.json"}]}})");
        data.Write("assets/chain/" + Name("c", i) + ".json",
                   last ? R"({"kind": "asset", "type": "Test::Settings", "fields": {"title": "end"}})"
                        : R"({"kind": "asset", "type": "Test::Settings", "fields": {"next": {"asset": ")" +
                              Name("c", i + 1) + R"("}}})");
    }
}

bool AnyContains(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

TEST(DeepChains, ThousandsOfFilesWithinEachOtherAreRefusedFromEitherEnd) {
    ScratchData data;
    WriteChains(data, 3000);
    {
        // From the head: the check stops at the limit.
        ProjectFixture f(data.dir() / "project.json");
        std::vector<std::string> errors;
        EXPECT_FALSE(f.project().CheckFile(data.dir() / "templates/chain/t0000.json", errors));
        EXPECT_TRUE(AnyContains(errors, "t0064.json' is nested too deep: more than 64 templates and assets")) << errors.front();
        errors.clear();
        EXPECT_EQ(f.project().LoadAsset("c0000", errors), nullptr);
        EXPECT_TRUE(AnyContains(errors, "c0064.json' is nested too deep")) << errors.front();
    }
    {
        // From the tail (each check is shallow): the chain length is carried up.
        ProjectFixture f(data.dir() / "project.json");
        std::vector<std::string> errors;
        for (int i = 2999; i >= 2900; --i) {
            f.project().CheckFile(data.dir() / ("templates/chain/" + Name("t", i) + ".json"), errors);
            f.project().CheckFile(data.dir() / ("assets/chain/" + Name("c", i) + ".json"), errors);
        }
        EXPECT_TRUE(AnyContains(errors, "t2936.json' is nested too deep: it starts a chain of 64")) << errors.front();
        EXPECT_TRUE(AnyContains(errors, "c2936.json' is nested too deep: it starts a chain of 64"));
        EXPECT_EQ(f.project().LoadTemplate("templates/chain/t0000.json", errors), nullptr);
        EXPECT_EQ(f.project().LoadAsset("c0000", errors), nullptr);
    }
    {
        // What validate runs.
        ProjectFixture f(data.dir() / "project.json");
        std::vector<std::string> errors;
        EXPECT_FALSE(f.project().CheckAll(errors));
        EXPECT_TRUE(AnyContains(errors, "is nested too deep"));
    }
}

TEST(DeepChains, ChainsUpToTheLimitLoad) {
    ScratchData data;
    WriteChains(data, 64);
    ProjectFixture f(data.dir() / "project.json");
    std::vector<std::string> errors;
    EXPECT_TRUE(f.project().CheckAll(errors)) << errors.front();
    auto* head = dynamic_cast<Settings*>(f.project().LoadAsset("c0000", errors));
    ASSERT_NE(head, nullptr) << errors.front();
    int length = 1;
    for (Settings* s = head; s->next; s = s->next.Get()) ++length;
    EXPECT_EQ(length, 64);
    Template* t = f.project().LoadTemplate("templates/chain/t0000.json", errors);
    ASSERT_NE(t, nullptr) << errors.front();
    int depth = 1;
    for (Transform* x = t->root()->transform(); x->childCount() > 0; x = x->GetChild(0)) ++depth;
    EXPECT_EQ(depth, 64);
}

}  // namespace
}  // namespace FileTest
