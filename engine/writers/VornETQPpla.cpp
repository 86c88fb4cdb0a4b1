/*
 * Writes PPLA label jobs: setting commands led by STX, element records built from fixed-width
 * digit fields, and stored-image upload and deletion. Each element record is laid out in one
 * place, Texto, Barras or LinhaOuCaixa. These reserve room in a TVornETQSaida, write into it,
 * check ranges as they go, and commit the bytes only through Avancar. The Comando operations run
 * them on a local buffer and return its text, while the Escrever operations run them on the job's
 * own buffer. fImprimirReverso holds the reverse mode last written and is shared across Texto
 * calls.
 */
#include "engine/writers/VornETQPpla.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <stdexcept>

#include "engine/VornImage.h"
#include "util/VornUtilStrings.h"

namespace {

constexpr char STX = '\x02';

// Marked noreturn, so a range check followed by Falhar needs no else branch and the compiler knows
// the code after it runs only on valid input.
[[noreturn]] void Falhar(const std::string& aMensagem) {
    throw std::runtime_error(VornStr(aMensagem));
}

// ConverterCoordenadas returns exactly 8 characters from two calls with n = 4, so it relies on
// this writing n characters each time.
char* Digitos(char* p, uint32_t v, int n) {
    return TVornETQSaida::Digitos(p, v, n);
}

// The host ANSI code page's table: its bytes as they are.
const TVornTabelaAnsi& Ansi() {
    // A function-local static, looked up once on first use. Each later call returns the same
    // table.
    static const TVornTabelaAnsi& t = TabelaAnsiParaPagina(kHostAnsiCodePage);
    return t;
}

// ConverterOrientacao's digit.
char Orientacao(TVornETQOrientacao o) {
    // The same mapping as ConverterOrientacao, returned as a single char so the record writers can
    // store it directly.
    return o == or270 ? '2' : o == or180 ? '3' : o == or90 ? '4' : '1';
}

// Only ASCII letters change case. Bytes above 127, such as accented ANSI letters, pass through
// untouched.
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

// clear resets any eof or fail flags left by an earlier read, such as IsPCX, so that seekg back to
// 0 can succeed. Then the whole stream is read.
std::string LerTudo(std::istream& aStream) {
    aStream.clear();
    aStream.seekg(0);
    return std::string(std::istreambuf_iterator<char>(aStream), std::istreambuf_iterator<char>());
}

} // namespace

// Distances are in millimetres unless ComandoUnidade later selects inches. Copies are capped at
// 9999, the largest value the four-digit copies field holds.
TVornETQPpla::TVornETQPpla(TVornETQ* AOwner) : TVornETQClass(AOwner) {
    fUnidade = etqMilimetros;
    fpModeloStr = "PPLA";
    fpLimiteCopias = 9999;
}

// ---- Converters -------------------------------------------------------------------------------

std::string TVornETQPpla::ConverterCoordenadas(int32_t aVertical, int32_t aHorizontal) {
    // Coordenadas writes exactly 8 digits and no terminator, which is why the buffer has no room
    // for one. For example, 120 and 45 after conversion become "01200045".
    char r[8];
    Coordenadas(r, aVertical, aHorizontal);
    return std::string(r, 8);
}

