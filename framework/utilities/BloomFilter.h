#pragma once
// A Bloom filter: "possibly added" or "certainly not added" with a
// false-positive rate chosen at construction. Each item is hashed twice (its
// own hash code and a secondary hash) and its k bit positions come from the
// two by double hashing. The filter keeps neither the items nor a count.
#include <bit>
#include <climits>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace BloomFilter {

namespace detail {
// Signed 32-bit one-at-a-time state; unsigned storage keeps the wrap-around
// defined, the casts give the arithmetic right shifts.
class OneAtATime {
public:
    void Mix(std::uint32_t codeUnit) noexcept {
        h_ += codeUnit;
        h_ += h_ << 10;
        h_ ^= ShiftRightArithmetic(h_, 6);
    }
    int Finish() const noexcept {
        std::uint32_t h = h_;
        h += h << 3;
        h ^= ShiftRightArithmetic(h, 11);
        h += h << 15;
        return static_cast<int>(h);
    }

private:
    static std::uint32_t ShiftRightArithmetic(std::uint32_t value, int bits) noexcept {
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(value) >> bits);
    }
    std::uint32_t h_ = 0;
};

// Continues a hash over text that starts at a non-ASCII byte (decoded as UTF-8).
int HashStringTail(OneAtATime hash, std::string_view rest) noexcept;
}  // namespace detail

// One-at-a-time mixing over UTF-16 code units, wrapping 32-bit signed
// arithmetic with arithmetic right shifts. "" -> 0, "abc" -> -317513893.
int HashString(std::u16string_view codeUnits) noexcept;

// The same over the UTF-16 form of UTF-8 text, decoded on the fly (no
// allocation); each ill-formed sequence counts as one U+FFFD. ASCII bytes are
// their own code units, so the common case stays inline.
inline int HashString(std::string_view utf8) noexcept {
    detail::OneAtATime hash;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte >= 0x80) return detail::HashStringTail(hash, utf8.substr(i));
        hash.Mix(byte);
    }
    return hash.Finish();
}

// Integer mixing of the item's 32 bits as an unsigned value, logical shifts.
// 0 -> -895235421, 1 -> 316017654.
constexpr int HashInt32(int input) noexcept {
    std::uint32_t x = static_cast<std::uint32_t>(input);
    x = ~x + (x << 15);
    x = x ^ (x >> 12);
    x = x + (x << 2);
    x = x ^ (x >> 4);
    x = x * 2057u;
    x = x ^ (x >> 16);
    return static_cast<int>(x);
}

// A refused argument: what() is the message alone; the parameter and the
// value it had travel beside it.
class ArgumentOutOfRangeError : public std::out_of_range {
public:
    ArgumentOutOfRangeError(std::string paramName, std::string actualValue, const std::string& message)
        : std::out_of_range(message), paramName_(std::move(paramName)), actualValue_(std::move(actualValue)) {}
    const std::string& ParamName() const noexcept { return paramName_; }
    const std::string& ActualValue() const noexcept { return actualValue_; }

private:
    std::string paramName_;
    std::string actualValue_;
};

class ArgumentNullError : public std::invalid_argument {
public:
    ArgumentNullError(std::string paramName, const std::string& message)
        : std::invalid_argument(message), paramName_(std::move(paramName)) {}
    const std::string& ParamName() const noexcept { return paramName_; }

private:
    std::string paramName_;
};

namespace detail {
// Shortest text that reads back as the same float ("0.01", "1", "NaN").
std::string FormatFloat(float value);
[[noreturn]] void ThrowCapacity(int capacity);
[[noreturn]] void ThrowErrorRate(float errorRate);
[[noreturn]] void ThrowLength(int capacity, float errorRate);
[[noreturn]] void ThrowNoHashFunction();

constexpr int FoldHash(std::size_t hash) noexcept {
    const auto wide = static_cast<std::uint64_t>(hash);
    return static_cast<int>(static_cast<std::uint32_t>(wide ^ (wide >> 32)));
}

// A double to int as a cast on hardware would: NaN and anything out of
// range (infinities included) become the smallest int.
constexpr int ToIntOrMin(double value) noexcept {
    return value >= -2147483648.0 && value < 2147483648.0 ? static_cast<int>(value) : INT_MIN;
}

inline double RoundHalfEven(double value) noexcept {
    const double nearest = std::round(value);
    if (std::fabs(value - std::trunc(value)) == 0.5) return 2.0 * std::round(value / 2.0);
    return nearest;
}
}  // namespace detail

