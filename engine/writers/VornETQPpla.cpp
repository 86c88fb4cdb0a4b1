#include "engine/writers/VornETQPpla.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "engine/VornImage.h"
#include "util/VornUtilStrings.h"

namespace {

constexpr char STX = '\x02';

[[noreturn]] void Falhar(const std::string& aMensagem) {
    throw std::runtime_error(VornStr(aMensagem));
}

int32_t Saturar(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

char MaiusculaAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char MinusculaAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string MaiusculasAscii(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), MaiusculaAscii);
    return s;
}

std::string LerTudo(std::istream& aStream) {
    aStream.clear();
    aStream.seekg(0);
    return std::string(std::istreambuf_iterator<char>(aStream), std::istreambuf_iterator<char>());
}

} // namespace

TVornETQPpla::TVornETQPpla(TVornETQ* AOwner) : TVornETQClass(AOwner) {
    fUnidade = etqMilimetros;
    fpModeloStr = "PPLA";
    fpLimiteCopias = 9999;
}

// ---- Converters -------------------------------------------------------------------------------

int32_t TVornETQPpla::ConverterUnidade(int32_t AValue) {
    switch (fUnidade) {
    case etqDecimoDeMilimetros:
        return AValue;
    case etqMilimetros:
        return Saturar(int64_t(AValue) * 10);
    case etqPolegadas:
        return Saturar(int64_t(AValue) * 100);
    case etqDots:
        // Dots go through whole millimetres, so the result is always a multiple of ten.
        return Saturar(int64_t(ConverterUnidade(etqMilimetros, AValue)) * 10);
    }
    return AValue;
}

std::string TVornETQPpla::ConverterCoordenadas(int32_t aVertical, int32_t aHorizontal) {
    const int32_t v = ConverterUnidade(aVertical);
    if (v < 0 || v > 9999) Falhar("Vertical deve ser de 0 a 9999");
    const int32_t h = ConverterUnidade(aHorizontal);
    if (h < 0 || h > 9999) Falhar("Horizontal deve ser de 0 a 9999");
    return IntToStrZero(v, 4) + IntToStrZero(h, 4);
}

std::string TVornETQPpla::ConverterOrientacao(TVornETQOrientacao aOrientacao) {
    switch (aOrientacao) {
    case or270:
        return "2";
    case or180:
        return "3";
    case or90:
        return "4";
    default:
        return "1";
    }
}

std::string TVornETQPpla::ConverterMultiplicador(int32_t aMultiplicador) {
    if (aMultiplicador < 0 || aMultiplicador > 24) Falhar("Informe um valor entre 0 e 24");
    if (aMultiplicador < 10) return std::string(1, static_cast<char>('0' + aMultiplicador));
    return std::string(1, static_cast<char>(55 + aMultiplicador));
}

std::string TVornETQPpla::ConverterSubFonte(const std::string& aFonte, int32_t aSubFonte) {
    if (aSubFonte < 0 || aSubFonte > 999) Falhar("Subfonte deve ser de 0 a 999");
    // Only the font 9 family has sub-fonts.
    if (!aFonte.empty() && aFonte[0] == '9') return IntToStrZero(aSubFonte, 3);
    return "000";
}

std::string TVornETQPpla::ConverterAlturaBarras(int32_t aAlturaBarras) {
    const int32_t a = ConverterUnidade(aAlturaBarras);
    if (a < 0 || a > 999) Falhar("Altura Barras deve ser de 0 a 999");
    return IntToStrZero(a, 3);
}

std::string TVornETQPpla::ConverterDimensao(int32_t aAltura, int32_t aLargura) {
    if (aLargura < 0 || aLargura > 999) Falhar("Largura deve ser de 0 a 999");
    if (aAltura < 0 || aAltura > 999) Falhar("Altura deve ser de 0 a 999");
    return IntToStrZero(aLargura, 3) + IntToStrZero(aAltura, 3);
}

std::string TVornETQPpla::ConverterEspessura(int32_t aVertical, int32_t aHorizontal) {
    if (aHorizontal < 0 || aHorizontal > 999) Falhar("Espessura Horizontal deve ser de 0 a 999");
    if (aVertical < 0 || aVertical > 999) Falhar("Espessura Vertical deve ser de 0 a 999");
    return IntToStrZero(aHorizontal, 3) + IntToStrZero(aVertical, 3);
}