[[gnu::always_inline]] inline char* TVornETQPpla::Coordenadas(char* p, int32_t aVertical,
                                                              int32_t aHorizontal) {
    // Each axis is converted to printer units first and then limited to the four digits of its
    // field.
    const int32_t v = ConverterUnidade(aVertical);
    if (v < 0 || v > 9999) Falhar("Vertical deve ser de 0 a 9999");
    const int32_t h = ConverterUnidade(aHorizontal);
    if (h < 0 || h > 9999) Falhar("Horizontal deve ser de 0 a 9999");
    return Digitos(Digitos(p, static_cast<uint32_t>(v), 4), static_cast<uint32_t>(h), 4);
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

// Values 0..9 become '0'..'9', and 10..24 become 'A'..'O' because 55 + 10 is 'A'. For example, 12
// gives 67, which is 'C'.
[[gnu::always_inline]] inline char TVornETQPpla::Multiplicador(int32_t aMultiplicador) {
    if (aMultiplicador < 0 || aMultiplicador > 24) Falhar("Informe um valor entre 0 e 24");
    return static_cast<char>(aMultiplicador < 10 ? '0' + aMultiplicador : 55 + aMultiplicador);
}

std::string TVornETQPpla::ConverterMultiplicador(int32_t aMultiplicador) {
    return std::string(1, Multiplicador(aMultiplicador));
}

std::string TVornETQPpla::ConverterSubFonte(const std::string& aFonte, int32_t aSubFonte) {
    // The range is checked for every font, even though only a font beginning with '9' writes the
    // value. For example, font "9" with 7 gives "007", and font "2" with 7 gives "000".
    if (aSubFonte < 0 || aSubFonte > 999) Falhar("Subfonte deve ser de 0 a 999");
    // Only the font 9 family has sub-fonts.
    if (!aFonte.empty() && aFonte[0] == '9') return IntToStrZero(aSubFonte, 3);
    return "000";
}

// The height is converted to printer units before its three-digit range check.
std::string TVornETQPpla::ConverterAlturaBarras(int32_t aAlturaBarras) {
    const int32_t a = ConverterUnidade(aAlturaBarras);
    if (a < 0 || a > 999) Falhar("Altura Barras deve ser de 0 a 999");
    return IntToStrZero(a, 3);
}

// The parameters come as height then width, but the field is written width first. For example,
// height 20 and width 300 give "300020".
std::string TVornETQPpla::ConverterDimensao(int32_t aAltura, int32_t aLargura) {
    if (aLargura < 0 || aLargura > 999) Falhar("Largura deve ser de 0 a 999");
    if (aAltura < 0 || aAltura > 999) Falhar("Altura deve ser de 0 a 999");
    return IntToStrZero(aLargura, 3) + IntToStrZero(aAltura, 3);
}

// The horizontal thickness is written before the vertical one, the reverse of the parameter order.
std::string TVornETQPpla::ConverterEspessura(int32_t aVertical, int32_t aHorizontal) {
    if (aHorizontal < 0 || aHorizontal > 999) Falhar("Espessura Horizontal deve ser de 0 a 999");
    if (aVertical < 0 || aVertical > 999) Falhar("Espessura Vertical deve ser de 0 a 999");
    return IntToStrZero(aHorizontal, 3) + IntToStrZero(aVertical, 3);
}

// Zero and negative values become 1, so 0 gives "01". Anything from 100 up fails.
std::string TVornETQPpla::ConverterMultiplicadorImagem(int32_t aMultiplicador) {
    const int32_t m = std::max(aMultiplicador, 1);
    if (m >= 100) Falhar("Multiplicador Imagem deve ser de 0 a 99");
    return IntToStrZero(m, 2);
}

// Only 1, 2 and 4 have letters of their own. ComandoVelocidade filters out values above 4 and at
// or below 0, so 3 is the one valid value that reaches 'C'.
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

// An empty result makes ComandoPaginaDeCodigo send nothing, so every page not listed here leaves
// the printer's setting as it is.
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

// An empty type is treated as 'a'. The letter is made lower case when becNAO is chosen and upper
// case otherwise, then must fall in A..T in either case. For example, "f" with any other setting
// gives "F".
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

// The orientation digit followed by a fixed field. For example, or90 gives "4X11000".
std::string TVornETQPpla::PrefixoComandoLinhaECaixa(TVornETQOrientacao aOrientacao) {
    return ConverterOrientacao(aOrientacao) + "X11000";
}

// Keeps at most the first 16 of the characters OnlyAlphaNum returns, in ASCII upper case.
std::string TVornETQPpla::AjustarNomeArquivoImagem(const std::string& aNomeImagem) {
    return MaiusculasAscii(OnlyAlphaNum(aNomeImagem).substr(0, 16));
}

std::string TVornETQPpla::BMP2HEX(std::istream& aStream, bool Inverter) {
    int32_t largura = 0, altura = 0;
    std::string raster;
    // The raster is requested with Inverter negated, so the caller's flag and the raster flag have
    // opposite meanings.
    BMPMonoToRasterStr(aStream, !Inverter, largura, altura, raster);

    // Each row takes (width + 7) / 8 bytes, so a width of 20 gives 3 bytes, 6 hex digits, and the
    // prefix "8003".
    const size_t bytesPorLinha = (static_cast<size_t>(largura) + 7) / 8;
    const std::string hex = AsciiToHex(raster);
    const size_t digitosPorLinha = 2 * bytesPorLinha;
    char tamanho[24];
    std::snprintf(tamanho, sizeof tamanho, "%02zX", bytesPorLinha);
    const std::string prefixo = std::string("80") + tamanho;

    // The printer builds the image from the bottom up: the last raster row goes first.
    std::string r;
    // The reservation assumes 5 extra bytes per row: the four-character prefix and the CR. The max
    // avoids dividing by zero when the width is 0.
    r.reserve(hex.size() + (hex.size() / std::max<size_t>(digitosPorLinha, 1) + 1) * 5 + 5);
    // Walks backwards through the hex text one row at a time. The last chunk taken, which starts
    // at 0, may be shorter than a full row if the hex length is not a whole number of rows.
    for (size_t p = hex.size(); p > 0;) {
        const size_t inicio = p >= digitosPorLinha ? p - digitosPorLinha : 0;
        r += prefixo;
        r.append(hex, inicio, p - inicio);
        r += '\r';
        p = inicio;
    }
    // FFFF followed by CR closes the image data.
    r += "FFFF\r";
    return r;
}

// ---- Label frame and settings -----------------------------------------------------------------

std::string TVornETQPpla::ComandoAbertura() {
    // STX then L starts a label format.
    return std::string(1, STX) + "L";
}

std::string TVornETQPpla::ComandoGuilhotina() {
    return std::string(1, STX) + (fGuilhotina ? "V1" : "V0");
}

// Inches send n; any other unit, millimetres by default, sends m.
std::string TVornETQPpla::ComandoUnidade() {
    return std::string(1, STX) + (fUnidade == etqPolegadas ? "n" : "m");
}

// 0 sends nothing, so the printer keeps its own darkness. For example, 8 gives "H08".
std::string TVornETQPpla::ComandoTemperatura() {
    if (fTemperatura < 0 || fTemperatura > 20) Falhar("Temperatura deve ser de 0 a 20");
    if (fTemperatura == 0) return {};
    return "H" + IntToStrZero(fTemperatura, 2);
}

// Sends nothing when the page has no PPLA table.
std::string TVornETQPpla::ComandoPaginaDeCodigo() {
    const std::string codigo = ConverterPaginaDeCodigo(fPaginaDeCodigo);
    if (codigo.empty()) return {};
    return std::string(1, STX) + "KI<" + codigo;
}

std::string TVornETQPpla::ComandoResolucao() {
    return "D11";
}

std::string TVornETQPpla::ComandoVelocidade() {
    // The upper bound is checked before the zero case, so 5 fails while 0 and negatives send
    // nothing.
    if (fVelocidade > 4) Falhar("Velocidade deve ser de 1 a 4 ");
    if (fVelocidade <= 0) return {};
    return std::string("P") + ConverterVelocidade(fVelocidade);
}

std::string TVornETQPpla::TratarComandoAntesDeEnviar(const std::string& aCmd) {
    // Every line break in the job becomes a CR before it goes to the printer.
    return ChangeLineBreak(aCmd, "\r");
}

std::string TVornETQPpla::ComandoLimparMemoria() {
    return std::string(1, STX) + "Q";
}

// The base call runs only for whatever effects it has. Its text is dropped, and the four-digit Q
// command is returned instead, which fits the limit of 9999 set in the constructor.
std::string TVornETQPpla::ComandoCopias(int32_t NumCopias) {
    TVornETQClass::ComandoCopias(NumCopias);
    return "Q" + IntToStrZero(NumCopias, 4);
}

std::string TVornETQPpla::ComandoImprimir() {
    return "E";
}

std::string TVornETQPpla::ComandoAvancarEtiqueta(int32_t aAvancoEtq) {
    // Zero or negative sends nothing. Otherwise the feed is written as three digits after STX f.
    if (aAvancoEtq <= 0) return {};
    return std::string(1, STX) + "f" + IntToStrZero(aAvancoEtq, 3);
}

std::string TVornETQPpla::ComandosFinalizarEtiqueta(int32_t NumCopias, int32_t aAvancoEtq) {
    // The accepted range tops out at 779 because 779 + 220 = 999, the largest value the
    // three-digit feed field in ComandoAvancarEtiqueta can hold. For example, 100 is passed on as
    // 320.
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
    // The text is narrowed with the host ANSI table, and the record is built in a local buffer
    // whose contents are returned.
    TVornETQSaida r;
    Texto(r, aOrientacao, aFonte, aMultHorizontal, aMultVertical, aVertical, aHorizontal,
          {aTexto, &Ansi(), false}, aSubFonte, aImprimirReverso);
    return r.Retirar();
}

[[gnu::always_inline]] inline void
TVornETQPpla::Texto(TVornETQSaida& aSaida, TVornETQOrientacao aOrientacao, std::string_view aFonte,
                    int32_t aMultHorizontal, int32_t aMultVertical, int32_t aVertical, int32_t aHorizontal,
                    const TVornTextoImpressora& aTexto, int32_t aSubFonte, bool aImprimirReverso) {
    // Fails only when both the string's size and its byte count, as reported by Bytes, exceed 255.
    if (aTexto.Texto.size() > 255 && aTexto.Bytes() > 255)
        Falhar("Tamanho máximo para o texto 255 caracteres");
    // An empty font counts as '0'. Only the first character is used, and it must be a digit.
    const char fonte = aFonte.empty() ? '0' : aFonte[0];
    if (fonte < '0' || fonte > '9') Falhar("Fonte deve ser de 0 a 9");
    const char orientacao = Orientacao(aOrientacao);
    const char multH = Multiplicador(aMultHorizontal);
    const char multV = Multiplicador(aMultVertical);
    if (aSubFonte < 0 || aSubFonte > 999) Falhar("Subfonte deve ser de 0 a 999");

    // The reverse mode goes first, on a line of its own, when it differs from the mode last sent.
    if (aImprimirReverso != fImprimirReverso) {
        aSaida.Texto(ComandoReverso(aImprimirReverso));
        aSaida.LinhaNova();
    }
    // 15 = orientation, font and two multipliers (4) + sub-font (3) + coordinates (8), plus the
    // text's bytes. Nothing becomes part of the output until Avancar, so an out-of-range
    // coordinate that throws leaves only the reverse line, if one was written.
    char* p = aSaida.Reservar(15 + aTexto.Texto.size());
    *p++ = orientacao;
    *p++ = fonte;
    *p++ = multH;
    *p++ = multV;
    // Only the font 9 family has sub-fonts.
    p = Digitos(p, fonte == '9' ? static_cast<uint32_t>(aSubFonte) : 0, 3);
    p = Coordenadas(p, aVertical, aHorizontal);
    p = BytesSemControles(p, aTexto);
    aSaida.Avancar(p);
    // The mode counts as sent only once the record that carries it exists: a rejected record must
    // not leave the writer believing the printer switched.
    fImprimirReverso = aImprimirReverso;
}

// Types not listed, such as barSTANDARD and barCODE11, return an empty string, which Barras then
// treats as 'a'.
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
    TVornETQSaida r;
    // Unlike the text path, the bar code data is not passed a third flag.
    Barras(r, aOrientacao, aTipoBarras, aBarraLarga, aBarraFina, aVertical, aHorizontal, {aTexto, &Ansi()},
           aAlturaBarras, aExibeCodigo);
    return r.Retirar();
}

