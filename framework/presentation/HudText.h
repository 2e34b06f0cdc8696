#pragma once
// Number texts for labels that change every frame: cached strings, digit
// strings, and ordinals (1st, 2nd ...).
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Strova {

class NumberToString {
public:
    // "0" to "9".
    static const std::array<std::string, 10> NUMBERS;

    // Entry i, 0..max, is prefix + i + sufix. A max below -1 is refused.
    explicit NumberToString(int max = 10, std::string_view prefix = {}, std::string_view sufix = {});

    // The cached text of 0..max, else the empty string.
    const std::string& GetNumberToString(int number) const;
    // The digit 0..9, else the empty string.
    static const std::string& GetNumberString(int number);
    // The digits of number, lowest first, as many as fit; how many were
    // written. Nothing for numbers below 1.
    static int GetStrings(int number, std::span<std::string> strings);

    int max;
    std::vector<std::string> numbers;
};

struct IntExtensions {
    // 1st, 2nd, 3rd, 4th, 11th, 21st ...; numbers below 1 get no suffix.
    static std::string ToOrdinalString(int number);
};

}  // namespace Strova