std::string TVornETQPpla::ConverterMultiplicadorImagem(int32_t aMultiplicador) {
    const int32_t m = std::max(aMultiplicador, 1);
    if (m >= 100) Falhar("Multiplicador Imagem deve ser de 0 a 99");
    return IntToStrZero(m, 2);
}

char TVornETQPpla::ConverterVelocidade(int32_t aVelocidade) {
    switch (aVelocidade) {
    case 1:
        return 'A';
    case 2:
        return 'B';
    case 4:
        return 'D';
    default:
        return 'C';
    }
}

std::string TVornETQPpla::ConverterPaginaDeCodigo(TVornETQPaginaCodigo aPaginaDeCodigo) {
    switch (aPaginaDeCodigo) {
    case pce437:
        return "0";
    case pce850:
    case pce852:
    case pce860:
    case pce1250:
    case pce1252:
        return "2";
    default:
        return {};
    }
}

std::string TVornETQPpla::AjustarTipoBarras(const std::string& aTipo, TVornETQBarraExibeCodigo aExibeCodigo) {
    const char primeiro = aTipo.empty() ? 'a' : aTipo[0];
    const char tipo = aExibeCodigo == becNAO ? MinusculaAscii(primeiro) : MaiusculaAscii(primeiro);
    if (!((tipo >= 'A' && tipo <= 'T') || (tipo >= 'a' && tipo <= 't')))
        Falhar("Tipo Cod.Barras deve ser de \"A\" a \"T\"");
    return std::string(1, tipo);
}

std::string TVornETQPpla::ComandoReverso(bool aImprimirReverso) {
    return aImprimirReverso ? "A5" : "A1";
}

std::string TVornETQPpla::PrefixoComandoLinhaECaixa(TVornETQOrientacao aOrientacao) {
    return ConverterOrientacao(aOrientacao) + "X11000";
}

std::string TVornETQPpla::AjustarNomeArquivoImagem(const std::string& aNomeImagem) {
    return MaiusculasAscii(OnlyAlphaNum(aNomeImagem).substr(0, 16));
}

std::string TVornETQPpla::BMP2HEX(std::istream& aStream, bool Inverter) {
    int32_t largura = 0, altura = 0;
    std::string raster;
    BMPMonoToRasterStr(aStream, !Inverter, largura, altura, raster);

    const size_t bytesPorLinha = (static_cast<size_t>(largura) + 7) / 8;
    const std::string hex = AsciiToHex(raster);
    const size_t digitosPorLinha = 2 * bytesPorLinha;
    char tamanho[24];
    std::snprintf(tamanho, sizeof tamanho, "%02zX", bytesPorLinha);
    const std::string prefixo = std::string("80") + tamanho;

    // The printer builds the image from the bottom up: the last raster row goes first.
    std::string r;
    r.reserve(hex.size() + (hex.size() / std::max<size_t>(digitosPorLinha, 1) + 1) * 5 + 5);
    for (size_t p = hex.size(); p > 0;) {
        const size_t inicio = p >= digitosPorLinha ? p - digitosPorLinha : 0;
        r += prefixo;
        r.append(hex, inicio, p - inicio);
        r += '\r';
        p = inicio;
    }
    r += "FFFF\r";
    return r;
}

// ---- Label frame and settings -----------------------------------------------------------------

std::string TVornETQPpla::ComandoAbertura() {
    return std::string(1, STX) + "L";
}

std::string TVornETQPpla::ComandoGuilhotina() {
    return std::string(1, STX) + (fGuilhotina ? "V1" : "V0");
}

std::string TVornETQPpla::ComandoUnidade() {
    return std::string(1, STX) + (fUnidade == etqPolegadas ? "n" : "m");
}

std::string TVornETQPpla::ComandoTemperatura() {
    if (fTemperatura < 0 || fTemperatura > 20) Falhar("Temperatura deve ser de 0 a 20");
    if (fTemperatura == 0) return {};
    return "H" + IntToStrZero(fTemperatura, 2);
}

std::string TVornETQPpla::ComandoPaginaDeCodigo() {
    const std::string codigo = ConverterPaginaDeCodigo(fPaginaDeCodigo);
    if (codigo.empty()) return {};
    return std::string(1, STX) + "KI<" + codigo;
}

