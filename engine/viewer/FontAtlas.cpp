/*
 * Bakes one font at one size into a bitmap and lays text out as textured quads from it. Load must
 * succeed first; it fills the glyph table and the vertical metrics in pixels at kBakeSize, and the
 * other methods scale these by fontSize / kBakeSize. Layout has BreakLines fill lines_, then walks
 * each line with NextCodepoint and GlyphOf. Since lines_ is shared scratch space written even by
 * const methods, one atlas must not lay out text on two threads at once.
 */
#include "engine/viewer/FontAtlas.h"

#include <stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace Engine {

namespace {
// The baked code points, 224 in all; a glyph's index is its code point minus kFirst.
constexpr uint32_t kFirst = 32, kLast = 255;
}

std::string FontAtlas::DefaultFontPath() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"; }

// Decodes the UTF-8 character at i and moves i past it; i must be less than s.size(). Bad input
// gives 0xFFFD and moves one byte, so a caller's loop always advances and picks up again at the
// next lead byte.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t c = byte(i);
    const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    // Covers both a byte that cannot start a character and a sequence cut off by the end of the
    // string.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the lead byte's payload bits, then adds six per following byte: C3 A9 gives 3, then 3
    // * 64 + 0x29 = 233.
    uint32_t cp = extra == 0 ? c : c & (0x3Fu >> extra);
    for (size_t k = 1; k <= static_cast<size_t>(extra); ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3Fu);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

bool FontAtlas::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) ttf.clear();
    // info points into ttf, so the bytes must stay alive until the metrics below are read.
    stbtt_fontinfo info;
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        error = "cannot read the font '" + path + "' (install fonts-dejavu-core)";
        return false;
    }
    const int count = static_cast<int>(kLast - kFirst + 1);
    std::vector<stbtt_bakedchar> baked(static_cast<size_t>(count));
    bitmap_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    // A result of zero or less means that not all glyphs fitted; the partial bitmap is then
    // dropped.
    if (stbtt_BakeFontBitmap(ttf.data(), 0, static_cast<float>(kBakeSize), bitmap_.data(), kAtlasSize, kAtlasSize,
                             static_cast<int>(kFirst), count, baked.data()) <= 0) {
        bitmap_.clear();
        error = "the font '" + path + "' does not fit its atlas";
        return false;
    }
    glyphs_.clear();
    for (const stbtt_bakedchar& b : baked)
        glyphs_.push_back({static_cast<float>(b.x0), static_cast<float>(b.y0), static_cast<float>(b.x1),
                           static_cast<float>(b.y1), b.xoff, b.yoff, b.xadvance});
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(kBakeSize));
    ascent_ = static_cast<float>(ascent) * scale;
    descent_ = static_cast<float>(descent) * scale;
    lineGap_ = static_cast<float>(gap) * scale;
    return true;
}

const FontAtlas::Glyph& FontAtlas::GlyphOf(uint32_t cp) const {
    // Whatever was not baked, including the 0xFFFD of bad input, is drawn as a question mark.
    if (cp < kFirst || cp > kLast) cp = '?';
    return glyphs_[cp - kFirst];
}

float FontAtlas::LineHeight(float fontSize) const {
    // descent_ is negative below the baseline, so subtracting it adds its depth.
    return (ascent_ - descent_ + lineGap_) * fontSize / static_cast<float>(kBakeSize);
}

float FontAtlas::Width(std::string_view line, float fontSize) const {
    if (!loaded()) return 0;
    float w = 0;
    for (size_t i = 0; i < line.size();) w += GlyphOf(NextCodepoint(line, i)).advance;
    return w * fontSize / static_cast<float>(kBakeSize);
}

// Fills lines_ with views into text, which must outlive their use. Empty lines are kept: "a\n"
// gives "a" and an empty line, and empty text gives one empty line.
void FontAtlas::BreakLines(std::string_view text, float fontSize, float width, bool wrap) const {
    lines_.clear();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view para = text.substr(start, end - start);
        // Greedy word wrap: break at the last space that keeps the line inside.
        while (wrap && width > 0 && Width(para, fontSize) > width) {
            // If "aa bb" fits but "aa bb cc" does not, cut ends at 5: "aa bb" becomes a line and
            // "cc" goes round again. The space at the cut is dropped, so each round shortens para.
            size_t cut = std::string_view::npos;
            for (size_t sp = para.find(' '); sp != std::string_view::npos; sp = para.find(' ', sp + 1)) {
                if (Width(para.substr(0, sp), fontSize) > width) break;
                cut = sp;
            }
            if (cut == std::string_view::npos) break;  // one long word: let it run over
            lines_.push_back(para.substr(0, cut));
            para = para.substr(cut + 1);
        }
        lines_.push_back(para);
        start = end + 1;
    }
}

// Appends to out without clearing it. The rectangle's y axis points up, so lines are placed from
// the top downward.
void FontAtlas::Layout(std::string_view text, float fontSize, const Rect& rect, TextAnchor alignment, bool wrap,
                       std::vector<GlyphQuad>& out) const {
    if (!loaded() || text.empty() || fontSize <= 0) return;
    BreakLines(text, fontSize, rect.width, wrap);
    const float scale = fontSize / static_cast<float>(kBakeSize);
    const float lineHeight = LineHeight(fontSize);
    const float blockHeight = lineHeight * static_cast<float>(lines_.size());
    const int a = static_cast<int>(alignment);
    // An alignment numbered 5 gives column 2 and row 1: right, middle.
    const int column = a % 3, row = a / 3;  // left/centre/right, upper/middle/lower
    // The top edge of the whole block. In a rectangle at y 0 and 100 high, a block of 40 starts at
    // 100, 70 or 40.
    float top = row == 0 ? rect.yMax() : row == 1 ? rect.y + (rect.height + blockHeight) * 0.5f : rect.y + blockHeight;
    const float inv = 1.0f / static_cast<float>(kAtlasSize);
    for (std::string_view line : lines_) {
        const float w = Width(line, fontSize);
        float x = column == 0 ? rect.x : column == 1 ? rect.x + (rect.width - w) * 0.5f : rect.xMax() - w;
        // Only the line's start and its baseline are rounded; advances stay fractional, so
        // rounding errors do not add up along the line.
        x = std::round(x);
        const float baseline = std::round(top - ascent_ * scale);
        for (size_t i = 0; i < line.size();) {
            const Glyph& g = GlyphOf(NextCodepoint(line, i));
            // Glyphs with an empty cell, such as the space, add no quad but still move the pen.
            if (g.x1 > g.x0) {
                const float gx = x + g.xoff * scale, gy = baseline - g.yoff * scale;  // glyph top, y up
                // Left, bottom, right and top, then the glyph's cell in the atlas scaled to 0..1.
                out.push_back({gx, gy - (g.y1 - g.y0) * scale, gx + (g.x1 - g.x0) * scale, gy, g.x0 * inv,
                               g.y0 * inv, g.x1 * inv, g.y1 * inv});
            }
            x += g.advance * scale;
        }
        top -= lineHeight;
    }
}

}  // namespace Engine