// How a Filter hashes T. HashCode is the item's own hash code (the one that
// goes with its equality). DefaultSecondary, where present, is the secondary
// hash used when the caller gives none: only string and int have one.
template <class T>
struct HashPolicy {
    static int HashCode(const T& item) noexcept(noexcept(std::hash<T>{}(item))) {
        return detail::FoldHash(std::hash<T>{}(item));
    }
};

template <>
struct HashPolicy<int> {
    static constexpr int HashCode(int item) noexcept { return item; }
    static constexpr int DefaultSecondary(int item) noexcept { return HashInt32(item); }
};

template <>
struct HashPolicy<std::string> {
    static int HashCode(const std::string& item) noexcept { return detail::FoldHash(std::hash<std::string>{}(item)); }
    static int DefaultSecondary(const std::string& item) noexcept { return HashString(std::string_view(item)); }
};

template <class Policy, class T>
concept HasDefaultSecondary = requires(const T& item) {
    { Policy::DefaultSecondary(item) } -> std::convertible_to<int>;
};

template <class T, class Policy = HashPolicy<T>>
class Filter final {
public:
    using HashFunction = std::function<int(const T& input)>;

    // An empty HashFunction means "none given".
    explicit Filter(int capacity) : Filter(capacity, HashFunction{}) {}
    Filter(int capacity, float errorRate) : Filter(capacity, errorRate, HashFunction{}) {}
    Filter(int capacity, HashFunction hashFunction)
        : Filter(capacity, BestErrorRate(capacity), std::move(hashFunction)) {}
    Filter(int capacity, float errorRate, HashFunction hashFunction)
        : Filter(capacity, errorRate, std::move(hashFunction), BestM(capacity, errorRate),
                 BestK(capacity, errorRate)) {}
    // Throws ArgumentOutOfRangeError (std::out_of_range) for a bad capacity,
    // error rate or bit count, ArgumentNullError (std::invalid_argument) when
    // no hash function is given and T has no default one.
    Filter(int capacity, float errorRate, HashFunction hashFunction, int m, int k) {
        if (capacity < 1) detail::ThrowCapacity(capacity);
        // Written so that NaN is refused here too.
        if (!(errorRate > 0.0f && errorRate < 1.0f)) detail::ThrowErrorRate(errorRate);
        if (m < 1) detail::ThrowLength(capacity, errorRate);
        if (!hashFunction) {
            if constexpr (HasDefaultSecondary<Policy, T>) {
                hashFunction = [](const T& input) { return static_cast<int>(Policy::DefaultSecondary(input)); };
                defaultSecondary_ = true;
            } else {
                detail::ThrowNoHashFunction();
            }
        }
        _getHashSecondary = std::move(hashFunction);
        _hashFunctionCount = k;
        bitCount_ = m;
        reciprocal_ = ~std::uint64_t{0} / static_cast<std::uint32_t>(m) + 1;
        _hashBits.assign((static_cast<std::size_t>(m) + 63) / 64, 0);
    }

    void Add(const T& item) {
        const int primary = Policy::HashCode(item);
        const int secondary = Secondary(item);
        for (int i = 0; i < _hashFunctionCount; ++i) {
            const std::size_t bit = BitIndex(primary, secondary, i);
            _hashBits[bit / 64] |= std::uint64_t{1} << (bit % 64);
        }
    }

    // With k = 0 every item is "contained".
    bool Contains(const T& item) const {
        const int primary = Policy::HashCode(item);
        const int secondary = Secondary(item);
        if (_hashFunctionCount == 0) return true;
        // The first probe alone turns away half of the absent items, early.
        // For a small k the others are tested without a branch each: which of
        // them finds a clear bit is random, and a mispredicted exit costs more
        // than the few loads it saves.
        if (!IsSet(BitIndex(primary, secondary, 0))) return false;
        if (_hashFunctionCount > kBranchlessProbes + 1) return RestOneByOne(primary, secondary);
        std::uint64_t all = 1;
        for (int i = 1; i < _hashFunctionCount; ++i) all &= Word(BitIndex(primary, secondary, i));
        return (all & 1) != 0;
    }

