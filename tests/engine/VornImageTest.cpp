/*
 * Tests the monochrome image routines: converting 1-bit BMP streams into top-first rasters, the
 * errors raised for malformed files, the PCX/BMP/PNG recognisers with and without the monochrome
 * check, reading PNG header fields, and the kind check keyed by a type name. Each case builds a
 * file from a small description through the fixture makers and feeds it through an istringstream.
 * Rasters are compared as hex, so a mismatch prints byte by byte. Every output starts with a junk
 * value, so the tests can tell a value that was written from one that was left alone.
 */
#include "engine/VornImage.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

using namespace fixtures;

namespace {

// Turns each byte into two upper-case hex digits and a space, so a failing EXPECT_EQ shows a
// readable dump; for example the byte 0xCC becomes "CC ".
std::string Hex(const std::string& bytes) {
    static const char* d = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += d[c >> 4];
        out += d[c & 15];
        out += ' ';
    }
    return out;
}

// Builds a byte string from int literals, casting each value to one char, so the cases can be
// written as hex bytes such as 0xAA.
std::string Bytes(std::initializer_list<int> v) {
    std::string s;
    for (int b : v)
        s += static_cast<char>(b);
    return s;
}

// Top row 1100110011, bottom row 1010101010, stored in 4-byte rows whose padding holds junk ($EE) that
// must not reach the raster.
Bmp TenPixelsWide() {
    Bmp b;
    b.width = 10;
    b.height = 2;
    // Stored rows are listed in file order, bottom row first, as in a BMP with positive height:
    // 0xAA 0x80 gives 10101010 10, which is the bottom row.
    b.storedRows = {Bytes({0xAA, 0x80, 0xEE, 0xEE}), Bytes({0xCC, 0xC0, 0xEE, 0xEE})};
    return b;
}

// One expectation: a trace name, the file description, the invert flag, the reported size and the
// raster bytes. The reported width is rounded up to whole bytes, so 10 pixels give 16.
struct RasterCase {
    const char* name;
    Bmp bmp;
    bool invert;
    int32_t width, height;
    std::string raster;
};

// Overwrites the pixel-array size header field so a case can give a wrong or zero size.
Bmp WithPixelSize(Bmp b, int64_t size) {
    b.pixelArraySize = size;
    return b;
}

// Eight pixels fill exactly one byte per row, so there are no pad bits. The stored rows 01, 80, 5A
// come out top first as 5A 80 01.
Bmp EightWide() {
    Bmp b;
    b.width = 8;
    b.height = 3;
    b.storedRows = {Bytes({0x01, 0, 0, 0}), Bytes({0x80, 0, 0, 0}), Bytes({0x5A, 0, 0, 0})};
    return b;
}

} // namespace

