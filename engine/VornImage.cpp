#include "engine/VornImage.h"

#include "util/VornUtilMath.h"

#include <algorithm>
#include <string_view>

namespace {

// Puts a stream back where it was found (position and state flags) when leaving a scope, also
// through an exception.
class TPosicaoGuardada {
public:
    explicit TPosicaoGuardada(std::istream& s) : fS(s), fEstado(s.rdstate()) {
        fS.clear();
        fPos = fS.tellg();
    }
    ~TPosicaoGuardada() {
        fS.clear();
        if (fPos != std::streampos(-1)) fS.seekg(fPos);
        fS.clear(fEstado);
    }
    TPosicaoGuardada(const TPosicaoGuardada&) = delete;
    TPosicaoGuardada& operator=(const TPosicaoGuardada&) = delete;

private:
    std::istream& fS;
    std::ios_base::iostate fEstado;
    std::streampos fPos;
};

// Reads an image stream only at offsets checked against its size, so a short or lying file can never
// make a read run past its end.
class TLeitorImagem {
public:
    explicit TLeitorImagem(std::istream& s) : fS(s) {
        fS.clear();
        fS.seekg(0, std::ios_base::end);
        const std::streampos fim = fS.tellg();
        if (fS.fail() || fim == std::streampos(-1)) {
            fS.clear();
            throw EVornImage("Imagem ilegível: o fluxo não permite posicionamento");
        }
        fTamanho = static_cast<int64_t>(fim);
    }

    int64_t Tamanho() const { return fTamanho; }

    std::string Ler(int64_t aOffset, int64_t aQtde) {
        if (aOffset < 0 || aQtde < 0 || aOffset > fTamanho || aQtde > fTamanho - aOffset)
            throw EVornImage("Imagem incompleta: " + std::to_string(aQtde) + " bytes pedidos na posição " +
                             std::to_string(aOffset) + " de um arquivo de " + std::to_string(fTamanho) +
                             " bytes");
        std::string buf(static_cast<size_t>(aQtde), '\0');
        fS.clear();
        fS.seekg(aOffset);
        fS.read(buf.data(), static_cast<std::streamsize>(aQtde));
        if (fS.gcount() != static_cast<std::streamsize>(aQtde)) {
            fS.clear();
            throw EVornImage("Erro de leitura da imagem na posição " + std::to_string(aOffset));
        }
        return buf;
    }

    uint8_t Byte(int64_t aOffset) { return static_cast<uint8_t>(Ler(aOffset, 1)[0]); }

    // Little-endian numbers of the BMP header.
    uint32_t LE(int64_t aOffset, int aBytes) {
        const std::string b = Ler(aOffset, aBytes);
        uint32_t v = 0;
        for (int i = aBytes - 1; i >= 0; --i)
            v = (v << 8) | static_cast<uint8_t>(b[i]);
        return v;
    }

    // Big-endian numbers of the PNG chunks.
    uint32_t BE(int64_t aOffset) { return static_cast<uint32_t>(BEStrToInt(Ler(aOffset, 4))); }

    void Posicionar(int64_t aOffset) {
        fS.clear();
        fS.seekg(aOffset);
    }

private:
    std::istream& fS;
    int64_t fTamanho = 0;
};

constexpr std::string_view kAssinaturaPNG{"\x89PNG\r\n\x1a\n", 8};

} // namespace

bool IsPCX(std::istream& S, bool CheckIsMono) {
    TPosicaoGuardada guarda(S);
    TLeitorImagem img(S);
    if (img.Byte(0) != 10) return false;
    if (!CheckIsMono) return true;
    const uint8_t bitsPorPixel = img.Byte(3);
    const uint8_t planos = img.Byte(65);
    return bitsPorPixel == 1 && planos == 1;
}

bool IsBMP(std::istream& S, bool CheckIsMono) {
    TPosicaoGuardada guarda(S);
    TLeitorImagem img(S);
    if (img.Ler(0, 2) != "BM") return false;
    if (!CheckIsMono) return true;
    const uint32_t planos = img.LE(26, 2);
    const uint32_t bitsPorPixel = img.LE(28, 2);
    return planos == 1 && bitsPorPixel == 1;
}

void PNGInfoIHDR(std::istream& S, uint32_t& Width, uint32_t& Height, uint8_t& BitDepth, uint8_t& ColorType,
                 uint8_t& CompressionMethod, uint8_t& FilterMethod, uint8_t& InterlaceMethod) {
    Width = Height = 0;
    BitDepth = ColorType = CompressionMethod = FilterMethod = InterlaceMethod = 0;

    TPosicaoGuardada guarda(S);
    TLeitorImagem img(S);
    if (img.Ler(0, 8) != kAssinaturaPNG) throw EVornImage("Imagem não é PNG");

    // A valid PNG starts with its IHDR chunk. Only that first chunk is looked at: walking further would
    // need each chunk's checksum skipped, and the callers only want the header.
    const uint32_t tamanho = img.BE(8);
    if (tamanho == 0) return;
    if (img.Ler(12, 4) != "IHDR" || tamanho != 13) return;
    const std::string d = img.Ler(16, 13);
    Width = static_cast<uint32_t>(BEStrToInt(std::string_view(d).substr(0, 4)));
    Height = static_cast<uint32_t>(BEStrToInt(std::string_view(d).substr(4, 4)));
    BitDepth = static_cast<uint8_t>(d[8]);
    ColorType = static_cast<uint8_t>(d[9]);
    CompressionMethod = static_cast<uint8_t>(d[10]);
    FilterMethod = static_cast<uint8_t>(d[11]);
    InterlaceMethod = static_cast<uint8_t>(d[12]);
}

