/*
 * Converts float colours to and from HSV, hex text, bytes and the gamma and linear spaces, and
 * blends them. Output to bytes runs through ToColor32, which ToHex uses too, so hex text keeps 8
 * bits a channel and loses values outside [0, 1]. RGBToHSV drops alpha and HSVToRGB returns alpha
 * 1, so a caller that edits hue must carry alpha across itself.
 */
#include "engine/math/Color.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <stdexcept>

#include "engine/math/Mathf.h"

namespace Engine {

namespace {

// The negative result marks a non-hex character; FromHex tests the sign to reject the whole
// string.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Clamping comes first so that the product fits a byte; 0.5 gives 127.5, which rounds to 128.
uint8_t ToByte(float channel) {
    return static_cast<uint8_t>(std::lround(Mathf::Clamp01(channel) * 255.0f));
}

}  // namespace

// The cast lets both overloads share one switch and range check; the other overload only hands out
// a reference and writes nothing.
float Color::operator[](int index) const { return const_cast<Color&>(*this)[index]; }

float& Color::operator[](int index) {
    switch (index) {
        case 0: return r;
        case 1: return g;
        case 2: return b;
        case 3: return a;
        default: throw std::out_of_range("Color index must be 0 to 3");
    }
}

float Color::maxColorComponent() const { return std::max({r, g, b}); }

Color Color::linear() const {
    return {Mathf::GammaToLinearSpace(r), Mathf::GammaToLinearSpace(g), Mathf::GammaToLinearSpace(b), a};
}

Color Color::gamma() const {
    return {Mathf::LinearToGammaSpace(r), Mathf::LinearToGammaSpace(g), Mathf::LinearToGammaSpace(b), a};
}

Color Color::LerpUnclamped(const Color& a, const Color& b, float t) { return a + (b - a) * t; }

Color Color::Lerp(const Color& a, const Color& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) {
    float max = c.maxColorComponent();
    float min = std::min({c.r, c.g, c.b});
    float delta = max - min;
    v = max;
    // Black has max 0 and would divide by zero.
    s = max > 0.0f ? delta / max : 0.0f;
    if (delta <= 0.0f) {
        h = 0.0f;
        return;
    }
    // Hue counted in sixths of the circle from red. Orange (1, 0.5, 0) gives sector 0.5 and hue
    // 0.083; (1, 0, 0.5) gives -0.5, which Repeat wraps to 0.917.
    float sector;
    if (max == c.r)
        sector = (c.g - c.b) / delta;
    else if (max == c.g)
        sector = 2.0f + (c.b - c.r) / delta;
    else
        sector = 4.0f + (c.r - c.g) / delta;
    h = Mathf::Repeat(sector / 6.0f, 1.0f);
    // Repeat can return its upper bound through rounding, and hue 1 is the same red as hue 0.
    if (h >= 1.0f) h = 0.0f;
}

Color Color::HSVToRGB(float h, float s, float v) {
    float sector = Mathf::Repeat(h, 1.0f) * 6.0f;
    // If sector rounds up to 6, the cap leaves f at 1, so q equals p and case 5 still gives hue 0.
    int i = std::min(static_cast<int>(sector), 5);
    float f = sector - static_cast<float>(i);
    // p is the lowest channel, q falls and t rises across the sector. Hue 0.25 with s = v = 1 has
    // i = 1 and f = 0.5, giving (0.5, 1, 0).
    float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
    switch (i) {
        case 0: return {v, t, p, 1};
        case 1: return {q, v, p, 1};
        case 2: return {p, v, t, 1};
        case 3: return {p, q, v, 1};
        case 4: return {t, p, v, 1};
        default: return {v, p, q, 1};
    }
}

std::optional<Color> Color::FromHex(std::string_view text) {
    if (text.empty() || text[0] != '#') return std::nullopt;
    text.remove_prefix(1);
    size_t n = text.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    int digits[8];
    for (size_t i = 0; i < n; ++i)
        if ((digits[i] = HexDigit(text[i])) < 0) return std::nullopt;
    bool shortForm = n <= 4;
    size_t channels = shortForm ? n : n / 2;
    // Forms without alpha digits keep the 1 here and come out opaque.
    float values[4] = {1, 1, 1, 1};
    for (size_t c = 0; c < channels; ++c) {
        // "#F80" means "#FF8800".
        int byte = shortForm ? digits[c] * 17 : digits[2 * c] * 16 + digits[2 * c + 1];
        values[c] = byte / 255.0f;
    }
    return Color{values[0], values[1], values[2], values[3]};
}

std::string Color::ToHex(bool includeAlpha) const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    Color32 c = ToColor32();
    uint8_t bytes[4] = {c.r, c.g, c.b, c.a};
    std::string out = "#";
    for (int i = 0; i < (includeAlpha ? 4 : 3); ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

Color32 Color::ToColor32() const { return {ToByte(r), ToByte(g), ToByte(b), ToByte(a)}; }

bool operator==(const Color& a, const Color& b) { return a.ToVector4() == b.ToVector4(); }

std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

std::ostream& operator<<(std::ostream& os, const Color32& c) {
    return os << "RGBA(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ')';
}

}  // namespace Engine
