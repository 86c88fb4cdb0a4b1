/*
 * Rebuilds the pictures a job uploads as black-on-white QImages, one pixel per dot. Compressed
 * hexadecimal, PCX and PPLA rows are each first unpacked into a buffer of packed one-bit rows,
 * which ImagemDeBits then paints, told whether a set bit means ink. BMP and PNG files go through
 * Qt's own loaders and are then reduced to black and white. A fatal error gives a null image,
 * while short data still gives a picture, padded with white, together with a message in AErro.
 */
#include "preview/VornImagens.h"

#include <QByteArray>

#include <algorithm>
#include <vector>

namespace {

// Any other character gives -1, which DecodificarHexa uses to reject the data.
int ValorHexa(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Bits are read from the most significant bit down, and each row starts ABytesPorLinha bytes after
// the one before it. A bit beyond the buffer reads as 0. The image is at least 1x1, so a zero size
// still gives a non-null image.
QImage ImagemDeBits(const std::vector<uint8_t>& ABits, int ALargura, int AAltura, int ABytesPorLinha,
                    bool AInkUm) {
    QImage img(std::max(ALargura, 1), std::max(AAltura, 1), QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int y = 0; y < AAltura; ++y) {
        QRgb* linha = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < ALargura; ++x) {
            const size_t i = static_cast<size_t>(y) * ABytesPorLinha + x / 8;
            const bool bit = i < ABits.size() && ((ABits[i] >> (7 - x % 8)) & 1);
            // Only dots whose bit equals AInkUm are painted black; every other dot keeps the white
            // fill.
            if (bit == AInkUm) linha[x] = qRgb(0, 0, 0);
        }
    }
    return img;
}

} // namespace

QImage DecodificarHexa(std::string_view AHexa, int ABytesPorLinha, int ATotalBytes, std::string& AErro) {
    if (ABytesPorLinha <= 0 || ATotalBytes <= 0 || ATotalBytes > 64 * 1024 * 1024) {
        AErro = "tamanho de imagem inválido";
        return {};
    }
    const int digitosLinha = ABytesPorLinha * 2;
    std::vector<uint8_t> bits;
    bits.reserve(static_cast<size_t>(ATotalBytes));
    std::string linha, anterior;
    int repetir = 0;
    // Turns the pending row's digit pairs into bytes and keeps the row so that a later ":" can
    // repeat it.
    const auto fecharLinha = [&]() {
        for (size_t i = 0; i + 1 < linha.size(); i += 2)
            bits.push_back(static_cast<uint8_t>(ValorHexa(linha[i]) * 16 + ValorHexa(linha[i + 1])));
        anterior = linha;
        linha.clear();
    };
    for (char c : AHexa) {
        // Once the announced byte count is reached, any further characters are ignored.
        if (static_cast<int>(bits.size()) >= ATotalBytes) break;
        if (c == '\r' || c == '\n' || c == ' ') continue;
        if (c >= 'G' && c <= 'Y') {
            // Repeat counts add up: G..Y stand for 1..19 and g..z for 20..400 in steps of 20, so
            // "hG" means 41 copies of the next digit.
            repetir += c - 'G' + 1;
            continue;
        }
        if (c >= 'g' && c <= 'z') {
            repetir += (c - 'g' + 1) * 20;
            continue;
        }
        // The row is padded up to its full width with '0' for "," or 'F' for "!", then closed; a
        // pending repeat count is dropped.
        if (c == ',' || c == '!') {
            linha.append(static_cast<size_t>(std::max(0, digitosLinha - static_cast<int>(linha.size()))),
                         c == ',' ? '0' : 'F');
            fecharLinha();
            repetir = 0;
            continue;
        }
        if (c == ':') {
            // Before any row has been read, ":" gives a row of zeros.
            linha = anterior.empty() ? std::string(static_cast<size_t>(digitosLinha), '0') : anterior;
            fecharLinha();
            repetir = 0;
            continue;
        }
        if (ValorHexa(c) < 0) {
            AErro = "dado de imagem inválido";
            return {};
        }
        // A run may go past the end of the row. Example: with 4 digits per row, "0" followed by
        // "IF" gives "0FFF", which closes a row of bytes 0x0F and 0xFF; the loop below carries any
        // remainder over to the next row.
        linha.append(static_cast<size_t>(std::max(repetir, 1)), c);
        repetir = 0;
        while (static_cast<int>(linha.size()) >= digitosLinha) {
            const std::string resto = linha.substr(static_cast<size_t>(digitosLinha));
            linha.resize(static_cast<size_t>(digitosLinha));
            fecharLinha();
            linha = resto;
        }
    }
    if (!linha.empty()) {
        linha.append(static_cast<size_t>(digitosLinha) - linha.size(), '0');
        fecharLinha();
    }
    // Only whole rows of the announced total are drawn: 10 bytes at 3 per row give 3 rows.
    const int altura = ATotalBytes / ABytesPorLinha;
    // Rows that never arrived read as zero bits, so they come out white.
    if (static_cast<int>(bits.size()) < ATotalBytes) AErro = "imagem com menos dados que o anunciado";
    return ImagemDeBits(bits, ABytesPorLinha * 8, altura, ABytesPorLinha, true);
}