std::string TVornETQPpla::ComandoResolucao() {
    return "D11";
}

std::string TVornETQPpla::ComandoVelocidade() {
    if (fVelocidade > 4) Falhar("Velocidade deve ser de 1 a 4 ");
    if (fVelocidade <= 0) return {};
    return std::string("P") + ConverterVelocidade(fVelocidade);
}

std::string TVornETQPpla::TratarComandoAntesDeEnviar(const std::string& aCmd) {
    return ChangeLineBreak(aCmd, "\r");
}

std::string TVornETQPpla::ComandoLimparMemoria() {
    return std::string(1, STX) + "Q";
}

std::string TVornETQPpla::ComandoCopias(int32_t NumCopias) {
    TVornETQClass::ComandoCopias(NumCopias);
    return "Q" + IntToStrZero(NumCopias, 4);
}

std::string TVornETQPpla::ComandoImprimir() {
    return "E";
}

std::string TVornETQPpla::ComandoAvancarEtiqueta(int32_t aAvancoEtq) {
    if (aAvancoEtq <= 0) return {};
    return std::string(1, STX) + "f" + IntToStrZero(aAvancoEtq, 3);
}

std::string TVornETQPpla::ComandosFinalizarEtiqueta(int32_t NumCopias, int32_t aAvancoEtq) {
    if (aAvancoEtq < 0 || aAvancoEtq > 779) Falhar("Avanço de Etiquetas deve ser de 0 a 779");
    // The printer's stop position sits 220 units before the tear bar.
    return TVornETQClass::ComandosFinalizarEtiqueta(NumCopias, aAvancoEtq + 220);
}

// ---- Label elements ---------------------------------------------------------------------------

std::string TVornETQPpla::ComandoImprimirTexto(TVornETQOrientacao aOrientacao, const std::string& aFonte,
                                               int32_t aMultHorizontal, int32_t aMultVertical,
                                               int32_t aVertical, int32_t aHorizontal,
                                               const std::string& aTexto, int32_t aSubFonte,
                                               bool aImprimirReverso) {
    if (aTexto.size() > 255) Falhar("Tamanho máximo para o texto 255 caracteres");
    const std::string fonte = aFonte.empty() ? std::string("0") : aFonte.substr(0, 1);
    if (fonte[0] < '0' || fonte[0] > '9') Falhar("Fonte deve ser de 0 a 9");

    std::string prefixo;
    if (aImprimirReverso != fImprimirReverso) prefixo = ComandoReverso(aImprimirReverso) + "\r\n";

    std::string r = prefixo + ConverterOrientacao(aOrientacao) + fonte +
                    ConverterMultiplicador(aMultHorizontal) + ConverterMultiplicador(aMultVertical) +
                    ConverterSubFonte(fonte, aSubFonte) + ConverterCoordenadas(aVertical, aHorizontal) +
                    ControlesComoEspaco(aTexto);
    // The mode counts as sent only once the record that carries it exists: a rejected record must
    // not leave the writer believing the printer switched.
    fImprimirReverso = aImprimirReverso;
    return r;
}

std::string TVornETQPpla::ConverterTipoBarras(TVornTipoCodBarra TipoBarras) {
    switch (TipoBarras) {
    case barEAN13:
        return "F";
    case barEAN8:
        return "G";
    case barINTERLEAVED:
        return "D";
    case barCODE128:
        return "E";
    case barCODE39:
        return "A";
    case barCODE93:
        return "O";
    case barUPCA:
        return "B";
    case barCODABAR:
        return "I";
    case barMSI:
        return "K";
    default: // barSTANDARD, barCODE11
        return {};
    }
}

std::string TVornETQPpla::ComandoImprimirBarras(TVornETQOrientacao aOrientacao,
                                                const std::string& aTipoBarras, int32_t aBarraLarga,
                                                int32_t aBarraFina, int32_t aVertical, int32_t aHorizontal,
                                                const std::string& aTexto, int32_t aAlturaBarras,
                                                TVornETQBarraExibeCodigo aExibeCodigo) {
    std::string r = ConverterOrientacao(aOrientacao);
    r += AjustarTipoBarras(aTipoBarras, aExibeCodigo);
    r += ConverterMultiplicador(aBarraLarga);
    r += ConverterMultiplicador(aBarraFina);
    r += ConverterAlturaBarras(aAlturaBarras);
    r += ConverterCoordenadas(aVertical, aHorizontal);
    r += ControlesComoEspaco(NativeStringToAnsi(aTexto).substr(0, 255));
    return r;
}