TEST(BMPMonoToRasterStr, RowsComeTopFirstWithoutStoredPaddingAndWithPadBits) {
    // For the top row CC C0, the six pad bits after pixel 10 are set when not inverting, giving CC
    // FF. Inverted, only pixel bits flip and the pad bits are cleared, giving 33 00. The bottom
    // row AA 80 gives AA BF, or 55 40 when inverted.
    const std::vector<RasterCase> cases = {
        {"10 wide: pad bits set", TenPixelsWide(), false, 16, 2, Bytes({0xCC, 0xFF, 0xAA, 0xBF})},
        {"10 wide inverted: pad bits cleared", TenPixelsWide(), true, 16, 2, Bytes({0x33, 0x00, 0x55, 0x40})},
        {"pixel-array size 0 uses the stream size", WithPixelSize(TenPixelsWide(), 0), false, 16, 2,
         Bytes({0xCC, 0xFF, 0xAA, 0xBF})},
        {"8 wide passes through", EightWide(), false, 8, 3, Bytes({0x5A, 0x80, 0x01})},
        {"8 wide inverted", EightWide(), true, 8, 3, Bytes({0xA5, 0x7F, 0xFE})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream s(MakeBmp(c.bmp));
        int32_t w = -1, h = -1;
        // The outputs start as -1 and "stale" so the test can show that every field is replaced,
        // not appended to or left alone.
        std::string raster = "stale";
        BMPMonoToRasterStr(s, c.invert, w, h, raster);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(Hex(raster), Hex(c.raster));
    }
}

TEST(BMPMonoToRasterStr, MalformedFilesGiveAClearErrorAndNoOutput) {
    Bmp color = TenPixelsWide();
    color.bitsPerPixel = 24;
    Bmp topDown = TenPixelsWide();
    topDown.height = -2;
    Bmp noHeight = TenPixelsWide();
    noHeight.height = 0;
    Bmp noWidth = TenPixelsWide();
    noWidth.width = 0;
    // 10 bytes of pixels for 100 rows: a stored row of 0 bytes.
    Bmp zeroRows = WithPixelSize(TenPixelsWide(), 10);
    zeroRows.height = 100;
    // 40 pixels need 5 bytes per row, the rows stored hold 4.
    Bmp tooWide = TenPixelsWide();
    tooWide.width = 40;
    // A complete file holds 8 pixel bytes (2 rows of 4), so dropping 3 or 4 trailing bytes leaves
    // 5 or 4 of them.
    const std::string full = MakeBmp(TenPixelsWide());
    std::string offsetPastEnd = full;
    // The pixel-array offset is stored little-endian at bytes 10 to 13; setting byte 11 to 0x10
    // adds 4096 to it.
    offsetPastEnd[11] = 0x10; // pixel array at 4158, past the end of the file

    struct Case {
        const char* name;
        std::string file;
        std::string message;
    } cases[] = {
        {"24-bit", MakeBmp(color), "Imagem não é BMP Monocromática"},
        {"not a BMP", "GIF89a" + std::string(60, '\0'), "Imagem não é BMP Monocromática"},
        {"top-down", MakeBmp(topDown), "Altura do Bitmap [-2] inválida"},
        {"height 0", MakeBmp(noHeight), "Altura do Bitmap [0] inválida"},
        {"width 0", MakeBmp(noWidth), "Largura do Bitmap [0] inválida"},
        {"stored row of 0 bytes", MakeBmp(zeroRows), "Bitmap inválido: 10 bytes de pixels para 100 linhas"},
        {"row wider than stored", MakeBmp(tooWide),
         "Bitmap inválido: linhas de 4 bytes não comportam a largura de 40 pixels"},
        {"last row cut short", full.substr(0, full.size() - 3), "Bitmap incompleto: 5 de 8 bytes de pixels"},
        {"last row missing", full.substr(0, full.size() - 4), "Bitmap incompleto: 4 de 8 bytes de pixels"},
        {"pixel array past the end", offsetPastEnd, "Bitmap incompleto: 0 de 8 bytes de pixels"},
        {"header cut short", full.substr(0, 30),
         "Imagem incompleta: 4 bytes pedidos na posição 34 de um arquivo de 30 bytes"},
        {"one byte", "B", "Imagem incompleta: 2 bytes pedidos na posição 0 de um arquivo de 1 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream s(c.file);
        int32_t w = 0, h = 0;
        std::string raster = "stale";
        try {
            BMPMonoToRasterStr(s, true, w, h, raster);
            ADD_FAILURE() << "no error";
        } catch (const EVornImage& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        // Whatever the error, the raster must come back empty rather than keep its earlier
        // contents.
        EXPECT_EQ(raster, "");
    }
}

TEST(ImageRecognisers, KindAndMonochromeChecks) {
    using Fn = std::function<bool(std::istream&, bool)>;
    // Wrapping the recognisers in std::function lets every case hold whichever one it tests in a
    // single field.
    const Fn pcx = IsPCX, bmp = IsBMP, png = IsPNG;
    Bmp color = TenPixelsWide();
    color.bitsPerPixel = 24;
    Bmp twoPlanes = TenPixelsWide();
    twoPlanes.planes = 2;
    struct Case {
        const char* name;
        Fn fn;
        std::string file;
        bool plain, mono;
    } cases[] = {
        {"mono PCX", pcx, MakePcx(1, 1), true, true},
        {"PCX 1 bit 3 planes", pcx, MakePcx(1, 3), true, false},
        {"PCX 8 bits 1 plane", pcx, MakePcx(8, 1), true, false},
        {"BMP as PCX", pcx, MakeBmp(TenPixelsWide()), false, false},
        {"mono BMP", bmp, MakeBmp(TenPixelsWide()), true, true},
        {"24-bit BMP", bmp, MakeBmp(color), true, false},
        {"BMP of 2 planes", bmp, MakeBmp(twoPlanes), true, false},
        {"PCX as BMP", bmp, MakePcx(1, 1), false, false},
        {"1-bit PNG", png, MakePng(100, 50, 1, 0), true, true},
        {"1-bit palette PNG", png, MakePng(100, 50, 1, 3), true, true},
        {"8-bit PNG", png, MakePng(100, 50, 8, 2), true, false},
        {"text file as PNG", png, "just some text, not an image at all", false, false},
        {"PNG cut inside the signature", png, MakePng(1, 1, 1, 0).substr(0, 5), false, false},
        {"PNG cut inside IHDR", png, MakePng(1, 1, 1, 0).substr(0, 20), false, false},
        {"PNG starting with another chunk", png, MakePng(1, 1, 1, 0, "gAMA"), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream s(c.file);
        EXPECT_EQ(c.fn(s, false), c.plain);
        // The second call reads the same stream with the monochrome check on. This relies on the
        // first call putting the position back.
        EXPECT_EQ(c.fn(s, true), c.mono);
    }
}

TEST(ImageRecognisers, StreamsTooShortForTheHeaderRaiseAReadErrorExceptIsPNG) {
    std::istringstream empty("");
    EXPECT_THROW(IsPCX(empty, false), EVornImage);
    std::istringstream shortPcx(MakePcx(1, 1).substr(0, 40));
    // Forty bytes are enough to recognise the kind, but the monochrome check reads further into
    // the header and throws instead of returning false.
    EXPECT_TRUE(IsPCX(shortPcx, false));
    EXPECT_THROW(IsPCX(shortPcx, true), EVornImage);
    std::istringstream shortBmp(MakeBmp(TenPixelsWide()).substr(0, 27));
    EXPECT_TRUE(IsBMP(shortBmp, false));
    EXPECT_THROW(IsBMP(shortBmp, true), EVornImage);
    std::istringstream nothing("");
    // Unlike the other two, IsPNG reports an empty stream as not a PNG rather than throwing.
    EXPECT_FALSE(IsPNG(nothing, false));
}

TEST(ImageRecognisers, StreamPositionIsRestoredAlsoAfterAFailure) {
    const std::function<void(std::istream&)> calls[] = {
        [](std::istream& s) { IsPCX(s, true); },
        [](std::istream& s) { IsBMP(s, true); },
        [](std::istream& s) { IsPNG(s, true); },
        [](std::istream& s) {
            uint32_t w, h;
            uint8_t a, b, c, d, e;
            PNGInfoIHDR(s, w, h, a, b, c, d, e);
        },
    };
    const std::string files[] = {MakePcx(1, 1),
                                 MakePcx(1, 1).substr(0, 10),
                                 MakeBmp(TenPixelsWide()),
                                 MakeBmp(TenPixelsWide()).substr(0, 20),
                                 MakePng(3, 3, 1, 0),
                                 "not an image"};
    for (const auto& file : files) {
        for (const auto& call : calls) {
            std::istringstream s(file);
            // Starting at position 7, not 0, shows that each call restores the caller's position
            // rather than rewinding to the start.
            s.seekg(7);
            try {
                call(s);
            } catch (const EVornImage&) {
            }
            // Whether the call returned or threw EVornImage, the stream must be left good, with no
            // fail or eof bits, and back at 7.
            EXPECT_TRUE(s.good());
            EXPECT_EQ(s.tellg(), 7);
        }
    }
}

TEST(PNGInfoIHDR, ReadsTheHeaderFieldsOrLeavesThemZero) {
    uint32_t w = 9, h = 9;
    uint8_t depth = 9, color = 9, compression = 9, filter = 9, interlace = 9;
    // A width of 0x01020304 has four distinct bytes, so reading it back proves the big-endian
    // field order.
    std::string png = MakePng(0x01020304, 300, 1, 3);
    png[26] = 0; // compression
    png[27] = 5; // filter (out of range for a real PNG: copied as it is)
    png[28] = 1; // interlace
    std::istringstream s(png);
    PNGInfoIHDR(s, w, h, depth, color, compression, filter, interlace);
    EXPECT_EQ(w, 0x01020304u);
    EXPECT_EQ(h, 300u);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(color, 3);
    EXPECT_EQ(compression, 0);
    EXPECT_EQ(filter, 5);
    EXPECT_EQ(interlace, 1);

    std::istringstream other(MakePng(7, 7, 1, 0, "pHYs"));
    PNGInfoIHDR(other, w, h, depth, color, compression, filter, interlace);
    // When the first chunk is not IHDR, all seven outputs are set to zero; the sum shows this in
    // one check.
    EXPECT_EQ(w + h + depth + color + compression + filter + interlace, 0u);

    w = h = depth = 9;
    std::istringstream notPng(MakeBmp(TenPixelsWide()));
    try {
        PNGInfoIHDR(notPng, w, h, depth, color, compression, filter, interlace);
        ADD_FAILURE() << "no error";
    } catch (const EVornImage& e) {
        EXPECT_STREQ(e.what(), "Imagem não é PNG");
    }
    // The outputs are zeroed before the error is thrown, so callers never see the previous values.
    EXPECT_EQ(w + h + depth, 0u);
}

// Only the exact names BMP, PCX and PNG trigger a check. "pcx" therefore accepts even a 24-bit
// BMP, and any other name accepts any content.
TEST(VerificarConteudoETipoImagemMono, OnlyTheThreeUpperCaseKindsAreChecked) {
    Bmp color = TenPixelsWide();
    color.bitsPerPixel = 24;
    struct Case {
        std::string tipo;
        std::string file;
        std::string message; // empty: accepted
    } cases[] = {
        {"BMP", MakeBmp(TenPixelsWide()), ""},
        {"BMP", MakeBmp(color), "Imagem não é BMP Monocromática"},
        {"PCX", MakePcx(1, 1), ""},
        {"PCX", MakePcx(1, 3), "Imagem não é PCX Monocromática"},
        {"PNG", MakePng(8, 8, 1, 0), ""},
        {"PNG", MakePng(8, 8, 8, 0), "Imagem não é PNG Monocromático"},
        {"pcx", MakeBmp(color), ""},
        {"GRF", "anything", ""},
        {"", "anything", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tipo + " -> " + c.message);
        std::istringstream s(c.file);
        try {
            VerificarConteudoETipoImagemMono(s, c.tipo);
            EXPECT_EQ(c.message, "");
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
            // The rejection must be a std::runtime_error that is not an EVornImage, so handlers
            // catching EVornImage do not swallow it.
            EXPECT_EQ(dynamic_cast<const EVornImage*>(&e), nullptr) << "a plain error, not EVornImage";
        }
    }
}
