#include "framework/utilities/BloomFilter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/AllocCounter.h"

namespace {

using BloomFilter::ArgumentNullError;
using BloomFilter::ArgumentOutOfRangeError;
using BloomFilter::Filter;
using BloomFilter::HashInt32;
using BloomFilter::HashPolicy;
using BloomFilter::HashString;

TEST(BloomFilterTest, DefaultSecondaryHashesGiveTheKnownValues) {
    EXPECT_EQ(HashString(std::string_view("")), 0);
    EXPECT_EQ(HashString(std::string_view("abc")), -317513893);
    EXPECT_EQ(HashString(std::u16string_view(u"abc")), static_cast<int>(0xED131F5Bu));
    // Longer texts drive h negative, where the right shifts must be arithmetic;
    // the values were worked out apart from this code.
    EXPECT_EQ(HashString(std::string_view("Hello, World! 0123456789")), 1340227784);
    EXPECT_EQ(HashString(std::string_view("\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80")), 2132041343);
    EXPECT_EQ(HashInt32(0), -895235421);
    EXPECT_EQ(HashInt32(0), static_cast<int>(0xCAA3CAA3u));
    EXPECT_EQ(HashInt32(1), 316017654);
    // The policy is what a filter without a hash function falls back to.
    EXPECT_EQ(HashPolicy<std::string>::DefaultSecondary("abc"), -317513893);
    EXPECT_EQ(HashPolicy<int>::DefaultSecondary(0), -895235421);
    EXPECT_EQ(HashPolicy<int>::HashCode(-42), -42);
}

// Text is hashed as its UTF-16 code units; each ill-formed UTF-8 sequence
// counts as one U+FFFD.
TEST(BloomFilterTest, StringHashWalksUtf16CodeUnits) {
    const struct {
        const char* utf8;
        std::u16string units;
    } cases[] = {
        {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},  // outside the BMP: a surrogate pair
        {"a\xFF" "b", u"a\uFFFDb"},
        {"\xE2\x82", u"\uFFFD"},                  // truncated at the end
        {"\xE2\x82" "b", u"\uFFFDb"},             // truncated, next byte starts anew
        {"\xC0\xAF", u"\uFFFD\uFFFD"},            // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\x80" "a", u"\uFFFDa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(HashString(std::string_view(c.utf8)), HashString(std::u16string_view(c.units)));
    }
    // A surrogate pair is two units, not the code point itself.
    EXPECT_NE(HashString(std::string_view("\xF0\x9F\x98\x80")), HashString(std::u16string_view(u"\xF600")));
}

TEST(BloomFilterTest, SizesFromCapacityAndErrorRate) {
    const struct {
        const char* name;
        std::function<Filter<std::string>()> make;
        int bits;
        int k;
    } cases[] = {
        {"1000 at 0.01", [] { return Filter<std::string>(1000, 0.01f); }, 9586, 7},
        {"100 at 0.99", [] { return Filter<std::string>(100, 0.99f); }, 3, 0},
        {"100 at 1/100", [] { return Filter<std::string>(100); }, 959, 7},
        {"10000 at 0.01", [] { return Filter<std::string>(10000, 0.01f); }, 95851, 7},
        {"1 at 0.5", [] { return Filter<std::string>(1, 0.5f); }, 2, 1},
        {"given m and k", [] { return Filter<std::string>(5, 0.5f, nullptr, 64, 3); }, 64, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto filter = c.make();
        EXPECT_EQ(filter.BitCount(), c.bits);
        EXPECT_EQ(filter.HashFunctionCount(), c.k);
    }
}

TEST(BloomFilterTest, AddedItemsAreContainedAndFalsePositivesStayNearTheRate) {
    Filter<std::string> strings(1000, 0.01f);
    EXPECT_EQ(strings.Truthiness(), 0.0);
    for (int i = 0; i < 1000; ++i) EXPECT_FALSE(strings.Contains("item " + std::to_string(i)));
    for (int i = 0; i < 1000; ++i) strings.Add("item " + std::to_string(i));
    for (int i = 0; i < 1000; ++i) EXPECT_TRUE(strings.Contains("item " + std::to_string(i))) << i;
    int falsePositives = 0;
    for (int i = 0; i < 20000; ++i) falsePositives += strings.Contains("other " + std::to_string(i));
    EXPECT_LT(falsePositives, 20000 * 0.02);
    // At capacity about half the bits are set.
    EXPECT_NEAR(strings.Truthiness(), 0.5, 0.05);

    Filter<int> ints(1000, 0.01f);
    for (int i = 0; i < 1000; ++i) ints.Add(i * 7919);
    for (int i = 0; i < 1000; ++i) EXPECT_TRUE(ints.Contains(i * 7919)) << i;
    falsePositives = 0;
    for (int i = 0; i < 20000; ++i) falsePositives += ints.Contains(-1 - i);
    EXPECT_LT(falsePositives, 20000 * 0.02);
}

TEST(BloomFilterTest, NoHashesMeansEverythingIsContained) {
    Filter<std::string> filter(100, 0.99f);
    ASSERT_EQ(filter.HashFunctionCount(), 0);
    EXPECT_TRUE(filter.Contains("never added"));
    filter.Add("x");
    EXPECT_EQ(filter.Truthiness(), 0.0);
}

TEST(BloomFilterTest, TruthinessIsTheFractionOfSetBits) {
    // k = 1 and a secondary hash of 0: an int sets bit |item mod m|.
    Filter<int> filter(10, 0.5f, [](const int&) { return 0; }, 64, 1);
    filter.Add(3);
    EXPECT_DOUBLE_EQ(filter.Truthiness(), 1.0 / 64);
    filter.Add(3 + 64);
    EXPECT_DOUBLE_EQ(filter.Truthiness(), 1.0 / 64);
    filter.Add(63);
    EXPECT_DOUBLE_EQ(filter.Truthiness(), 2.0 / 64);
}

// Bit positions: |(primary + i * secondary) mod m| in wrapping 32-bit
// arithmetic with a truncating remainder. Probe items 0..m-1 have a
// secondary hash of 0, so probe j is contained exactly when bit j is set.
TEST(BloomFilterTest, BitPositionsFollowDoubleHashing) {
    constexpr int kBits = 10;
    const auto secondary = [](const int& item) {
        if (item == INT_MAX) return INT_MAX;
        if (item == 1000) return -3;
        return 0;
    };
    const struct {
        int item;
        std::set<int> bits;
    } cases[] = {
        {-7, {7}},                // remainder takes the sign of h: not bit 3
        {INT_MIN, {8}},
        {1000, {0, 4, 7}},        // 1000, 997, 994
        {INT_MAX, {2, 5, 7}},     // INT_MAX, 2*INT_MAX and 3*INT_MAX wrapped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        Filter<int> filter(10, 0.5f, secondary, kBits, 3);
        filter.Add(c.item);
        std::set<int> set;
        for (int j = 0; j < kBits; ++j) {
            if (filter.Contains(j)) set.insert(j);
        }
        EXPECT_EQ(set, c.bits);
    }
}

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};
struct PointPolicy {
    static int HashCode(const Point& p) { return p.x * 31 + p.y; }
};

TEST(BloomFilterTest, OtherTypesUseTheirOwnHashFunction) {
    Filter<Point, PointPolicy> points(100, [](const Point& p) { return HashInt32(p.x ^ (p.y << 16)); });
    EXPECT_EQ(points.BitCount(), 959);  // error rate 1 / capacity
    for (int i = 0; i < 100; ++i) points.Add({i, -i});
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(points.Contains({i, -i}));
    EXPECT_FALSE(points.Contains({5, 5}));

    // std::hash gives the primary hash of types that have one.
    Filter<long long> longs(100, 0.01f, [](const long long& v) { return HashInt32(static_cast<int>(v >> 7)); });
    longs.Add(1LL << 40);
    EXPECT_TRUE(longs.Contains(1LL << 40));
}

TEST(BloomFilterTest, AddAndContainsAllocateNothing) {
    Filter<std::string> filter(1000, 0.01f);
    const std::string longText = "a text well past the small-string buffer, \xC3\xA9 included";
    Engine::Testing::AllocScope scope;
    filter.Add(longText);
    EXPECT_TRUE(filter.Contains(longText));
    EXPECT_EQ(scope.Count(), 0u);
}

struct Refusal {
    const char* name;
    std::function<void()> build;
    const char* message;
    const char* param;   // nullptr: not an argument error with a parameter
    const char* actual;  // nullptr: no actual value carried
    bool nullArgument = false;
};

TEST(BloomFilterTest, RefusedConstructionsSayWhy) {
    const Refusal cases[] = {
        {"capacity 0", [] { Filter<std::string>{0}; }, "capacity must be > 0", "capacity", "0"},
        {"negative capacity, bad rate too", [] { Filter<std::string>(-5, 0.0f); }, "capacity must be > 0",
         "capacity", "-5"},
        {"error rate 0", [] { Filter<std::string>(100, 0.0f); },
         "errorRate must be between 0 and 1, exclusive. Was 0", "errorRate", "0"},
        {"error rate 1", [] { Filter<std::string>(100, 1.0f); },
         "errorRate must be between 0 and 1, exclusive. Was 1", "errorRate", "1"},
        {"error rate 1.5", [] { Filter<int>(100, 1.5f); },
         "errorRate must be between 0 and 1, exclusive. Was 1.5", "errorRate", "1.5"},
        {"negative error rate", [] { Filter<int>(100, -0.25f); },
         "errorRate must be between 0 and 1, exclusive. Was -0.25", "errorRate", "-0.25"},
        {"NaN error rate", [] { Filter<int>(100, NAN); },
         "errorRate must be between 0 and 1, exclusive. Was NaN", "errorRate", "NaN"},
        {"too many bits", [] { Filter<std::string>(INT_MAX, 0.001f); },
         "The provided capacity and errorRate values would result in an array of length > int.MaxValue. "
         "Please reduce either of these values. Capacity: 2147483647, Error rate: 0.001",
         nullptr, nullptr},
        {"no bits given", [] { Filter<int>(10, 0.5f, nullptr, 0, 1); },
         "The provided capacity and errorRate values would result in an array of length > int.MaxValue. "
         "Please reduce either of these values. Capacity: 10, Error rate: 0.5",
         nullptr, nullptr},
        {"no hash function for Point", [] { Filter<Point, PointPolicy>(100); },
         "Please provide a hash function for your type T, when T is not a string or int.", "hashFunction",
         nullptr, true},
        {"bad rate before missing hash function", [] { Filter<Point, PointPolicy>(100, 2.0f); },
         "errorRate must be between 0 and 1, exclusive. Was 2", "errorRate", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.build();
            ADD_FAILURE() << "constructed";
        } catch (const std::out_of_range& error) {
            EXPECT_FALSE(c.nullArgument);
            EXPECT_STREQ(error.what(), c.message);
            const auto* argument = dynamic_cast<const ArgumentOutOfRangeError*>(&error);
            ASSERT_NE(argument, nullptr);
            EXPECT_EQ(argument->ParamName(), c.param ? c.param : "");
            EXPECT_EQ(argument->ActualValue(), c.actual ? c.actual : "");
        } catch (const std::invalid_argument& error) {
            EXPECT_TRUE(c.nullArgument);
            EXPECT_STREQ(error.what(), c.message);
            const auto* argument = dynamic_cast<const ArgumentNullError*>(&error);
            ASSERT_NE(argument, nullptr);
            EXPECT_EQ(argument->ParamName(), c.param);
        }
    }
}

}  // namespace

