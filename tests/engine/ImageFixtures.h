#pragma once
// Small image files built in memory for the image and writer tests.

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

inline void PutLE(std::string& s, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline void PutBE(std::string& s, uint32_t v) {
    for (int i = 3; i >= 0; --i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

struct Bmp {
    int32_t width = 8;
    int32_t height = 1;
    uint16_t planes = 1;
    uint16_t bitsPerPixel = 1;
    // Stored rows, bottom row first, each already padded as the file stores it.
    std::vector<std::string> storedRows{std::string("\x00\x00\x00\x00", 4)};
    // Pixel-array size written in the header; -1 writes the real size.
    int64_t pixelArraySize = -1;
};

// A bottom-up BMP with a 40-byte info header and a two-entry palette (pixel array at offset 62).
inline std::string MakeBmp(const Bmp& b) {
    std::string pixels;
    for (const auto& r : b.storedRows)
        pixels += r;
    std::string s(62, '\0');
    s[0] = 'B';
    s[1] = 'M';
    PutLE(s, 2, static_cast<uint32_t>(62 + pixels.size()), 4);
    PutLE(s, 10, 62, 4);
    PutLE(s, 14, 40, 4);
    PutLE(s, 18, static_cast<uint32_t>(b.width), 4);
    PutLE(s, 22, static_cast<uint32_t>(b.height), 4);
    PutLE(s, 26, b.planes, 2);
    PutLE(s, 28, b.bitsPerPixel, 2);
    PutLE(s, 34, static_cast<uint32_t>(b.pixelArraySize < 0 ? pixels.size() : b.pixelArraySize), 4);
    PutLE(s, 58, 0x00FFFFFF, 4); // palette: entry 0 black, entry 1 white
    return s + pixels;
}

// A PCX header (128 bytes) followed by a few data bytes.
inline std::string MakePcx(uint8_t bitsPerPixel, uint8_t planes) {
    std::string s(128 + 4, '\0');
    s[0] = 10;
    s[1] = 5;
    s[2] = 1;
    s[3] = static_cast<char>(bitsPerPixel);
    s[65] = static_cast<char>(planes);
    return s;
}

// PNG signature and an IHDR chunk (CRC bytes left 0: nothing here checks them), then an IEND chunk.
inline std::string MakePng(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colorType,
                           const std::string& firstChunkType = "IHDR") {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    PutBE(s, 13);
    s += firstChunkType;
    PutBE(s, width);
    PutBE(s, height);
    s += static_cast<char>(bitDepth);
    s += static_cast<char>(colorType);
    s += std::string("\x00\x00\x00", 3);
    PutBE(s, 0); // CRC
    PutBE(s, 0);
    s += "IEND";
    PutBE(s, 0);
    return s;
}

} // namespace fixtures
