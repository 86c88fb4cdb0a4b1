#pragma once
// Monochrome image helpers for the printer-language writers: recognising PCX, BMP and PNG files in a
// byte stream, reading a PNG header, and turning a one-bit BMP into the row-by-row bitmap that the
// printer languages expect. Nothing is decoded beyond that: PNG data stays compressed and palettes
// are never consulted.
//
// Every routine works on a seekable stream with offsets counted from the start of the stream. Image
// files come from outside, so every read is checked against the stream's size first: a file too short
// for the field being read raises EVornImage, never a read past the end.

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>

// The exception class of the image helpers.
class EVornImage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// PCX: manufacturer byte 10; with CheckIsMono also one bit per pixel in one colour plane.
// The stream position is restored, also when a read fails.
bool IsPCX(std::istream& S, bool CheckIsMono);

// BMP: signature "BM"; with CheckIsMono also one colour plane of one bit per pixel.
// The stream position is restored, also when a read fails.
bool IsBMP(std::istream& S, bool CheckIsMono);

// PNG whose first chunk is IHDR; with CheckIsMono also a bit depth of 1 (the colour type is not looked
// at). Any failure while reading gives false. The stream position is restored.
bool IsPNG(std::istream& S, bool CheckIsMono);

// Reads the PNG signature and the first chunk. When that chunk is a 13-byte IHDR the outputs get its
// fields; otherwise they stay 0. Raises EVornImage "Imagem não é PNG" for a wrong signature.
// The stream position is restored, also when it fails.
void PNGInfoIHDR(std::istream& S, uint32_t& Width, uint32_t& Height, uint8_t& BitDepth, uint8_t& ColorType,
                 uint8_t& CompressionMethod, uint8_t& FilterMethod, uint8_t& InterlaceMethod);

// Unpacks a one-bit BMP into ARasterStr (bytes): rows from top to bottom, each R = ceil(width / 8)
// bytes, leftmost pixel in the most significant bit, the bits beyond the image width set (then
// inverted with the rest when InvertImg is true). AWidth gets R * 8, AHeight the image height.
// The stream position is left where the last read ended.
void BMPMonoToRasterStr(std::istream& ABMPStream, bool InvertImg, int32_t& AWidth, int32_t& AHeight,
                        std::string& ARasterStr);

// The check that an uploaded image has the kind it claims: TipoImg exactly "PCX", "PNG" or "BMP"
// requires a monochrome file of that kind (std::runtime_error otherwise); any other TipoImg is
// accepted without a test. The writer base's operation of the same name delegates here.
void VerificarConteudoETipoImagemMono(std::istream& ImgStream, const std::string& TipoImg);
