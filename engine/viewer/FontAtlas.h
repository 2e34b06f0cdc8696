#pragma once
// A font baked once into a single-channel bitmap with stb_truetype, and text
// laid out with it: lines broken at '\n' and, when a width is given, between
// words; each line aligned inside a rectangle. Positions are pixels with y
// up, like the rest of the screen. Latin-1 is covered; other characters show
// as '?'.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/ui/TextAnchor.h"

namespace Engine {

struct GlyphQuad {
    float x0, y0, x1, y1;  // bottom left and top right
    float u0, v0, u1, v1;  // in the atlas, v down from its first row
};

class FontAtlas {
public:
    static constexpr int kBakeSize = 64;
    static constexpr int kAtlasSize = 1024;

    // The system's DejaVu Sans unless another TrueType file is named.
    static std::string DefaultFontPath();
    bool Load(const std::string& path, std::string& error);
    bool loaded() const { return !bitmap_.empty(); }

    const std::vector<uint8_t>& bitmap() const { return bitmap_; }
    int size() const { return kAtlasSize; }

    float LineHeight(float fontSize) const;
    float Width(std::string_view line, float fontSize) const;
    // Appends the glyphs of text laid out in rect; wrap breaks lines wider
    // than the rectangle between words.
    void Layout(std::string_view text, float fontSize, const Rect& rect, TextAnchor alignment, bool wrap,
                std::vector<GlyphQuad>& out) const;

private:
    struct Glyph {
        float x0, y0, x1, y1;  // atlas pixels
        float xoff, yoff, advance;
    };
    const Glyph& GlyphOf(uint32_t codepoint) const;
    void BreakLines(std::string_view text, float fontSize, float width, bool wrap) const;

    std::vector<uint8_t> bitmap_;
    std::vector<Glyph> glyphs_;  // code points 32..255
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // at kBakeSize
    mutable std::vector<std::string_view> lines_;
};

// Decodes one UTF-8 character at text[i], moving i past it; a broken
// sequence gives U+FFFD and moves one byte.
uint32_t NextCodepoint(std::string_view text, size_t& i);

}  // namespace Engine