    // Fraction of the bits that are set; walks the whole array.
    double Truthiness() const { return static_cast<double>(TrueBits()) / bitCount_; }

    // k and m as fixed at construction.
    int HashFunctionCount() const noexcept { return _hashFunctionCount; }
    int BitCount() const noexcept { return bitCount_; }

private:
    // k = round-half-even(m ln 2 / n).
    static int BestK(int capacity, float errorRate) {
        const double m = BestM(capacity, errorRate);
        const double k = capacity != 0 ? m * std::log(2.0) / capacity : NAN;
        return detail::ToIntOrMin(detail::RoundHalfEven(k));
    }

    // m = ceiling(n log_b p), b = 1 / 2^(ln 2); too large becomes INT_MIN,
    // which construction refuses.
    static int BestM(int capacity, float errorRate) {
        const double base = 1.0 / std::pow(2.0, std::log(2.0));
        const double logBase = std::log(static_cast<double>(errorRate)) / std::log(base);
        return detail::ToIntOrMin(std::ceil(capacity * logBase));
    }

    static float BestErrorRate(int capacity) {
        return capacity != 0 ? 1.0f / static_cast<float>(capacity) : INFINITY;
    }

    int TrueBits() const {
        int count = 0;
        for (const std::uint64_t word : _hashBits) count += std::popcount(word);
        return count;
    }

    // The default secondary is called directly, not through the std::function.
    int Secondary(const T& item) const {
        if constexpr (HasDefaultSecondary<Policy, T>) {
            if (defaultSecondary_) return static_cast<int>(Policy::DefaultSecondary(item));
        }
        return _getHashSecondary(item);
    }

    // |(primary + i * secondary) mod m|, wrapping 32-bit, remainder signed like
    // h. With truncating division |h mod m| = |h| mod m, and |h| fits 32 bits
    // unsigned (INT_MIN included); the remainder comes from a 64-bit reciprocal
    // of m, exact for every 32-bit dividend, instead of a division.
    int ComputeHash(int primaryHash, int secondaryHash, int i) const {
        const std::uint32_t h =
            static_cast<std::uint32_t>(primaryHash) + static_cast<std::uint32_t>(i) * static_cast<std::uint32_t>(secondaryHash);
        const std::uint32_t magnitude = static_cast<std::int32_t>(h) < 0 ? 0u - h : h;
        const std::uint64_t low = reciprocal_ * magnitude;
        return static_cast<int>((static_cast<unsigned __int128>(low) * static_cast<std::uint32_t>(bitCount_)) >> 64);
    }

    // Probes 1 .. k-1 when k is large: one branch each, since testing them all
    // would cost more loads than a misprediction. Out of line, so that the
    // common small k keeps to few registers.
    static constexpr int kBranchlessProbes = 8;
    [[gnu::noinline]] bool RestOneByOne(int primary, int secondary) const {
        for (int i = 1; i < _hashFunctionCount; ++i) {
            if (!IsSet(BitIndex(primary, secondary, i))) return false;
        }
        return true;
    }

    // The bit's word shifted so that the bit is bit 0.
    std::uint64_t Word(std::size_t bit) const { return _hashBits[bit / 64] >> (bit % 64); }
    bool IsSet(std::size_t bit) const { return (Word(bit) & 1) != 0; }

    // Never negative; widened without a sign extension.
    std::size_t BitIndex(int primaryHash, int secondaryHash, int i) const {
        return static_cast<std::uint32_t>(ComputeHash(primaryHash, secondaryHash, i));
    }

    int _hashFunctionCount = 0;
    std::vector<std::uint64_t> _hashBits;
    int bitCount_ = 0;
    std::uint64_t reciprocal_ = 0;
    bool defaultSecondary_ = false;
    HashFunction _getHashSecondary;
};

}  // namespace BloomFilter
