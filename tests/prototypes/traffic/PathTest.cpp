// How a car's path is chosen among the way points of the roads facing its way.
#include "tests/prototypes/traffic/TrafficTestKit.h"

using namespace TrafficTesting;

namespace {
struct RoadSpec {
    float yaw;
    std::vector<Vector3> points;
};
struct PathCase {
    const char* name;
    Vector3 carAt;
    float carYaw;
    std::vector<RoadSpec> roads;
    std::vector<Vector3> expected;
};
const std::vector<PathCase>& Cases() {
    static const std::vector<PathCase> cases = {
        {"nothing ahead: points behind the car only", {0, 0, 0}, 0, {{0, {{0, 0, -3}, {0, 0, -1}}}}, {}},
        {"a road facing another way is ignored even straight ahead",
         {0, 0, 0}, 0, {{90, {{0, 0, 2}, {0, 0, 4}}}}, {}},
        // Slice 5 holds (-0.8, 5) first, nearer the car, and (1, 5.4), nearer
        // the last accepted point (1, 3): the latter wins.
        {"nearest to the last accepted point within a slice",
         {0, 0, 0}, 0, {{0, {{1, 0, 3}, {-0.8f, 0, 5}, {1, 0, 5.4f}}}},
         {{1, 0, 0}, {1, 0, 3}, {1, 0, 5.4f}}},
        // (2, 3.5) seen from (0, 2) is 53 degrees off: skipped, slice 4 next.
        {"a point outside the cone is skipped and the next slice tried",
         {0, 0, 0}, 0, {{0, {{0, 0, 2}, {2, 0, 3.5f}, {0.5f, 0, 4.5f}}}},
         {{0, 0, 0}, {0, 0, 2}, {0.5f, 0, 4.5f}}},
        {"a point at the current position gives no direction and is skipped",
         {0, 0, 0}, 0, {{0, {{0, 0, 0}, {0, 0, 1.5f}}}}, {{0, 0, 0}, {0, 0, 1.5f}}},
        // The extra first point keeps the car's own y and z and takes the
        // first point's world x, even for a car driving along x.
        {"the extra first point takes the world x of the first accepted point",
         {10, 0, 0}, 90, {{90, {{13, 0, 0.5f}, {16, 0, 0.5f}}}},
         {{13, 0, 0}, {13, 0, 0.5f}, {16, 0, 0.5f}}},
        // Both roads face the car: their points join, sorted by slice.
        {"points of several roads merge slice by slice",
         {0, 0, 0}, 0, {{0, {{0, 0, 4}}}, {0, {{0, 0, 2}}}}, {{0, 0, 0}, {0, 0, 2}, {0, 0, 4}}},
    };
    return cases;
}
}  // namespace

class TrafficPathTest : public TrafficTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(TrafficPathTest, FollowsOnlyRoadsFacingTheCarOneNearestPointPerUnitSliceWithinTheCone) {
    const PathCase& c = Cases()[GetParam()];
    SCOPED_TRACE(c.name);
    for (size_t r = 0; r < c.roads.size(); ++r) Road("Road" + std::to_string(r), c.roads[r].yaw, c.roads[r].points);
    Jamble::JBVehicle* car = Car("Car", c.carAt, c.carYaw);
    Jamble::JBTrafficManager* m = Manager();
    const std::vector<Vector3> path = m->CreateTween(car);
    ASSERT_EQ(path.size(), c.expected.size());
    for (size_t i = 0; i < path.size(); ++i) ExpectNear(path[i], c.expected[i]);
}

INSTANTIATE_TEST_SUITE_P(Traffic, TrafficPathTest, ::testing::Range<size_t>(0, Cases().size()));