std::string TVornETQPpla::ComandoImprimirQRCode(int32_t aVertical, int32_t aHorizontal,
                                                const std::string& aTexto, int32_t aLarguraModulo,
                                                int32_t aErrorLevel, int32_t aTipo) {
    const std::string m = ConverterMultiplicador(aLarguraModulo);
    return ConverterOrientacao(orNormal) + "W1D" + m + m + "000" +
           ConverterCoordenadas(aVertical, aHorizontal) + std::to_string(aTipo) + "," +
           ConverterQRCodeErrorLevel(aErrorLevel) + "A," + ControlesComoEspaco(NativeStringToAnsi(aTexto));
}

std::string TVornETQPpla::ComandoImprimirLinha(int32_t aVertical, int32_t aHorizontal, int32_t aLargura,
                                               int32_t aAltura) {
    std::string r = PrefixoComandoLinhaECaixa(orNormal);
    r += ConverterCoordenadas(aVertical, aHorizontal);
    r += "L";
    r += ConverterDimensao(aAltura, aLargura);
    return r;
}

std::string TVornETQPpla::ComandoImprimirCaixa(int32_t aVertical, int32_t aHorizontal, int32_t aLargura,
                                               int32_t aAltura, int32_t aEspVertical, int32_t aEspHorizontal,
                                               int32_t /*aCanto*/) {
    std::string r = PrefixoComandoLinhaECaixa(orNormal);
    r += ConverterCoordenadas(aVertical, aHorizontal);
    r += "B";
    r += ConverterDimensao(aAltura, aLargura);
    r += ConverterEspessura(aEspVertical, aEspHorizontal);
    return r;
}

std::string TVornETQPpla::ComandoImprimirImagem(int32_t aMultImagem, int32_t aVertical, int32_t aHorizontal,
                                                const std::string& aNomeImagem) {
    std::string r = "1Y";
    r += ConverterMultiplicadorImagem(aMultImagem);
    r += "000";
    r += ConverterCoordenadas(aVertical, aHorizontal);
    r += AjustarNomeArquivoImagem(aNomeImagem);
    return r;
}

// ---- Stored images ----------------------------------------------------------------------------

std::string TVornETQPpla::ComandoCarregarImagem(std::istream& aStream, std::string& aNomeImagem,
                                                bool aFlipped, const std::string& aTipo) {
    aStream.clear();
    aStream.seekg(0);
    // The kind is normally a file extension: its last three characters count.
    const std::string tipo =
        aTipo.empty() ? std::string("BMP")
                      : MaiusculasAscii(aTipo.substr(aTipo.size() - std::min<size_t>(aTipo.size(), 3)));
    char formato;
    std::string dados;
    if (tipo == "PCX") {
        if (!IsPCX(aStream, true)) Falhar("Imagem não é PCX Monocromática");
        formato = 'p';
        dados = LerTudo(aStream);
    } else if (tipo == "BMP") {
        if (!IsBMP(aStream, true)) Falhar("Imagem não é BMP Monocromática");
        formato = 'F';
        dados = BMP2HEX(aStream, aFlipped);
    } else if (tipo == "IMG") {
        formato = 'i';
        dados = LerTudo(aStream);
    } else if (tipo == "HEX") {
        // Already PPLA hexadecimal rows.
        formato = 'F';
        dados = LerTudo(aStream);
    } else {
        Falhar("Formato de Imagem deve ser: BMP, PCX, IMG ou HEX, e Monocromática");
    }
    if (aFlipped) formato = MaiusculaAscii(formato);

    aNomeImagem = AjustarNomeArquivoImagem(aNomeImagem);
    return std::string(1, STX) + "IA" + formato + aNomeImagem + "\r" + dados;
}

std::string TVornETQPpla::ComandoApagarImagem(const std::string& NomeImagem) {
    if (NomeImagem == "*") return std::string(1, STX) + "qA";
    return std::string(1, STX) + "xAG" + AjustarNomeArquivoImagem(NomeImagem) + "\r";
}
