#pragma once
// Linear-float RGBA colour, channels nominally in [0, 1]; `==` is approximate
// like vectors. Color32 is the byte form used by hex strings and pixels.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Vector4.h"

namespace Engine {

struct Color32;

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    // Declared so that Color(r, g, b, a) compiles on every compiler, not only
    // where parenthesised aggregate initialisation is supported.
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static const Color white, black, red, green, blue, yellow, cyan, magenta, gray, grey, clear;

    // Out-of-range indices throw std::out_of_range.
    float operator[](int index) const;
    float& operator[](int index);

    // Perceived brightness.
    float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    float maxColorComponent() const;
    // sRGB <-> linear on r, g, b; alpha unchanged.
    Color linear() const;
    Color gamma() const;

    static Color Lerp(const Color& a, const Color& b, float t);
    static Color LerpUnclamped(const Color& a, const Color& b, float t);

    // Hue, saturation and value, each in [0, 1].
    static void RGBToHSV(const Color& c, float& h, float& s, float& v);
    static Color HSVToRGB(float h, float s, float v);

    // "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (either case); anything
    // else gives nullopt.
    static std::optional<Color> FromHex(std::string_view text);
    // "#RRGGBBAA" in upper case, or "#RRGGBB" without alpha; channels are
    // clamped and rounded to bytes.
    std::string ToHex(bool includeAlpha = true) const;

    Color32 ToColor32() const;
    Vector4 ToVector4() const { return {r, g, b, a}; }
    static Color FromVector4(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

    Color& operator+=(const Color& o) { r += o.r; g += o.g; b += o.b; a += o.a; return *this; }
    Color& operator-=(const Color& o) { r -= o.r; g -= o.g; b -= o.b; a -= o.a; return *this; }
    Color& operator*=(float s) { r *= s; g *= s; b *= s; a *= s; return *this; }
    Color& operator/=(float s) { r /= s; g /= s; b /= s; a /= s; return *this; }
};

// Yellow is the warm (255, 235, 4) artists expect from an engine palette.
inline constexpr Color Color::white{1, 1, 1, 1};
inline constexpr Color Color::black{0, 0, 0, 1};
inline constexpr Color Color::red{1, 0, 0, 1};
inline constexpr Color Color::green{0, 1, 0, 1};
inline constexpr Color Color::blue{0, 0, 1, 1};
inline constexpr Color Color::yellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
inline constexpr Color Color::cyan{0, 1, 1, 1};
inline constexpr Color Color::magenta{1, 0, 1, 1};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color Color::clear{0, 0, 0, 0};

inline Color operator+(Color a, const Color& b) { return a += b; }
inline Color operator-(Color a, const Color& b) { return a -= b; }
inline Color operator*(Color c, float s) { return c *= s; }
inline Color operator*(float s, Color c) { return c *= s; }
inline Color operator/(Color c, float s) { return c /= s; }
// Component-wise (tinting).
inline Color operator*(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
bool operator==(const Color& a, const Color& b);
inline bool operator!=(const Color& a, const Color& b) { return !(a == b); }

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;

    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
    static Color32 FromColor(const Color& c) { return c.ToColor32(); }

    friend bool operator==(const Color32&, const Color32&) = default;
};

std::ostream& operator<<(std::ostream& os, const Color& c);
std::ostream& operator<<(std::ostream& os, const Color32& c);

}  // namespace Engine
