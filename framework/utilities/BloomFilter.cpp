/*
 * Hashes text for the filter and holds its rarely run parts, the float formatting and the throwing
 * helpers. UTF-8 is decoded straight into the hash one UTF-16 unit at a time, so well-formed text
 * hashes the same in either encoding. HashStringTail takes over the state of the header's inline
 * ASCII loop at the first non-ASCII byte.
 */
#include "framework/utilities/BloomFilter.h"

#include <charconv>

namespace BloomFilter {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Feeds the UTF-16 code units of a scalar value.
template <class Sink>
void EmitUtf16(char32_t cp, Sink& sink) {
    if (cp < 0x10000) {
        sink(static_cast<std::uint32_t>(cp));
    } else {
        // Splits into a surrogate pair: U+1F600 leaves 0xF600, which gives 0xD83D and 0xDE00.
        cp -= 0x10000;
        sink(0xD800u + static_cast<std::uint32_t>(cp >> 10));
        sink(0xDC00u + static_cast<std::uint32_t>(cp & 0x3FF));
    }
}

// Well-formed UTF-8 only (no overlongs, surrogates or values past U+10FFFF);
// each maximal ill-formed subpart becomes one U+FFFD, as standard decoders do.
template <class Sink>
void DecodeUtf8(std::string_view text, Sink& sink) {
    char32_t cp = 0;
    int needed = 0;
    int seen = 0;
    // Range allowed for the next continuation byte. Some lead bytes narrow it, and it widens again
    // after one byte.
    unsigned lower = 0x80;
    unsigned upper = 0xBF;
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned byte = static_cast<unsigned char>(text[i]);
        if (needed == 0) {
            ++i;
            if (byte <= 0x7F) {
                sink(byte);
            } else if (byte >= 0xC2 && byte <= 0xDF) {
                needed = 1;
                cp = byte & 0x1F;
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                // E0 followed by less than A0 would be overlong, and ED followed by more than 9F a
                // surrogate.
                if (byte == 0xE0) lower = 0xA0;
                if (byte == 0xED) upper = 0x9F;
                needed = 2;
                cp = byte & 0x0F;
            } else if (byte >= 0xF0 && byte <= 0xF4) {
                if (byte == 0xF0) lower = 0x90;
                if (byte == 0xF4) upper = 0x8F;
                needed = 3;
                cp = byte & 0x07;
            } else {
                // Stray continuation bytes, C0, C1 and F5 to FF cannot start a sequence.
                EmitUtf16(kReplacement, sink);
            }
            continue;
        }
        // `i` stays put here, so the byte is read again as a lead: E2 82 41 gives U+FFFD, then
        // "A".
        if (byte < lower || byte > upper) {
            // The broken sequence ends before this byte, which starts anew.
            cp = 0;
            needed = seen = 0;
            lower = 0x80;
            upper = 0xBF;
            EmitUtf16(kReplacement, sink);
            continue;
        }
        ++i;
        lower = 0x80;
        upper = 0xBF;
        // E2 82 AC runs through 0x2 and 0x82 to 0x20AC.
        cp = (cp << 6) | (byte & 0x3F);
        if (++seen == needed) {
            EmitUtf16(cp, sink);
            cp = 0;
            needed = seen = 0;
        }
    }
    // The text ended inside a sequence, which counts as one replacement.
    if (needed != 0) EmitUtf16(kReplacement, sink);
}

}  // namespace

int HashString(std::u16string_view codeUnits) noexcept {
    detail::OneAtATime hash;
    for (const char16_t unit : codeUnits) hash.Mix(unit);
    return hash.Finish();
}

namespace detail {
int HashStringTail(OneAtATime hash, std::string_view rest) noexcept {
    // Captured by reference, so Finish below sees every unit mixed in.
    auto mix = [&hash](std::uint32_t unit) { hash.Mix(unit); };
    DecodeUtf8(rest, mix);
    return hash.Finish();
}
}  // namespace detail

namespace detail {

std::string FormatFloat(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminator, so the end comes from result.ptr. 1e-10 ends up as "1E-10".
    std::string text(buffer, result.ptr);
    for (char& c : text) {
        if (c == 'e') c = 'E';
    }
    return text;
}

void ThrowCapacity(int capacity) {
    throw ArgumentOutOfRangeError("capacity", std::to_string(capacity), "capacity must be > 0");
}

void ThrowErrorRate(float errorRate) {
    const std::string value = FormatFloat(errorRate);
    throw ArgumentOutOfRangeError("errorRate", value,
                                  "errorRate must be between 0 and 1, exclusive. Was " + value);
}

// Reached when m is below 1, as when BestM turns an oversized bit count into INT_MIN. Two
// arguments share the cause, so no single parameter is named.
void ThrowLength(int capacity, float errorRate) {
    throw ArgumentOutOfRangeError(
        "", "",
        "The provided capacity and errorRate values would result in an array of length > int.MaxValue. "
        "Please reduce either of these values. Capacity: " +
            std::to_string(capacity) + ", Error rate: " + FormatFloat(errorRate));
}

void ThrowNoHashFunction() {
    throw ArgumentNullError("hashFunction",
                            "Please provide a hash function for your type T, when T is not a string or int.");
}

}  // namespace detail

}  // namespace BloomFilter
