// Cached number strings, digit strings and ordinals.
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/presentation/HudText.h"

using namespace Strova;

TEST(HudTextTest, OrdinalSuffixes) {
    struct Case {
        int number;
        const char* text;
    };
    for (Case c : {Case{0, "0"}, Case{-3, "-3"}, Case{1, "1st"}, Case{2, "2nd"}, Case{3, "3rd"}, Case{4, "4th"},
                   Case{11, "11th"}, Case{12, "12th"}, Case{13, "13th"}, Case{21, "21st"}, Case{22, "22nd"},
                   Case{101, "101st"}, Case{111, "111th"}, Case{112, "112th"}, Case{1001, "1001st"},
                   Case{INT_MIN, "-2147483648"}}) {
        EXPECT_EQ(IntExtensions::ToOrdinalString(c.number), c.text) << c.number;
    }
}

TEST(HudTextTest, CachedStringsCoverZeroToMaxOnly) {
    NumberToString prefixed(3, "x");
    EXPECT_EQ(prefixed.numbers, (std::vector<std::string>{"x0", "x1", "x2", "x3"}));
    EXPECT_EQ(prefixed.GetNumberToString(2), "x2");
    EXPECT_EQ(prefixed.GetNumberToString(4), "");
    EXPECT_EQ(prefixed.GetNumberToString(-1), "");

    NumberToString defaults;
    EXPECT_EQ(defaults.numbers.size(), 11u);
    EXPECT_EQ(defaults.GetNumberToString(10), "10");
    EXPECT_EQ(NumberToString(2, {}, "%").GetNumberToString(1), "1%");
    EXPECT_TRUE(NumberToString(-1).numbers.empty());
    EXPECT_THROW(NumberToString(-2), std::invalid_argument);

    EXPECT_EQ(NumberToString::GetNumberString(0), "0");
    EXPECT_EQ(NumberToString::GetNumberString(9), "9");
    EXPECT_EQ(NumberToString::GetNumberString(10), "");
    EXPECT_EQ(NumberToString::GetNumberString(-1), "");
}

TEST(HudTextTest, DigitStringsLowestFirstAsManyAsFit) {
    std::vector<std::string> five(5, "-");
    EXPECT_EQ(NumberToString::GetStrings(507, five), 3);
    EXPECT_EQ(five, (std::vector<std::string>{"7", "0", "5", "-", "-"}));

    std::vector<std::string> two(2);
    EXPECT_EQ(NumberToString::GetStrings(507, two), 2);
    EXPECT_EQ(two, (std::vector<std::string>{"7", "0"}));

    std::vector<std::string> untouched(2, "-");
    EXPECT_EQ(NumberToString::GetStrings(0, untouched), 0);
    EXPECT_EQ(NumberToString::GetStrings(-45, untouched), 0);
    EXPECT_EQ(untouched, (std::vector<std::string>{"-", "-"}));
    EXPECT_EQ(NumberToString::GetStrings(10, {}), 0);
}