namespace {
// Primary hash = the item itself, so a test picks h exactly.
struct IdentityPolicy {
    static int HashCode(int item) noexcept { return item; }
};
}  // namespace

// The remainder must stay exact for every bit count and every 32-bit h,
// the extremes included (the small cases above cover the sign rule).
TEST(BloomFilterTest, BitPositionsAreExactForLargeBitCounts) {
    const int ms[] = {1, 3, 9586, 95851, 999983, 1 << 20};
    const int hs[] = {0, 1, -1, 12345, -12345, INT_MAX, INT_MIN, INT_MIN + 1, 1 << 30, -(1 << 30)};
    for (const int m : ms) {
        for (const int h : hs) {
            SCOPED_TRACE(::testing::Message() << "m=" << m << " h=" << h);
            Filter<int, IdentityPolicy> filter(1, 0.5f, [](const int&) { return 0; }, m, 1);
            filter.Add(h);
            const long long r = static_cast<long long>(h) % m;
            const int expected = static_cast<int>(r < 0 ? -r : r);
            EXPECT_DOUBLE_EQ(filter.Truthiness(), 1.0 / m);
            EXPECT_TRUE(filter.Contains(expected));
            if (m > 1) {
                EXPECT_FALSE(filter.Contains((expected + 1) % m));
            }
        }
    }
}

// Contains tests its first probe alone, then the others all together for a
// small k and one by one for a larger one; for every k around those edges
// each probe, wherever it falls, must be able to refuse an item alone.
TEST(BloomFilterTest, ContainsNeedsEveryProbeForAnyK) {
    constexpr int kBits = 64;
    for (const int k : {1, 2, 7, 9, 10, 17, 30}) {
        SCOPED_TRACE(::testing::Message() << "k=" << k);
        // Secondary 1: item h sets bits |h|, |h+1|, ..., |h+k-1|.
        Filter<int, IdentityPolicy> filter(1, 0.5f, [](const int&) { return 1; }, kBits, k);
        filter.Add(0);      // bits 0 .. k-1
        filter.Add(k + 1);  // bits k+1 .. 2k: bit k alone stays clear
        EXPECT_TRUE(filter.Contains(0));
        EXPECT_TRUE(filter.Contains(k + 1));
        EXPECT_TRUE(filter.Contains(1 - k));  // |1-k| .. 0: negative h, the same bits
        // Item j meets the clear bit at probe k-j and at no other.
        for (int j = 1; j <= k; ++j) EXPECT_FALSE(filter.Contains(j)) << "clear at probe " << k - j;
    }
}