[[gnu::always_inline]] inline void
TVornETQPpla::Barras(TVornETQSaida& aSaida, TVornETQOrientacao aOrientacao, std::string_view aTipoBarras,
                     int32_t aBarraLarga, int32_t aBarraFina, int32_t aVertical, int32_t aHorizontal,
                     const TVornTextoImpressora& aTexto, int32_t aAlturaBarras,
                     TVornETQBarraExibeCodigo aExibeCodigo) {
    const char orientacao = Orientacao(aOrientacao);
    // Repeats the AjustarTipoBarras rule inline, so the two must change together.
    const char primeiro = aTipoBarras.empty() ? 'a' : aTipoBarras[0];
    const char tipo = aExibeCodigo == becNAO ? MinusculaAscii(primeiro) : MaiusculaAscii(primeiro);
    if (!((tipo >= 'A' && tipo <= 'T') || (tipo >= 'a' && tipo <= 't')))
        Falhar("Tipo Cod.Barras deve ser de \"A\" a \"T\"");
    const char larga = Multiplicador(aBarraLarga);
    const char fina = Multiplicador(aBarraFina);
    const int32_t altura = ConverterUnidade(aAlturaBarras);
    if (altura < 0 || altura > 999) Falhar("Altura Barras deve ser de 0 a 999");
    // 15 = orientation, type and two bar widths (4) + height (3) + coordinates (8). The bar code
    // data follows, capped at 255 bytes.
    char* p = aSaida.Reservar(15 + aTexto.Texto.size());
    *p++ = orientacao;
    *p++ = tipo;
    *p++ = larga;
    *p++ = fina;
    p = Digitos(p, static_cast<uint32_t>(altura), 3);
    p = Coordenadas(p, aVertical, aHorizontal);
    // At most 255 bytes of the code.
    aSaida.Avancar(BytesSemControles(p, aTexto, 255));
}

