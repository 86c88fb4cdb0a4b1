#pragma once
// Pictures uploaded to printers, decoded into pictures of ink (black) on white, one pixel per dot.
// Each returns a null image and says why in AErro when the bytes are not what they claim to be.

#include <QImage>

#include <cstddef>
#include <string>
#include <string_view>

// Hexadecimal rows of ABytesPorLinha bytes, with the ZPL II compression (G..Y and g..z repeat
// counts, "," for a row ended with zeros, "!" with ones, ":" for the previous row again). A set bit
// is ink.
QImage DecodificarHexa(std::string_view AHexa, int ABytesPorLinha, int ATotalBytes, std::string& AErro);
// A monochrome PCX file; AConsumidos receives the file's length as its header and data tell it.
QImage DecodificarPcx(std::string_view ABytes, std::string& AErro, size_t* AConsumidos = nullptr);
// A BMP or PNG file (any colour depth): dark pixels are ink.
QImage DecodificarArquivo(std::string_view ABytes, const char* AFormato, std::string& AErro);
// PPLA image rows ("80", the row's byte count in hexadecimal, the row in hexadecimal), last row
// first, ended by "FFFF". AConsumidos receives the bytes read, the terminator included.
QImage DecodificarLinhasPpla(std::string_view ABytes, std::string& AErro, size_t* AConsumidos = nullptr);
// Base64 text -> bytes; false on a character outside the alphabet.
bool DecodificarBase64(std::string_view ATexto, std::string& ABytes);
