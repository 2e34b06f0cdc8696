/*
 * Turns a description of header fields into the bytes of a RIFF/WAVE file in memory. The chunks
 * are gathered in a body first, because the RIFF size written ahead of them needs their total
 * length. Left at its defaults, the layout gives a consistent mono 16-bit file; values a caller
 * changes are written unchecked, so the header can contradict the data.
 */
#pragma once
// Builds WAV files byte by byte, so each test states the one field it breaks.
#include <cstdint>
#include <string>
#include <vector>

namespace Engine::Testing {

struct WavLayout {
    uint16_t formatTag = 1;
    uint16_t channels = 1;
    uint32_t sampleRate = 8000;
    uint16_t bits = 16;
    int frames = 8000;                  // one second at 8 kHz
    int blockAlign = -1;                // -1: channels * bits / 8
    int64_t declaredDataSize = -1;      // -1: the real size
    bool withFormat = true, withData = true;
    bool extraChunkFirst = false;       // an odd-sized "LIST" chunk before "fmt "
};

inline void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
// Low half first, as WAV numbers are little-endian: 0x12345678 becomes 78 56 34 12.
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
inline void PutTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

inline std::vector<uint8_t> MakeWav(const WavLayout& s) {
    std::vector<uint8_t> body;
    PutTag(body, "WAVE");
    if (s.extraChunkFirst) {
        PutTag(body, "LIST");
        // The declared size leaves out the padding byte, so a reader that skips just 3 bytes loses
        // its place.
        Put32(body, 3);
        body.insert(body.end(), {'a', 'b', 'c', 0});  // padded to even
    }
    const uint16_t align = s.blockAlign >= 0 ? static_cast<uint16_t>(s.blockAlign)
                                             : static_cast<uint16_t>(s.channels * s.bits / 8);
    if (s.withFormat) {
        PutTag(body, "fmt ");
        // The six fields below: 2 + 2 + 4 + 4 + 2 + 2 bytes.
        Put32(body, 16);
        Put16(body, s.formatTag);
        Put16(body, s.channels);
        Put32(body, s.sampleRate);
        Put32(body, s.sampleRate * align);
        Put16(body, align);
        Put16(body, s.bits);
    }
    if (s.withData) {
        // The bytes written follow the layout even when another size is declared: by default 16000
        // follow, whatever the header claims.
        const uint32_t size = static_cast<uint32_t>(s.frames) * s.channels * (s.bits / 8);
        PutTag(body, "data");
        Put32(body, s.declaredDataSize >= 0 ? static_cast<uint32_t>(s.declaredDataSize) : size);
        for (uint32_t i = 0; i < size; ++i) body.push_back(static_cast<uint8_t>(i * 7));
    }
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    // The size covers the WAVE tag and the chunks, but not the 8 bytes of RIFF tag and size.
    Put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace Engine::Testing