// ---- Writing a job straight into its buffer ------------------------------------------------------

std::string_view TVornETQPpla::QuebraDeLinha() const {
    // Returns CR only when DaClasse<TVornETQPpla>() holds. Otherwise it returns an empty view.
    return DaClasse<TVornETQPpla>() ? std::string_view("\r") : std::string_view();
}

void TVornETQPpla::EscreverImprimirTexto(TVornETQSaida& aSaida, TVornETQOrientacao aOrientacao,
                                         std::string_view aFonte, int32_t aMultHorizontal,
                                         int32_t aMultVertical, int32_t aVertical, int32_t aHorizontal,
                                         const TVornTextoImpressora& aTexto, int32_t aSubFonte,
                                         bool aImprimirReverso) {
    // Writes straight into the job only when DaClasse<TVornETQPpla>() holds. Otherwise the base's
    // handling is used, so a subclass's Comando overrides are not bypassed.
    if (!DaClasse<TVornETQPpla>())
        return TVornETQClass::EscreverImprimirTexto(aSaida, aOrientacao, aFonte, aMultHorizontal,
                                                    aMultVertical, aVertical, aHorizontal, aTexto, aSubFonte,
                                                    aImprimirReverso);
    Texto(aSaida, aOrientacao, aFonte, aMultHorizontal, aMultVertical, aVertical, aHorizontal, aTexto,
          aSubFonte, aImprimirReverso);
}

