/*
 * Pins colour parsing, formatting, arithmetic and HSV conversion, then the edge rules of
 * rectangles, boxes and rays, against values worked out by hand. The tests share no state, so they
 * can run in any order. Colour text is checked in both directions, the second by feeding formatted
 * text back into the parser. The box tests lean on rays having unit directions, which is what
 * makes a hit distance a length in world units.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"

using namespace Engine;

namespace {

TEST(Color, ParsesHexForms) {
    struct Case {
        const char* text;
        Color expected;
    };
    // Short forms double each digit, so the 8 in F80 becomes 88 hex, or 136, while the long form's
    // 80 stays 128. Text without alpha digits reads as opaque.
    const Case cases[] = {
        {"#FF8000", {1, 128 / 255.0f, 0, 1}},
        {"#ff800080", {1, 128 / 255.0f, 0, 128 / 255.0f}},
        {"#00000000", Color::clear},
        {"#F80", {1, 136 / 255.0f, 0, 1}},
        {"#F808", {1, 136 / 255.0f, 0, 136 / 255.0f}},
        {"#FFFFFF", Color::white},
    };
    for (const Case& c : cases) {
        std::optional<Color> parsed = Color::FromHex(c.text);
        // An assertion that stops the test here keeps the dereference below from touching an empty
        // optional.
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(*parsed, c.expected) << c.text;
    }
}

TEST(Color, RejectsMalformedHex) {
    // The signed and 0x entries have six characters after the hash, so a length check lets them
    // through. A general number parser such as strtol would accept them too, so each character
    // must be checked as a hex digit.
    for (const char* text : {"", "#", "FF8000", "#GG0000", "#12345", "#1234567", "#123456789", " #FF8000", "#FF8000 ",
                             "#-F8000", "#0x1234"})
        EXPECT_FALSE(Color::FromHex(text).has_value()) << '"' << text << '"';
}

TEST(Color, FormatsHexWithRoundingAndClamping) {
    EXPECT_EQ(Color::white.ToHex(), "#FFFFFFFF");
    EXPECT_EQ(Color::clear.ToHex(), "#00000000");
    // 0.5 * 255 is 127.5 and rounds up to 128, or 80 hex; 0.25 * 255 is 63.75 and gives 64, or 40
    // hex.
    EXPECT_EQ((Color{0.5f, 0.25f, 1.0f, 1.0f}).ToHex(), "#8040FFFF");
    EXPECT_EQ((Color{2.0f, -1.0f, 0.0f, 1.0f}).ToHex(false), "#FF0000");
    // Every byte survives a round trip through text.
    for (int v = 0; v < 256; ++v) {
        // Green runs opposite to red, so swapped channels would show up. The comparison uses
        // packed bytes, free of float tolerance.
        Color c{v / 255.0f, 1.0f - v / 255.0f, 0.0f, v / 255.0f};
        std::optional<Color> back = Color::FromHex(c.ToHex());
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->ToColor32(), c.ToColor32()) << v;
    }
}

TEST(Color, ArithmeticAndConstants) {
    EXPECT_EQ(Color{}.a, 1.0f);
    EXPECT_EQ((Color{1, 0, 0}).a, 1.0f);
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 3.0f), Color::white);
    // Twice the way from clear to gray doubles each channel, and alpha reaches 2 because nothing
    // is clamped.
    EXPECT_EQ(Color::LerpUnclamped(Color::clear, Color::gray, 2.0f), (Color{1, 1, 1, 2}));
    EXPECT_EQ(Color::red * Color::yellow, (Color{1, 0, 0, 1}));
    EXPECT_EQ(Color::red + Color::blue, (Color{1, 0, 1, 2}));  // alpha adds too
    EXPECT_EQ(Color::white - Color::red, (Color{0, 1, 1, 0}));
    EXPECT_EQ(Color::white * 0.5f, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(Color::gray, Color::grey);
    EXPECT_NE(Color::red, (Color{1, 0, 0, 0.99f}));
    EXPECT_EQ(Color32(Color::cyan.ToColor32()), (Color32{0, 255, 255, 255}));
    // 51 / 255 is 0.2.
    EXPECT_EQ((Color32{255, 0, 51, 255}).ToColor(), (Color{1, 0, 0.2f, 1}));
    EXPECT_THROW(Color::red[4], std::out_of_range);
}

TEST(Color, HsvRoundTrip) {
    for (Color c : {Color::red, Color::yellow, Color::cyan, Color{0.2f, 0.4f, 0.9f, 1}, Color::gray, Color::black}) {
        float h, s, v;
        Color::RGBToHSV(c, h, s, v);
        EXPECT_GE(h, 0.0f);
        // Hue is half-open: red must come back as 0, not 1. Gray and black have no real hue but
        // still need one in range.
        EXPECT_LT(h, 1.0f);
        EXPECT_EQ(Color::HSVToRGB(h, s, v), c) << c;
    }
    EXPECT_EQ(Color::HSVToRGB(1.0f / 3.0f, 1, 1), Color::green);
}

TEST(Rect, ContainsIsHalfOpen) {
    // The arguments are x, y, width and height, so the far edges are 10 + 30 and 20 + 40.
    const Rect r(10, 20, 30, 40);
    EXPECT_EQ(r.xMax(), 40.0f);
    EXPECT_EQ(r.yMax(), 60.0f);
    EXPECT_EQ(r.center(), Vector2(25, 40));
    EXPECT_TRUE(r.Contains(Vector2(10, 20)));
    EXPECT_TRUE(r.Contains(Vector2(39.99f, 59.99f)));
    EXPECT_FALSE(r.Contains(Vector2(40, 30)));
    EXPECT_FALSE(r.Contains(Vector2(20, 60)));
    EXPECT_FALSE(r.Contains(Vector2(9.99f, 30)));
    EXPECT_TRUE(r.Contains(Vector3(15, 25, -100)));
    // The shared edge of adjacent rects belongs to exactly one of them.
    const Rect right(40, 20, 10, 40);
    EXPECT_TRUE(right.Contains(Vector2(40, 30)));
    EXPECT_FALSE(r.Overlaps(right));
    // This rect starts at (39, 59) and shares a one-unit corner square with r.
    EXPECT_TRUE(r.Overlaps(Rect(39, 59, 5, 5)));
    // A negative size counts from the other edge.
    EXPECT_TRUE(Rect(40, 60, -30, -40).Contains(Vector2(25, 40)));
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
}

TEST(Bounds, ContainsEncapsulatesAndIntersects) {
    Bounds b(Vector3::zero, {2, 4, 6});  // size, not extents
    EXPECT_EQ(b.extents, Vector3(1, 2, 3));
    EXPECT_EQ(b.min(), Vector3(-1, -2, -3));
    EXPECT_TRUE(b.Contains({1, 2, 3}));
    EXPECT_FALSE(b.Contains({1.01f, 0, 0}));
    // Growing to reach x = 5 moves the far face alone: x now spans -1 to 5, which puts the centre
    // at 2.
    b.Encapsulate(Vector3(5, 0, 0));
    EXPECT_EQ(b.max(), Vector3(5, 2, 3));
    EXPECT_EQ(b.center, Vector3(2, 0, 0));
    b.Encapsulate(Bounds({0, 10, 0}, {2, 2, 2}));
    EXPECT_EQ(b.max(), Vector3(5, 11, 3));
    EXPECT_TRUE(b.Intersects(Bounds({6, 0, 0}, {2, 2, 2})));  // touching faces
    EXPECT_FALSE(b.Intersects(Bounds({6.1f, 0, 0}, {2, 2, 2})));
    // The amount is added to the whole size, so each face moves out by half of it, here 1.
    b.Expand(2.0f);
    EXPECT_EQ(b.max(), Vector3(6, 12, 4));
    EXPECT_EQ(Bounds::FromMinMax({0, 0, 0}, {2, 2, 2}).ClosestPoint({5, 1, -1}), Vector3(2, 1, 0));
    // The nearest point is (2, 1, 0), leaving offsets of 3, 0 and -1: 9 + 0 + 1 = 10.
    EXPECT_FLOAT_EQ(Bounds::FromMinMax({0, 0, 0}, {2, 2, 2}).SqrDistance({5, 1, -1}), 10.0f);
}

TEST(Bounds, IntersectRayGivesTheEntryDistance) {
    const Bounds box({0, 0, 10}, {2, 2, 2});
    float distance = -1;
    // The near face is at z = 9. Were the direction left at length 5, the distance would come out
    // as 1.8.
    ASSERT_TRUE(box.IntersectRay(Ray(Vector3::zero, {0, 0, 5}), distance));
    EXPECT_FLOAT_EQ(distance, 9.0f);
    ASSERT_TRUE(box.IntersectRay(Ray({0, 0, 10}, Vector3::up), distance));
    EXPECT_EQ(distance, 0.0f);  // starts inside
    EXPECT_FALSE(box.IntersectRay(Ray(Vector3::zero, Vector3::back)));
    EXPECT_FALSE(box.IntersectRay(Ray({2, 0, 0}, Vector3::forward)));  // parallel, outside the slab
    EXPECT_TRUE(box.IntersectRay(Ray({0, 5, 10}, Vector3::down)));
}

TEST(Ray, DirectionIsNormalised) {
    const Ray r({1, 2, 3}, {0, 0, 10});
    EXPECT_EQ(r.direction, Vector3::forward);
    EXPECT_EQ(r.GetPoint(2.5f), Vector3(1, 2, 5.5f));
    // (3, 4) has length 5, so five units along it from (1, 1) ends at (4, 5).
    EXPECT_EQ(Ray2D({1, 1}, {3, 4}).GetPoint(5), Vector2(4, 5));
}

}  // namespace
