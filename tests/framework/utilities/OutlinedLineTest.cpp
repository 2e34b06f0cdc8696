/*
 * Checks a component that draws one path through two line renderers, a line and its outline, and
 * must keep their points identical. Reset empties both, and SetPosition then overwrites an
 * existing point or appends exactly one. An index further on is refused with a logged error, and a
 * missing renderer makes both calls throw.
 */
#include "framework/utilities/OutlinedLine.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/SceneObject.h"
#include "tests/support/EngineFixture.h"

namespace {

using Engine::LineRenderer;
using Engine::Vector3;

class OutlinedLineTest : public ::testing::Test {
protected:
    // The component sits on "Trail" beside the line renderer, while the outline has an object of
    // its own; logged errors name "Trail".
    OutlinedLineTest() {
        auto* object = f.scene().CreateObject("Trail");
        line = object->AddComponent<LineRenderer>();
        outline = f.scene().CreateObject("TrailOutline")->AddComponent<LineRenderer>();
        drawn = object->AddComponent<Strova::OutlinedLine>();
        drawn->line = line;
        drawn->outline = outline;
    }

    void ExpectBoth(const std::vector<Vector3>& points) {
        for (const LineRenderer* r : {line, outline}) {
            // The assertion leaves this helper when the counts differ, which keeps the loop below
            // from indexing past the end of positions.
            ASSERT_EQ(r->positionCount(), static_cast<int>(points.size())) << r->sceneObject()->name();
            for (size_t i = 0; i < points.size(); ++i) {
                EXPECT_EQ(r->positions[i].x, points[i].x) << r->sceneObject()->name() << " point " << i;
                EXPECT_EQ(r->positions[i].y, points[i].y) << r->sceneObject()->name() << " point " << i;
                EXPECT_EQ(r->positions[i].z, points[i].z) << r->sceneObject()->name() << " point " << i;
            }
        }
    }

    Engine::Testing::EngineFixture f;
    LineRenderer* line = nullptr;
    LineRenderer* outline = nullptr;
    Strova::OutlinedLine* drawn = nullptr;
};

TEST_F(OutlinedLineTest, SetPositionAfterResetGivesBothRenderersThatOnePoint) {
    line->setPositionCount(3);
    outline->setPositionCount(5);  // counts that disagree are brought together
    drawn->Reset();
    ExpectBoth({});
    drawn->SetPosition(0, {1, 2, 3});
    ExpectBoth({{1, 2, 3}});
}

TEST_F(OutlinedLineTest, PointsAppendOneAtATimeAndExistingOnesAreOverwritten) {
    drawn->Reset();
    drawn->SetPosition(0, {0, 0, 1});
    drawn->SetPosition(1, {0, 0, 2});
    drawn->SetPosition(2, {1, 0, 3});
    ExpectBoth({{0, 0, 1}, {0, 0, 2}, {1, 0, 3}});
    drawn->SetPosition(1, {5, 5, 5});
    ExpectBoth({{0, 0, 1}, {5, 5, 5}, {1, 0, 3}});
}

// An index past the end would otherwise add a stray point at the origin and
// still not set the one asked for.
TEST_F(OutlinedLineTest, AnIndexPastTheEndIsRefusedAndChangesNothing) {
    drawn->Reset();
    drawn->SetPosition(0, {1, 1, 1});
    // Clears earlier messages so that the check below can only match the error from this call.
    f.log().Clear();
    // With one point stored, 0 would overwrite and 1 would append; 3 is beyond both.
    drawn->SetPosition(3, {9, 9, 9});
    ExpectBoth({{1, 1, 1}});
    EXPECT_TRUE(f.log().Contains(Engine::LogLevel::Error, "OutlinedLine.SetPosition on 'Trail': index 3 is past the 1 points"));
}

TEST_F(OutlinedLineTest, AMissingRendererIsAMissingReference) {
    // The line is still set, so one missing renderer out of the two is enough to throw.
    drawn->outline = nullptr;
    EXPECT_THROW(drawn->Reset(), Engine::MissingReferenceError);
    EXPECT_THROW(drawn->SetPosition(0, {}), Engine::MissingReferenceError);
}

}  // namespace