void TVornETQPpla::EscreverImprimirBarras(TVornETQSaida& aSaida, TVornETQOrientacao aOrientacao,
                                          std::string_view aTipoBarras, int32_t aBarraLarga,
                                          int32_t aBarraFina, int32_t aVertical, int32_t aHorizontal,
                                          const TVornTextoImpressora& aTexto, int32_t aAlturaBarras,
                                          TVornETQBarraExibeCodigo aExibeCodigo) {
    if (!DaClasse<TVornETQPpla>())
        return TVornETQClass::EscreverImprimirBarras(aSaida, aOrientacao, aTipoBarras, aBarraLarga,
                                                     aBarraFina, aVertical, aHorizontal, aTexto,
                                                     aAlturaBarras, aExibeCodigo);
    Barras(aSaida, aOrientacao, aTipoBarras, aBarraLarga, aBarraFina, aVertical, aHorizontal, aTexto,
           aAlturaBarras, aExibeCodigo);
}

void TVornETQPpla::EscreverImprimirLinha(TVornETQSaida& aSaida, int32_t aVertical, int32_t aHorizontal,
                                         int32_t aLargura, int32_t aAltura) {
    if (!DaClasse<TVornETQPpla>())
        return TVornETQClass::EscreverImprimirLinha(aSaida, aVertical, aHorizontal, aLargura, aAltura);
    LinhaOuCaixa(aSaida, 'L', aVertical, aHorizontal, aLargura, aAltura, nullptr);
}

void TVornETQPpla::EscreverImprimirCaixa(TVornETQSaida& aSaida, int32_t aVertical, int32_t aHorizontal,
                                         int32_t aLargura, int32_t aAltura, int32_t aEspVertical,
                                         int32_t aEspHorizontal, int32_t aCanto) {
    if (!DaClasse<TVornETQPpla>())
        return TVornETQClass::EscreverImprimirCaixa(aSaida, aVertical, aHorizontal, aLargura, aAltura,
                                                    aEspVertical, aEspHorizontal, aCanto);
    // Stored vertical first, matching LinhaOuCaixa's reading order. LinhaOuCaixa writes the
    // horizontal thickness first.
    const int32_t espessuras[2] = {aEspVertical, aEspHorizontal};
    LinhaOuCaixa(aSaida, 'B', aVertical, aHorizontal, aLargura, aAltura, espessuras);
}