QImage DecodificarPcx(std::string_view ABytes, std::string& AErro, size_t* AConsumidos) {
    const auto u8 = [&](size_t i) { return static_cast<uint8_t>(ABytes[i]); };
    // Header fields are little-endian 16-bit values.
    const auto u16 = [&](size_t i) { return static_cast<int>(u8(i) | (u8(i + 1) << 8)); };
    if (ABytes.size() < 128 || u8(0) != 0x0A) {
        AErro = "imagem não é PCX";
        return {};
    }
    const int bits = u8(3), planos = u8(65), bytesPorLinha = u16(66);
    // The window's corners are inclusive, hence the +1: xmin 0 and xmax 99 give 100 dots.
    const int largura = u16(8) - u16(4) + 1, altura = u16(10) - u16(6) + 1;
    if (bits != 1 || planos != 1 || largura <= 0 || altura <= 0 || bytesPorLinha <= 0 || largura > 32000 ||
        altura > 32000) {
        AErro = "imagem PCX não é monocromática";
        return {};
    }
    const size_t total = static_cast<size_t>(bytesPorLinha) * altura;
    std::vector<uint8_t> dados;
    dados.reserve(total);
    size_t i = 128;
    const bool rle = u8(2) == 1;
    while (dados.size() < total && i < ABytes.size()) {
        const uint8_t b = u8(i++);
        // A byte with both top bits set is a run: its low six bits count copies of the next byte.
        // The run is clipped to the space left, so 0xC3 0x00 gives three zero bytes.
        if (rle && (b & 0xC0) == 0xC0) {
            if (i >= ABytes.size()) break;
            const uint8_t v = u8(i++);
            dados.insert(dados.end(), std::min<size_t>(b & 0x3F, total - dados.size()), v);
        } else {
            dados.push_back(b);
        }
    }
    // When the data is complete, this is the end of the file's data as the header sizes imply.
    if (AConsumidos) *AConsumidos = i;
    if (dados.size() < total) AErro = "imagem PCX incompleta";
    // PCX: a set bit is white (palette entry 1).
    return ImagemDeBits(dados, largura, altura, bytesPorLinha, false);
}

QImage DecodificarArquivo(std::string_view ABytes, const char* AFormato, std::string& AErro) {
    QImage img;
    if (!img.loadFromData(reinterpret_cast<const uchar*>(ABytes.data()), static_cast<int>(ABytes.size()),
                          AFormato)) {
        AErro = std::string("imagem não é ") + AFormato;
        return {};
    }
    img = img.convertToFormat(QImage::Format_ARGB32);
    QImage r(img.size(), QImage::Format_RGB32);
    r.fill(Qt::white);
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* de = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        QRgb* para = reinterpret_cast<QRgb*>(r.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qAlpha(de[x]) >= 128 && qGray(de[x]) < 128) para[x] = qRgb(0, 0, 0);
    }
    return r;
}

QImage DecodificarLinhasPpla(std::string_view ABytes, std::string& AErro, size_t* AConsumidos) {
    std::vector<std::string> linhas;
    size_t i = 0;
    size_t largura = 0;
    while (i < ABytes.size()) {
        size_t fim = ABytes.find_first_of("\r\n", i);
        if (fim == std::string_view::npos) fim = ABytes.size();
        const std::string_view l = ABytes.substr(i, fim - i);
        i = fim;
        // A run of CR and LF characters ends the line as one; because i moves past it, the
        // terminator counts as consumed.
        while (i < ABytes.size() && (ABytes[i] == '\r' || ABytes[i] == '\n'))
            ++i;
        if (l.empty()) continue;
        if (l == "FFFF") break;
        // Rows already read are still drawn after this error.
        if (l.size() < 4) {
            AErro = "linha de imagem inválida";
            break;
        }
        // Characters 2 and 3 give the row's byte count. Digits beyond that count are dropped.
        const int n = ValorHexa(l[2]) * 16 + ValorHexa(l[3]);
        std::string bytes;
        for (size_t k = 4; k + 1 < l.size() && static_cast<int>(bytes.size()) < n; k += 2)
            bytes.push_back(static_cast<char>(ValorHexa(l[k]) * 16 + ValorHexa(l[k + 1])));
        // The widest row sets the image width, and narrower rows are padded with zero bytes
        // (white).
        largura = std::max(largura, bytes.size());
        linhas.push_back(std::move(bytes));
    }
    if (AConsumidos) *AConsumidos = i;
    if (linhas.empty()) {
        if (AErro.empty()) AErro = "imagem sem linhas";
        return {};
    }
    // The printer builds the picture from the bottom up: the first row sent is the lowest.
    std::vector<uint8_t> bits;
    for (auto it = linhas.rbegin(); it != linhas.rend(); ++it) {
        std::string l = *it;
        l.resize(largura, '\0');
        bits.insert(bits.end(), l.begin(), l.end());
    }
    return ImagemDeBits(bits, static_cast<int>(largura * 8), static_cast<int>(linhas.size()),
                        static_cast<int>(largura), true);
}

bool DecodificarBase64(std::string_view ATexto, std::string& ABytes) {
    QByteArray entrada(ATexto.data(), static_cast<qsizetype>(ATexto.size()));
    // Any character outside the alphabet makes the whole decode fail, and ABytes is then left as
    // it was.
    auto r = QByteArray::fromBase64Encoding(entrada, QByteArray::AbortOnBase64DecodingErrors);
    if (!r) return false;
    ABytes.assign(r.decoded.constData(), static_cast<size_t>(r.decoded.size()));
    return true;
}
