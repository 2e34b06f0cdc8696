/*
 * Turns integers into label text by table lookup, digit by digit or with an ordinal ending. A
 * NumberToString builds its table once in the constructor, and lookups return references into it
 * without building a string. Those references last only as long as the object and its table.
 */
#include "framework/presentation/HudText.h"

#include <climits>
#include <stdexcept>

namespace Strova {

namespace {
const std::string& Empty() {
    // Static, so the returned reference outlives the call.
    static const std::string empty;
    return empty;
}
}  // namespace

const std::array<std::string, 10> NumberToString::NUMBERS = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

NumberToString::NumberToString(int max, std::string_view prefix, std::string_view sufix) : max(max) {
    // max + 1 entries: -1 gives none, anything lower has no size.
    if (max < -1 || max == INT_MAX) throw std::invalid_argument("NumberToString: max " + std::to_string(max));
    numbers.reserve(static_cast<size_t>(max) + 1);
    for (int i = 0; i <= max; ++i) numbers.push_back(std::string(prefix) + std::to_string(i) + std::string(sufix));
}

const std::string& NumberToString::GetNumberToString(int number) const {
    if (number < 0 || number > max) return Empty();
    return numbers[static_cast<size_t>(number)];
}

const std::string& NumberToString::GetNumberString(int number) {
    if (number < 0 || number > 9) return Empty();
    return NUMBERS[static_cast<size_t>(number)];
}

int NumberToString::GetStrings(int number, std::span<std::string> strings) {
    int written = 0;
    while (number > 0 && written < static_cast<int>(strings.size())) {
        // 407 is written as 7, 0, 4; with room for two strings it stops after 7, 0.
        strings[static_cast<size_t>(written++)] = NUMBERS[static_cast<size_t>(number % 10)];
        number /= 10;
    }
    return written;
}

std::string IntExtensions::ToOrdinalString(int number) {
    std::string text = std::to_string(number);
    if (number < 1) return text;
    const int r = number % 100;
    // The teens are tested first: 112 gives r = 12 and 112th, while 121 gives r = 21 and 121st.
    if (r >= 11 && r <= 13) return text + "th";
    switch (r % 10) {
        case 1: return text + "st";
        case 2: return text + "nd";
        case 3: return text + "rd";
        default: return text + "th";
    }
}

}  // namespace Strova