std::string TVornETQPpla::ComandoImprimirQRCode(int32_t aVertical, int32_t aHorizontal,
                                                const std::string& aTexto, int32_t aLarguraModulo,
                                                int32_t aErrorLevel, int32_t aTipo) {
    // The module width fills both multiplier fields. For example, width 3 and type 2 give
    // "1W1D33000", then the coordinates, then "2,", then the error level, "A," and the text.
    const std::string m = ConverterMultiplicador(aLarguraModulo);
    return ConverterOrientacao(orNormal) + "W1D" + m + m + "000" +
           ConverterCoordenadas(aVertical, aHorizontal) + std::to_string(aTipo) + "," +
           ConverterQRCodeErrorLevel(aErrorLevel) + "A," + ControlesComoEspaco(NativeStringToAnsi(aTexto));
}

std::string TVornETQPpla::ComandoImprimirLinha(int32_t aVertical, int32_t aHorizontal, int32_t aLargura,
                                               int32_t aAltura) {
    TVornETQSaida r;
    LinhaOuCaixa(r, 'L', aVertical, aHorizontal, aLargura, aAltura, nullptr);
    return r.Retirar();
}

std::string TVornETQPpla::ComandoImprimirCaixa(int32_t aVertical, int32_t aHorizontal, int32_t aLargura,
                                               int32_t aAltura, int32_t aEspVertical, int32_t aEspHorizontal,
                                               int32_t /*aCanto*/) {
    TVornETQSaida r;
    const int32_t espessuras[2] = {aEspVertical, aEspHorizontal};
    LinhaOuCaixa(r, 'B', aVertical, aHorizontal, aLargura, aAltura, espessuras);
    return r.Retirar();
}

[[gnu::always_inline]] inline void TVornETQPpla::LinhaOuCaixa(TVornETQSaida& aSaida, char aTipo,
                                                              int32_t aVertical, int32_t aHorizontal,
                                                              int32_t aLargura, int32_t aAltura,
                                                              const int32_t* aEspessuras) {
    // Written in the room past the end: a value out of range fails before any of it counts.
    char* p = aSaida.Reservar(7 + 8 + 1 + 12);
    // PrefixoComandoLinhaECaixa(orNormal).
    std::memcpy(p, "1X11000", 7);
    p = Coordenadas(p + 7, aVertical, aHorizontal);
    *p++ = aTipo;
    // Width then height, then for a box the horizontal and the vertical thickness, 3 digits each.
    if (aLargura < 0 || aLargura > 999) Falhar("Largura deve ser de 0 a 999");
    if (aAltura < 0 || aAltura > 999) Falhar("Altura deve ser de 0 a 999");
    p = Digitos(Digitos(p, static_cast<uint32_t>(aLargura), 3), static_cast<uint32_t>(aAltura), 3);
    // A null pointer marks a line. A box passes its two thicknesses, vertical at index 0.
    if (aEspessuras) {
        const int32_t vertical = aEspessuras[0], horizontal = aEspessuras[1];
        if (horizontal < 0 || horizontal > 999) Falhar("Espessura Horizontal deve ser de 0 a 999");
        if (vertical < 0 || vertical > 999) Falhar("Espessura Vertical deve ser de 0 a 999");
        p = Digitos(Digitos(p, static_cast<uint32_t>(horizontal), 3), static_cast<uint32_t>(vertical), 3);
    }
    aSaida.Avancar(p);
}

std::string TVornETQPpla::ComandoImprimirImagem(int32_t aMultImagem, int32_t aVertical, int32_t aHorizontal,
                                                const std::string& aNomeImagem) {
    // "1Y", a two-digit multiplier, "000", the coordinates and the adjusted name. For example,
    // multiplier 0 gives "1Y01000".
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
    // Rewinds in case the caller has already read the stream, so that the format checks and reads
    // start at byte 0.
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
    // A flipped image upper-cases the format letter: p becomes P and i becomes I, while F stays F.
    if (aFlipped) formato = MaiusculaAscii(formato);

    aNomeImagem = AjustarNomeArquivoImagem(aNomeImagem);
    // The adjusted name is handed back through aNomeImagem so the caller can print the image under
    // the same name later.
    return std::string(1, STX) + "IA" + formato + aNomeImagem + "\r" + dados;
}

std::string TVornETQPpla::ComandoApagarImagem(const std::string& NomeImagem) {
    // "*" clears every stored image. Any other name is adjusted exactly as on upload, so the name
    // given matches the stored one.
    if (NomeImagem == "*") return std::string(1, STX) + "qA";
    return std::string(1, STX) + "xAG" + AjustarNomeArquivoImagem(NomeImagem) + "\r";
}
