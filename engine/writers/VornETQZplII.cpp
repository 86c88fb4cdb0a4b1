/*
 * Writes the command text for ZPL II printers: label frame, settings, text, bar codes, QR codes,
 * lines, boxes, image storage and RFID writes. Most elements have two paths. When EscritaDireta()
 * is true, the private writers Texto, Barras and LinhaCaixa write straight into a TVornETQSaida,
 * and the Comando operations run them into a buffer of their own. Otherwise the text is joined
 * from ComandoCoordenadas, ComandoFonte, ComandoBarras, ComandoLinhaCaixa and ComandoCampo. Both
 * paths check the same ranges, throw std::runtime_error through Falha, and escape field data the
 * same way. Stored images live on the drive that GetDriverImagens picks from fLimparMemoria.
 */
#include "engine/writers/VornETQZplII.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <concepts>
#include <cstring>
#include <iterator>
#include <stdexcept>

#include "engine/VornETQ.h"
#include "engine/VornImage.h"
#include "util/VornUtilFilesIO.h"
#include "util/VornUtilStrings.h"

namespace {

// Every range check in the writer ends here, so any bad input aborts the whole command with an
// exception rather than sending a partial one.
[[noreturn]] void Falha(const std::string& aMensagem) {
    throw std::runtime_error(VornStr(aMensagem));
}

std::string Num(int64_t v) {
    return std::to_string(v);
}

// Builds a command text piece by piece, without the temporaries of chained concatenations: the
// elements of a label are composed a hundred thousand times in a large run.
class TComando {
public:
    // Each overload appends in place and returns the builder, so a whole command is one chain of
    // << ending in Texto().
    TComando& operator<<(std::string_view s) {
        fTexto.append(s);
        return *this;
    }
    TComando& operator<<(char c) {
        fTexto.push_back(c);
        return *this;
    }
    // Integers are formatted with std::to_chars into a 24-byte buffer, which holds any 64-bit
    // value with its sign. char is excluded so that a character such as ',' is appended as itself
    // and not as its code.
    template <std::integral T>
    requires(!std::same_as<T, char>) TComando& operator<<(T v) {
        char b[24];
        const auto r = std::to_chars(b, b + sizeof b, v);
        fTexto.append(b, r.ptr);
        return *this;
    }
    // Moves the text out, so the builder is empty afterwards and Texto() is meant to be called
    // once per command.
    std::string Texto() { return std::move(fTexto); }

private:
    std::string fTexto;
};

// The host ANSI code page's table: its bytes as they are.
const TVornTabelaAnsi& Ansi() {
    // The table is looked up once, on first use, and the same reference is returned ever after.
    static const TVornTabelaAnsi& t = TabelaAnsiParaPagina(kHostAnsiCodePage);
    return t;
}

// ConverterOrientacao's letter.
char Orientacao(TVornETQOrientacao o) {
    // Gives the same letters as ConverterOrientacao, as a char the buffer writers can append
    // without building a string; any orientation other than 90, 180 or 270 gives 'N'.
    return o == or270 ? 'B' : o == or180 ? 'I' : o == or90 ? 'R' : 'N';
}

// A font or bar code letter of the language: "0".."9" or "A".."Z".
bool LetraValida(char c) {
    // Only the first character of a font or bar code type is tested, so lower-case letters and
    // punctuation are rejected before they reach the printer.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

// Only ASCII a..z change, so bytes of multi-byte UTF-8 sequences pass through untouched.
std::string MaiusculasAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The first n characters (code points) of a UTF-8 text.
std::string PrimeirosCaracteres(const std::string& s, size_t n) {
    // i walks bytes and cont counts characters: each step takes one lead byte and then skips
    // continuation bytes (10xxxxxx). For example, "ção" (C3 A7 C3 A3 6F) with n = 2 stops at i = 4
    // and returns "çã"; n larger than the text returns all of it.
    size_t i = 0;
    for (size_t cont = 0; i < s.size() && cont < n; ++cont) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
            ++i;
    }
    return s.substr(0, i);
}

// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string Base64(const std::string& aBytes) {
    static const char* kAlfabeto = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Every three input bytes become four characters, the last group rounded up, so the output
    // never reallocates.
    out.reserve((aBytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Full three-byte groups: 24 bits split into four 6-bit indices, most significant first.
    for (; i + 2 < aBytes.size(); i += 3) {
        const uint32_t v = (uint32_t(uint8_t(aBytes[i])) << 16) | (uint32_t(uint8_t(aBytes[i + 1])) << 8) |
                           uint32_t(uint8_t(aBytes[i + 2]));
        out += kAlfabeto[(v >> 18) & 63];
        out += kAlfabeto[(v >> 12) & 63];
        out += kAlfabeto[(v >> 6) & 63];
        out += kAlfabeto[v & 63];
    }
    // A leftover of one or two bytes is padded with zero bits. For example, "Ma" gives "TWE=" and
    // "M" gives "TQ==".
    if (i < aBytes.size()) {
        const bool dois = i + 1 < aBytes.size();
        const uint32_t v =
            (uint32_t(uint8_t(aBytes[i])) << 16) | (dois ? uint32_t(uint8_t(aBytes[i + 1])) << 8 : 0);
        out += kAlfabeto[(v >> 18) & 63];
        out += kAlfabeto[(v >> 12) & 63];
        out += dois ? kAlfabeto[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string LerTudo(std::istream& s) {
    // Clearing the state flags first lets the rewind work even after an earlier read left the
    // stream at end-of-file.
    s.clear();
    s.seekg(0);
    return std::string(std::istreambuf_iterator<char>(s), std::istreambuf_iterator<char>());
}

} // namespace

TVornETQZplII::TVornETQZplII(TVornETQ* AOwner) : TVornETQClass(AOwner) {
    // Copies are capped at 999, the largest count this writer passes on to ^PQ.
    fpModeloStr = "ZPLII";
    fpLimiteCopias = 999;
}

// ---- Label frame and settings ------------------------------------------------------------------

std::string TVornETQZplII::ComandoAbertura() {
    return "^XA";
}

// Only an explicit on or off setting sends ~JS; any other value leaves the printer's own back-feed
// setting alone.
std::string TVornETQZplII::ComandoBackFeed() {
    switch (fBackFeed) {
    case bfOn:
        return "~JSA";
    case bfOff:
        return "~JSO";
    default:
        return {};
    }
}

std::string TVornETQZplII::ComandoGuilhotina() {
    // ^MMC (cutter) when the guillotine is on, otherwise ^MMT (tear-off).
    return fGuilhotina ? "^MMC" : "^MMT";
}

// ZPL II needs no unit command: every length is converted to dots where it is written.
std::string TVornETQZplII::ComandoUnidade() {
    return {};
}

std::string TVornETQZplII::ComandoTemperatura() {
    // The value is written with two digits, for example 5 as "~SD05".
    if (fTemperatura < 0 || fTemperatura > 30) Falha("Temperatura deve ser de 0 a 30");
    return "~SD" + IntToStrZero(fTemperatura, 2);
}

std::string TVornETQZplII::ComandoPaginaDeCodigo() {
    // A code page that ConverterPaginaDeCodigo does not map yields no ^CI command at all.
    const std::string codigo = ConverterPaginaDeCodigo(fPaginaDeCodigo);
    return codigo.empty() ? std::string() : "^CI" + codigo;
}

std::string TVornETQZplII::ComandoResolucao() {
    return {};
}

std::string TVornETQZplII::ComandoOrigemCoordenadas() {
    // ^POI turns the label upside down when the origin is at the bottom; every other origin gives
    // ^PON.
    return fOrigem == ogBottom ? "^POI" : "^PON";
}

std::string TVornETQZplII::ComandoVelocidade() {
    // Zero or below leaves the speed unchanged. 1 is raised to 2, so 1 gives "^PR2", and anything
    // above 12 throws.
    if (fVelocidade <= 0) return {};
    if (fVelocidade > 12) Falha("Velocidade deve ser de 2 a 12 ");
    return "^PR" + Num(std::max(fVelocidade, 2));
}

std::string TVornETQZplII::TratarComandoAntesDeEnviar(const std::string& aCmd) {
    // Every line break of the job becomes CR LF before sending.
    return ChangeLineBreak(aCmd, "\r\n");
}

std::string TVornETQZplII::ComandoLimparMemoria() {
    return "^MCY";
}

std::string TVornETQZplII::ComandoCopias(int32_t NumCopias) {
    // The base class is told of the count first; then at least one copy is always requested, so 0
    // or a negative count gives "^PQ1".
    TVornETQClass::ComandoCopias(NumCopias);
    return "^PQ" + Num(std::max(NumCopias, 1));
}

std::string TVornETQZplII::ComandoImprimir() {
    return "^XZ";
}

std::string TVornETQZplII::ComandoAvancarEtiqueta(int32_t aAvancoEtq) {
    // The printer's own advance setting applies; only whether to advance is told.
    return aAvancoEtq > 0 ? "^PH" : std::string();
}

// ---- Label elements -----------------------------------------------------------------------------

std::string TVornETQZplII::ComandoImprimirTexto(TVornETQOrientacao aOrientacao, const std::string& aFonte,
                                                int32_t aMultHorizontal, int32_t aMultVertical,
                                                int32_t aVertical, int32_t aHorizontal,
                                                const std::string& aTexto, int32_t /*aSubFonte*/,
                                                bool aImprimirReverso) {
    // In direct writing the text element is produced by the same code as EscreverImprimirTexto,
    // run into a buffer of its own, with the text taken as bytes of the host ANSI table.
    if (EscritaDireta()) {
        TVornETQSaida r;
        Texto(r, aOrientacao, aFonte, aMultHorizontal, aMultVertical, aVertical, aHorizontal,
              {aTexto, &Ansi(), false}, aImprimirReverso);
        return r.Retirar();
    }
    // This path limits the text to 255 bytes before anything is built, so an oversize text
    // produces no partial command.
    if (aTexto.size() > 255) Falha("Tamanho máximo para o texto 255 caracteres");
    std::string r = ComandoCoordenadas(aVertical, aHorizontal);
    r += ComandoFonte(aFonte, aMultVertical, aMultHorizontal, aOrientacao);
    r += ComandoReverso(aImprimirReverso);
    r += ComandoCor();
    r += ComandoCampo(aTexto);
    return r;
}

// Maps each bar code kind to its ZPL II type letter; a kind not listed returns an empty text,
// which ComandoBarras and Barras then reject.
std::string TVornETQZplII::ConverterTipoBarras(TVornTipoCodBarra TipoBarras) {
    switch (TipoBarras) {
    case barEAN13:
        return "E";
    case barEAN8:
        return "8";
    case barSTANDARD:
        return "J";
    case barINTERLEAVED:
        return "2";
    case barCODE128:
        return "C";
    case barCODE39:
        return "3";
    case barCODE93:
        return "A";
    case barUPCA:
        return "U";
    case barCODABAR:
        return "K";
    case barMSI:
        return "M";
    case barCODE11:
        return "1";
    }
    return {};
}

std::string TVornETQZplII::ComandoImprimirBarras(TVornETQOrientacao aOrientacao,
                                                 const std::string& aTipoBarras, int32_t aBarraLarga,
                                                 int32_t aBarraFina, int32_t aVertical, int32_t aHorizontal,
                                                 const std::string& aTexto, int32_t aAlturaBarras,
                                                 TVornETQBarraExibeCodigo aExibeCodigo) {
    // The wide bar width is not passed on: only the narrow width reaches ^BY, on either path.
    if (EscritaDireta()) {
        TVornETQSaida r;
        Barras(r, aOrientacao, aTipoBarras, aBarraFina, aVertical, aHorizontal, {aTexto, &Ansi()},
               aAlturaBarras, aExibeCodigo);
        return r.Retirar();
    }
    std::string r = ComandoCoordenadas(aVertical, aHorizontal);
    r += ComandoCor();
    r += ComandoTamanhoBarras(aBarraFina, aBarraLarga, aAlturaBarras);
    r += ComandoBarras(aTipoBarras, aOrientacao, aAlturaBarras, aExibeCodigo);
    // The data is narrowed from UTF-8 before ComandoCampo escapes it, so non-ASCII characters
    // travel as their ANSI bytes in \hh form.
    r += ComandoCampo(NativeStringToAnsi(aTexto));
    return r;
}

std::string TVornETQZplII::ComandoImprimirQRCode(int32_t aVertical, int32_t aHorizontal,
                                                 const std::string& aTexto, int32_t aLarguraModulo,
                                                 int32_t aErrorLevel, int32_t aTipo) {
    // QR codes have a single path, built as text even during direct writing.
    std::string r = ComandoCoordenadas(aVertical, aHorizontal);
    r += ComandoCor();
    // "^BQN," then aTipo and the module width, each as given, with no range check.
    r += "^BQN," + Num(aTipo) + "," + Num(aLarguraModulo) + ",";
    // The field data starts with the error-level letter and "A," before the text, and the whole of
    // it is narrowed and escaped as one field.
    r += ComandoCampo(NativeStringToAnsi(ConverterQRCodeErrorLevel(aErrorLevel) + "A," + aTexto));
    return r;
}

std::string TVornETQZplII::ComandoImprimirLinha(int32_t aVertical, int32_t aHorizontal, int32_t aLargura,
                                                int32_t aAltura) {
    if (EscritaDireta()) {
        TVornETQSaida r;
        // Same rule as the text path below: the thickness is the smaller side, so a 100 x 3 line
        // becomes a filled box 3 thick.
        LinhaCaixa(r, aVertical, aHorizontal, aLargura, aAltura, std::min(aAltura, aLargura), 0, false);
        return r.Retirar();
    }
    // A line is a filled box: its border is as thick as its smaller side.
    std::string r = ComandoCoordenadas(aVertical, aHorizontal);
    r += ComandoCor();
    r += ComandoLinhaCaixa(aAltura, aLargura, std::min(aAltura, aLargura), 0);
    return r;
}

std::string TVornETQZplII::ComandoImprimirCaixa(int32_t aVertical, int32_t aHorizontal, int32_t aLargura,
                                                int32_t aAltura, int32_t aEspVertical, int32_t aEspHorizontal,
                                                int32_t aCanto) {
    if (EscritaDireta()) {
        TVornETQSaida r;
        // A box border takes the thicker of the two given thicknesses, since ^GB has only one.
        LinhaCaixa(r, aVertical, aHorizontal, aLargura, aAltura, std::max(aEspVertical, aEspHorizontal),
                   aCanto, true);
        return r.Retirar();
    }
    std::string r = ComandoCoordenadas(aVertical, aHorizontal);
    r += ComandoCor();
    r += ComandoLinhaCaixa(aAltura, aLargura, std::max(aEspVertical, aEspHorizontal), aCanto);
    // The box thus ends in two ^FS, one from ComandoLinhaCaixa and this one; LinhaCaixa writes the
    // same pair so that both paths send identical text.
    r += "^FS";
    return r;
}

std::string TVornETQZplII::ComandoImprimirImagem(int32_t aMultImagem, int32_t aVertical, int32_t aHorizontal,
                                                 const std::string& aNomeImagem) {
    // Recalls a stored image with ^XG from the image drive, using the same adjusted name it was
    // stored under and one multiplier for both axes. The type found while adjusting the name is
    // not used.
    std::string r = ComandoCoordenadas(aVertical, aHorizontal);
    const std::string mult = ConverterMultiplicadorImagem(aMultImagem);
    std::string tipo;
    r += "^XG" + GetDriverImagens() + NativeStringToAnsi(AjustarNomeArquivoImagem(aNomeImagem, tipo));
    r += "," + mult + "," + mult + "^FS";
    return r;
}

std::string TVornETQZplII::ComandoCarregarImagem(std::istream& aStream, std::string& aNomeImagem,
                                                 bool /*aFlipped*/, const std::string& aTipo) {
    // The type may be replaced by the name's extension, and BMP becomes GRF, so the checks below
    // see the adjusted type.
    std::string tipo = aTipo;
    aNomeImagem = AjustarNomeArquivoImagem(aNomeImagem, tipo);
    const std::string nome = NativeStringToAnsi(aNomeImagem);
    // Checked against the adjusted type, so a BMP request arrives here as GRF and takes the ~DG
    // branch.
    if (tipo.empty() || std::string_view("PCX,BMP,GRF,PNG").find(tipo) == std::string_view::npos)
        Falha("Formato de Imagem deve ser: PNG, BMP, GRF ou PCX e Monocromática");

    // The stream is rewound so the content check reads the image from its first byte, whatever was
    // read before.
    aStream.clear();
    aStream.seekg(0);
    VerificarConteudoETipoImagemMono(aStream, tipo);

    const std::string driver = GetDriverImagens();
    std::string carga;
    // Bitmaps (now GRF) are sent as a ~DG graphic of hexadecimal raster rows; PNG and PCX are sent
    // by ~DY.
    if (tipo == "GRF") {
        carga = ComandoBMP2GRF(aStream, nome, true);
    } else {
        const std::string bytes = LerTudo(aStream);
        std::string formato, extensao, dados;
        int64_t tamanho = static_cast<int64_t>(bytes.size());
        if (tipo == "PNG") {
            // Z64 data: the Base64 text framed by :B64: and a colon, then the CRC of that text.
            formato = "P";
            extensao = "P";
            const std::string b64 = Base64(bytes);
            dados = ":B64:" + b64 + ":" + CrcZB64(b64);
            // The size field sent is the raw image's byte count plus six.
            tamanho += 6;
        } else {
            // Anything else that passed the check is sent by ~DY as its bytes as they are, with
            // format B and extension X.
            formato = "B";
            extensao = "X";
            dados = bytes;
        }
        carga = "~DY" + driver + nome + "," + formato + "," + extensao + "," + Num(tamanho) + ",0," + dados;
    }
    // Whatever was stored under that name goes first.
    return "^ID" + driver + nome + "^FS" + carga;
}

std::string TVornETQZplII::ComandoApagarImagem(const std::string& NomeImagem) {
    std::string r;
    if (NomeImagem == "*") {
        // "*.*" on the image drive removes every stored file there.
        r = "^ID" + GetDriverImagens() + "*.*^FS";
    } else {
        std::string tipo;
        r = "^ID" + GetDriverImagens() + AjustarNomeArquivoImagem(NomeImagem, tipo) + "^FS";
    }
    // Outside a label the deletion must stand as a label format of its own.
    if (!fpOwner->EtqInicializada()) r = ComandoAbertura() + r + ComandoImprimir();
    return r;
}

// The tag data is field data like any other: escaped, so a "^" or "~" in it cannot start a command.
std::string TVornETQZplII::ComandoGravaRFIDHexaDecimal(const std::string& aValue) {
    return "^RFW,H" + ComandoCampo(NativeStringToAnsi(aValue));
}

std::string TVornETQZplII::ComandoGravaRFIDASCII(const std::string& aValue) {
    return "^RFW,A" + ComandoCampo(NativeStringToAnsi(aValue));
}

// ---- Writing a job straight into its buffer ------------------------------------------------------

std::string_view TVornETQZplII::QuebraDeLinha() const {
    // CR LF between commands only when writing directly; the text-building path adds no line
    // breaks of its own.
    return EscritaDireta() ? std::string_view("\r\n") : std::string_view();
}

// Writes nothing, matching ComandoCor, which returns an empty text.
void TVornETQZplII::EscreverCor(TVornETQSaida& /*aSaida*/) {}

void TVornETQZplII::Coordenadas(TVornETQSaida& aSaida, int32_t aVertical, int32_t aHorizontal) {
    // The range is checked on the values as given, before they are converted.
    if (aVertical < 0 || aVertical > 32000) Falha("Vertical deve estar entre 0 e 32000");
    if (aHorizontal < 0 || aHorizontal > 32000) Falha("Horizontal deve estar entre 0 e 32000");
    // ZPL II takes column before row, so the horizontal position is written first, each passed
    // through Pontos where ComandoCoordenadas uses ConverterUnidade(etqDots, ...).
    aSaida.Texto("^FO");
    aSaida.Numero(Pontos(aHorizontal));
    aSaida.Caractere(',');
    aSaida.Numero(Pontos(aVertical));
}

void TVornETQZplII::Campo(TVornETQSaida& aSaida, const TVornTextoImpressora& aTexto) {
    static const char* d = "0123456789ABCDEF";
    // The bytes written as "\\" and two hexadecimal digits (^FH\\).
    static constexpr auto kEscapar = [] {
        // Table built once at compile time: backslash, caret, tilde, control bytes below 32 and
        // bytes above 127 are escaped, the same set that ComandoCampo tests.
        std::array<bool, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[b] = b == '\\' || b == '^' || b == '~' || b < 32 || b > 127;
        return t;
    }();
    // Written after room for ^FH\\, which goes in front when anything was escaped; otherwise the
    // field moves into that room.
    char* const inicio = aSaida.Reservar(3 * aTexto.Texto.size() + 10);
    char* p = inicio + 4;
    std::memcpy(p, "^FD", 3);
    p += 3;
    bool escapou = false;
    aTexto.ParaCadaByte([&](char c) {
        const auto b = static_cast<unsigned char>(c);
        if (kEscapar[b]) {
            p[0] = '\\';
            p[1] = d[b >> 4];
            p[2] = d[b & 15];
            p += 3;
            escapou = true;
        } else {
            *p++ = c;
        }
    });
    std::memcpy(p, "^FS", 3);
    p += 3;
    // The prefix is needed only if some byte was escaped. Otherwise the field is slid back 4 bytes
    // so the output starts at the reserved position, and the end pointer moves back by the same 4.
    if (escapou) {
        std::memcpy(inicio, "^FH\\", 4);
    } else {
        std::memmove(inicio, inicio + 4, static_cast<size_t>(p - inicio - 4));
        p -= 4;
    }
    // Only the bytes actually written are committed to the buffer, however much was reserved.
    aSaida.Avancar(p);
}

void TVornETQZplII::Texto(TVornETQSaida& aSaida, TVornETQOrientacao aOrientacao, std::string_view aFonte,
                          int32_t aMultHorizontal, int32_t aMultVertical, int32_t aVertical,
                          int32_t aHorizontal, const TVornTextoImpressora& aTexto, bool aImprimirReverso) {
    // The text fails only when both its stored size and Bytes() exceed 255.
    if (aTexto.Texto.size() > 255 && aTexto.Bytes() > 255)
        Falha("Tamanho máximo para o texto 255 caracteres");
    Coordenadas(aSaida, aVertical, aHorizontal);
    // Only the upper bound is checked; a multiplier of 0 or below is raised to 1 where it is
    // written.
    if (aMultVertical > 32000) Falha("Multiplicador Vertical deve estar entre 10 e 32000");
    if (aMultHorizontal > 32000) Falha("Multiplicador Horizontal deve estar entre 10 e 32000");
    // An empty font means 'A', and only the first character of the font name is used.
    const char fonte = aFonte.empty() ? 'A' : aFonte[0];
    if (!LetraValida(fonte)) Falha("Fonte deve \"0\" a \"9\" e \"A\" a \"Z\"");
    aSaida.Texto("^A");
    aSaida.Caractere(fonte);
    aSaida.Caractere(Orientacao(aOrientacao));
    aSaida.Caractere(',');
    aSaida.Numero(std::max(aMultVertical, 1));
    aSaida.Caractere(',');
    aSaida.Numero(std::max(aMultHorizontal, 1));
    // ^FR is written only when reverse printing is asked for; each field sets it on its own.
    if (aImprimirReverso) aSaida.Texto("^FR");
    EscreverCor(aSaida);
    Campo(aSaida, aTexto);
}

void TVornETQZplII::Barras(TVornETQSaida& aSaida, TVornETQOrientacao aOrientacao,
                           std::string_view aTipoBarras, int32_t aBarraFina, int32_t aVertical,
                           int32_t aHorizontal, const TVornTextoImpressora& aTexto, int32_t aAlturaBarras,
                           TVornETQBarraExibeCodigo aExibeCodigo) {
    Coordenadas(aSaida, aVertical, aHorizontal);
    EscreverCor(aSaida);
    aSaida.Texto("^BY");
    // The narrow bar width and the height go into ^BY unconverted, while the height inside ^B
    // below goes through Pontos, the same split as ComandoTamanhoBarras and ComandoBarras.
    aSaida.Numero(aBarraFina);
    aSaida.Texto(",,");
    aSaida.Numero(aAlturaBarras);
    // An empty type becomes a space so that LetraValida rejects it; only the first character is
    // validated, but the whole narrowed type text follows ^B.
    const char tipo = aTipoBarras.empty() ? ' ' : aTipoBarras[0];
    if (!LetraValida(tipo)) Falha("Tipo Cod.Barras deve estar \"0\" a \"9\" ou \"A\" a \"Z\"");
    aSaida.Texto("^B");
    aSaida.ComQuebras(NativeStringToAnsi(aTipoBarras));
    aSaida.Caractere(Orientacao(aOrientacao));
    aSaida.Caractere(',');
    aSaida.Numero(Pontos(aAlturaBarras));
    aSaida.Caractere(',');
    aSaida.Caractere(aExibeCodigo == becSIM ? 'Y' : 'N');
    aSaida.Texto(",N");
    Campo(aSaida, aTexto);
}

void TVornETQZplII::LinhaCaixa(TVornETQSaida& aSaida, int32_t aVertical, int32_t aHorizontal,
                               int32_t aLargura, int32_t aAltura, int32_t aEspessura, int32_t aCanto,
                               bool aCaixa) {
    Coordenadas(aSaida, aVertical, aHorizontal);
    EscreverCor(aSaida);
    aSaida.Texto("^GB");
    aSaida.Numero(Pontos(aLargura));
    aSaida.Caractere(',');
    aSaida.Numero(Pontos(aAltura));
    aSaida.Caractere(',');
    // The thickness is at least one dot, the line colour is black (B), and the corner rounding is
    // clamped to 0..8.
    aSaida.Numero(std::max(Pontos(aEspessura), 1));
    aSaida.Texto(",B,");
    aSaida.Numero(std::clamp(aCanto, 0, 8));
    // A box gets a second ^FS, matching ComandoImprimirCaixa.
    aSaida.Texto(aCaixa ? "^FS^FS" : "^FS");
}

void TVornETQZplII::EscreverImprimirTexto(TVornETQSaida& aSaida, TVornETQOrientacao aOrientacao,
                                          std::string_view aFonte, int32_t aMultHorizontal,
                                          int32_t aMultVertical, int32_t aVertical, int32_t aHorizontal,
                                          const TVornTextoImpressora& aTexto, int32_t aSubFonte,
                                          bool aImprimirReverso) {
    // Outside direct writing the base class handles the element; the same rule holds for bar
    // codes, lines and boxes below.
    if (!EscritaDireta())
        return TVornETQClass::EscreverImprimirTexto(aSaida, aOrientacao, aFonte, aMultHorizontal,
                                                    aMultVertical, aVertical, aHorizontal, aTexto, aSubFonte,
                                                    aImprimirReverso);
    Texto(aSaida, aOrientacao, aFonte, aMultHorizontal, aMultVertical, aVertical, aHorizontal, aTexto,
          aImprimirReverso);
}

void TVornETQZplII::EscreverImprimirBarras(TVornETQSaida& aSaida, TVornETQOrientacao aOrientacao,
                                           std::string_view aTipoBarras, int32_t aBarraLarga,
                                           int32_t aBarraFina, int32_t aVertical, int32_t aHorizontal,
                                           const TVornTextoImpressora& aTexto, int32_t aAlturaBarras,
                                           TVornETQBarraExibeCodigo aExibeCodigo) {
    if (!EscritaDireta())
        return TVornETQClass::EscreverImprimirBarras(aSaida, aOrientacao, aTipoBarras, aBarraLarga,
                                                     aBarraFina, aVertical, aHorizontal, aTexto,
                                                     aAlturaBarras, aExibeCodigo);
    Barras(aSaida, aOrientacao, aTipoBarras, aBarraFina, aVertical, aHorizontal, aTexto, aAlturaBarras,
           aExibeCodigo);
}

void TVornETQZplII::EscreverImprimirLinha(TVornETQSaida& aSaida, int32_t aVertical, int32_t aHorizontal,
                                          int32_t aLargura, int32_t aAltura) {
    if (!EscritaDireta())
        return TVornETQClass::EscreverImprimirLinha(aSaida, aVertical, aHorizontal, aLargura, aAltura);
    // A line is a filled box: its border is as thick as its smaller side.
    LinhaCaixa(aSaida, aVertical, aHorizontal, aLargura, aAltura, std::min(aAltura, aLargura), 0, false);
}

void TVornETQZplII::EscreverImprimirCaixa(TVornETQSaida& aSaida, int32_t aVertical, int32_t aHorizontal,
                                          int32_t aLargura, int32_t aAltura, int32_t aEspVertical,
                                          int32_t aEspHorizontal, int32_t aCanto) {
    if (!EscritaDireta())
        return TVornETQClass::EscreverImprimirCaixa(aSaida, aVertical, aHorizontal, aLargura, aAltura,
                                                    aEspVertical, aEspHorizontal, aCanto);
    LinhaCaixa(aSaida, aVertical, aHorizontal, aLargura, aAltura, std::max(aEspVertical, aEspHorizontal),
               aCanto, true);
}

// ---- Building blocks ----------------------------------------------------------------------------

std::string TVornETQZplII::ConverterPaginaDeCodigo(TVornETQPaginaCodigo aPaginaDeCodigo) {
    // Maps a code page to its ^CI argument. 850, 852 and 860 share one value, and 1250 and 1252
    // share another. Every other page returns an empty text, and then ComandoPaginaDeCodigo sends
    // nothing.
    switch (aPaginaDeCodigo) {
    case pce437:
        return "0";
    case pce850:
    case pce852:
    case pce860:
        return "13";
    case pce1250:
    case pce1252:
        return "27";
    default:
        return {};
    }
}

std::string TVornETQZplII::ComandoTamanhoBarras(int32_t aBarraFina, int32_t /*aBarraLargaa*/,
                                                int32_t aAlturaBarra) {
    // The wide bar width is ignored; only the narrow width and the unconverted height are written.
    return (TComando() << "^BY" << aBarraFina << ",," << aAlturaBarra).Texto();
}

std::string TVornETQZplII::ComandoCoordenadas(int32_t aVertical, int32_t aHorizontal) {
    // The same checks as Coordenadas, so both paths reject the same positions before any
    // conversion.
    if (aVertical < 0 || aVertical > 32000) Falha("Vertical deve estar entre 0 e 32000");
    if (aHorizontal < 0 || aHorizontal > 32000) Falha("Horizontal deve estar entre 0 e 32000");
    // Column first, then row, each converted from dots with ConverterUnidade.
    return (TComando() << "^FO" << ConverterUnidade(etqDots, aHorizontal) << ','
                       << ConverterUnidade(etqDots, aVertical))
        .Texto();
}

std::string TVornETQZplII::ComandoReverso(bool aImprimirReverso) {
    return aImprimirReverso ? "^FR" : std::string();
}

std::string TVornETQZplII::ComandoFonte(const std::string& aFonte, int32_t aMultVertical,
                                        int32_t aMultHorizontal, TVornETQOrientacao aOrientacao) {
    // The bounds are the same as in Texto, and values of 0 or below are raised to 1 when written.
    if (aMultVertical > 32000) Falha("Multiplicador Vertical deve estar entre 10 e 32000");
    if (aMultHorizontal > 32000) Falha("Multiplicador Horizontal deve estar entre 10 e 32000");
    const char fonte = aFonte.empty() ? 'A' : aFonte[0];
    if (!LetraValida(fonte)) Falha("Fonte deve \"0\" a \"9\" e \"A\" a \"Z\"");
    return (TComando() << "^A" << fonte << ConverterOrientacao(aOrientacao) << ','
                       << std::max(aMultVertical, 1) << ',' << std::max(aMultHorizontal, 1))
        .Texto();
}

std::string TVornETQZplII::ComandoCor() {
    return {};
}

std::string TVornETQZplII::ComandoBarras(const std::string& aTipo, TVornETQOrientacao aOrientacao,
                                         int32_t aAlturaBarras, TVornETQBarraExibeCodigo aExibeCodigo) {
    // The same validation as Barras: only the first character is checked, and an empty type fails.
    const char tipo = aTipo.empty() ? ' ' : aTipo[0];
    if (!LetraValida(tipo)) Falha("Tipo Cod.Barras deve estar \"0\" a \"9\" ou \"A\" a \"Z\"");
    return (TComando() << "^B" << NativeStringToAnsi(aTipo) << ConverterOrientacao(aOrientacao) << ','
                       << ConverterUnidade(etqDots, aAlturaBarras) << ','
                       << ConverterExibeCodigo(aExibeCodigo) << ",N")
        .Texto();
}

std::string TVornETQZplII::ComandoLinhaCaixa(int32_t aAltura, int32_t aLargura, int32_t Espessura,
                                             int32_t aCanto) {
    // Width, height and thickness are converted from dots; the thickness never drops below 1 and
    // the corner rounding is clamped to 0..8. The element always ends in one ^FS.
    return (TComando() << "^GB" << ConverterUnidade(etqDots, aLargura) << ','
                       << ConverterUnidade(etqDots, aAltura) << ','
                       << std::max(ConverterUnidade(etqDots, Espessura), 1) << ",B,"
                       << std::clamp(aCanto, 0, 8) << "^FS")
        .Texto();
}

std::string TVornETQZplII::CrcZB64(const std::string& AString) {
    static const char* d = "0123456789ABCDEF";
    // The 16-bit CRC becomes four upper-case hexadecimal digits, most significant first; for
    // example 0x1A2F gives "1A2F".
    const uint16_t crc = StringCrcCCITT(AString);
    return {d[(crc >> 12) & 15], d[(crc >> 8) & 15], d[(crc >> 4) & 15], d[crc & 15]};
}

// ---- Helpers ------------------------------------------------------------------------------------

std::string TVornETQZplII::ComandoCampo(const std::string& aTexto) {
    static const char* d = "0123456789ABCDEF";
    std::string dados;
    dados.reserve(aTexto.size() + 8);
    bool escapou = false;
    for (char ch : aTexto) {
        const auto b = static_cast<unsigned char>(ch);
        // The printer reads "\" followed by two hexadecimal digits as that byte (^FH\).
        if (b == '\\' || b == '^' || b == '~' || b < 32 || b > 127) {
            dados += '\\';
            dados += d[b >> 4];
            dados += d[b & 15];
            escapou = true;
        } else {
            dados += ch;
        }
    }
    std::string r;
    r.reserve(dados.size() + 12);
    if (escapou) r += "^FH\\";
    r += "^FD";
    r += dados;
    r += "^FS";
    return r;
}

std::string TVornETQZplII::ConverterOrientacao(TVornETQOrientacao aOrientacao) {
    switch (aOrientacao) {
    case or270:
        return "B";
    case or180:
        return "I";
    case or90:
        return "R";
    default:
        return "N";
    }
}

std::string TVornETQZplII::ConverterExibeCodigo(TVornETQBarraExibeCodigo aExibeCodigo) {
    return aExibeCodigo == becSIM ? "Y" : "N";
}

std::string TVornETQZplII::ConverterMultiplicadorImagem(int32_t aMultiplicador) {
    // Zero or negative becomes 1, and anything above 10 throws, so ^XG always receives 1..10.
    const int32_t m = std::max(aMultiplicador, 1);
    if (m > 10) Falha("Multiplicador Imagem deve ser de 1 a 10");
    return Num(m);
}

std::string TVornETQZplII::GetDriverImagens() {
    // R: (RAM) when fLimparMemoria is set, otherwise E: (flash). Loading, recalling and deleting
    // all use this, so an image must be recalled with the same setting it was stored under.
    return fLimparMemoria ? "R:" : "E:";
}

std::string TVornETQZplII::AjustarNomeArquivoImagem(const std::string& aNomeImagem, std::string& aTipo) {
    std::string base;
    const size_t ponto = aNomeImagem.rfind('.');
    // With a dot, the extension after the last dot gives the type (at most three characters, upper
    // case), and the name before it becomes the base.
    if (ponto != std::string::npos) {
        // The extension wins over the type given.
        aTipo = MaiusculasAscii(PrimeirosCaracteres(aNomeImagem.substr(ponto + 1), 3));
        base = aNomeImagem.substr(0, ponto);
    } else {
        base = aNomeImagem;
        // Without a dot, the given type is used, reduced by OnlyAlphaNum to three upper-case
        // characters; an empty type means GRF.
        aTipo = aTipo.empty() ? "GRF" : MaiusculasAscii(OnlyAlphaNum(aTipo).substr(0, 3));
    }
    // A bitmap is stored converted to a graphic of the language.
    if (aTipo == "BMP") aTipo = "GRF";
    // The base is reduced to eight characters after OnlyAlphaNum and put in upper case. For
    // example, "logo.bmp" gives "LOGO.GRF" with aTipo set to "GRF".
    return MaiusculasAscii(OnlyAlphaNum(base).substr(0, 8)) + "." + aTipo;
}

std::string TVornETQZplII::ComandoBMP2GRF(std::istream& aStream, const std::string& aNomeImagem,
                                          bool Inverter) {
    int32_t largura = 0, altura = 0;
    std::string raster;
    BMPMonoToRasterStr(aStream, Inverter, largura, altura, raster);
    // Each raster row is rounded up to whole bytes, so a 13-pixel-wide image has 2 bytes per row.
    const int32_t bytesPorLinha = (largura + 7) / 8;
    // ~DG takes the total byte count, then the bytes per row, then the raster as hexadecimal text.
    return "~DG" + GetDriverImagens() + aNomeImagem + "," + Num(static_cast<int64_t>(raster.size())) + "," +
           Num(bytesPorLinha) + "," + AsciiToHex(raster);
}