bool IsPNG(std::istream& S, bool CheckIsMono) {
    uint32_t w, h;
    uint8_t bitDepth, colorType, compression, filter, interlace;
    try {
        PNGInfoIHDR(S, w, h, bitDepth, colorType, compression, filter, interlace);
    } catch (const EVornImage&) {
        return false;
    }
    return bitDepth == 1 || !CheckIsMono;
}

void BMPMonoToRasterStr(std::istream& ABMPStream, bool InvertImg, int32_t& AWidth, int32_t& AHeight,
                        std::string& ARasterStr) {
    ARasterStr.clear();
    if (!IsBMP(ABMPStream, true)) throw EVornImage("Imagem não é BMP Monocromática");

    TLeitorImagem img(ABMPStream);
    const int64_t offsetPixels = img.LE(10, 4);
    int64_t tamanhoPixels = img.LE(34, 4);
    const int32_t largura = static_cast<int32_t>(img.LE(18, 4));
    AHeight = static_cast<int32_t>(img.LE(22, 4));
    // A top-down bitmap has a negative height; only bottom-up ones are accepted.
    if (AHeight < 1) throw EVornImage("Altura do Bitmap [" + std::to_string(AHeight) + "] inválida");
    if (largura < 1) throw EVornImage("Largura do Bitmap [" + std::to_string(largura) + "] inválida");
    const int64_t altura = AHeight;

    // Output rows are whole bytes; the bits beyond the image width form the pad mask of the last one.
    const int64_t bytesPorLinha = (static_cast<int64_t>(largura) + 7) / 8;
    AWidth = static_cast<int32_t>(bytesPorLinha * 8);
    const int bitsSobra = static_cast<int>(bytesPorLinha * 8 - largura);
    const uint8_t mascara = static_cast<uint8_t>((1u << bitsSobra) - 1);

    if (tamanhoPixels == 0) tamanhoPixels = img.Tamanho() - offsetPixels;
    if (tamanhoPixels <= 0)
        throw EVornImage("Bitmap incompleto: sem dados de pixels após a posição " +
                         std::to_string(offsetPixels));

    // Stored rows are padded (to 4 bytes in a regular file); their size follows from the pixel array.
    const int64_t bitsPorLinhaGuardada = tamanhoPixels * 8 / altura;
    const int64_t bytesPorLinhaGuardada = (bitsPorLinhaGuardada + 7) / 8;
    if (bytesPorLinhaGuardada < 1)
        throw EVornImage("Bitmap inválido: " + std::to_string(tamanhoPixels) + " bytes de pixels para " +
                         std::to_string(altura) + " linhas");
    if (tamanhoPixels * 8 % altura != 0) tamanhoPixels = bytesPorLinhaGuardada * altura;
    if (bytesPorLinha > bytesPorLinhaGuardada)
        throw EVornImage("Bitmap inválido: linhas de " + std::to_string(bytesPorLinhaGuardada) +
                         " bytes não comportam a largura de " + std::to_string(largura) + " pixels");

    // Every row must lie whole inside the pixel array and the stream: a truncated file or a size that
    // does not divide into the rows would otherwise shift the rows into the header.
    const int64_t fim = std::min(img.Tamanho() - 1, offsetPixels + tamanhoPixels - 1);
    const int64_t disponivel = fim - offsetPixels + 1;
    const int64_t esperado = bytesPorLinhaGuardada * altura;
    if (disponivel != esperado)
        throw EVornImage("Bitmap incompleto: " + std::to_string(std::max<int64_t>(disponivel, 0)) + " de " +
                         std::to_string(esperado) + " bytes de pixels");

    const std::string pixels = img.Ler(offsetPixels, disponivel);
    ARasterStr.reserve(static_cast<size_t>(bytesPorLinha * altura));
    // A BMP stores its bottom row first: walking the rows backwards yields the top row first.
    for (int64_t linha = altura - 1; linha >= 0; --linha) {
        const size_t inicio = ARasterStr.size();
        ARasterStr.append(pixels, static_cast<size_t>(linha * bytesPorLinhaGuardada),
                          static_cast<size_t>(bytesPorLinha));
        if (mascara) ARasterStr.back() = static_cast<char>(ARasterStr.back() | mascara);
        if (InvertImg)
            for (size_t i = inicio; i < ARasterStr.size(); ++i)
                ARasterStr[i] = static_cast<char>(~ARasterStr[i]);
    }
    img.Posicionar(offsetPixels + bytesPorLinha);
}

void VerificarConteudoETipoImagemMono(std::istream& ImgStream, const std::string& TipoImg) {
    if (TipoImg == "PCX") {
        if (!IsPCX(ImgStream, true)) throw std::runtime_error("Imagem não é PCX Monocromática");
    } else if (TipoImg == "PNG") {
        if (!IsPNG(ImgStream, true)) throw std::runtime_error("Imagem não é PNG Monocromático");
    } else if (TipoImg == "BMP") {
        if (!IsBMP(ImgStream, true)) throw std::runtime_error("Imagem não é BMP Monocromática");
    }
}
