#pragma once
// Text and byte-string routines shared by the engine and the device layer.
//
// Two kinds of string occur, both held in std::string:
//   text         UTF-8;
//   byte string  one byte per character, in a single-byte code page (Windows-1252, the host ANSI
//                code page, unless a code page is named) or raw binary data.
// Each routine says which it takes and gives.

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class TVornStringList;

// Returns the text unchanged; every error message passes through it.
std::string VornStr(const std::string& s);

// ---- Code pages -------------------------------------------------------------------------------
// Supported code pages: 437, 850, 852, 860, 1250, 1252; 0 stands for the host ANSI code page,
// Windows-1252. Another number fails with "Página de código <n> não suportada". A character a code
// page lacks becomes its default character "?"; so does every byte of malformed UTF-8. Bytes that
// Windows-1250/1252 leave undefined map to the C1 control of the same number and back, as on the
// host, so a byte string passes through those code pages unchanged.

constexpr uint16_t kHostAnsiCodePage = 1252;

// Whether TranslateString and the conversions below know code page CP (0 included).
bool CodePageSupported(uint16_t CP);

// Text -> byte string in code page CP.
std::string UTF8ToCodePage(std::string_view AText, uint16_t CP);
// Byte string in code page CP -> text.
std::string CodePageToUTF8(std::string_view ABytes, uint16_t CP);

// Text -> byte string in the host ANSI code page.
std::string NativeStringToAnsi(std::string_view AText);
// Byte string in the host ANSI code page -> text (the widening counterpart).
std::string AnsiToNativeString(std::string_view AAnsi);
// Text -> text: narrowed to the host ANSI code page and widened back, so the characters that code
// page lacks become "?".
std::string VornStrToAnsi(std::string_view AText);

// Byte string in code page CP_Atual -> byte string in code page CP_Destino (through Unicode).
// An empty S gives an empty result.
std::string TranslateString(std::string_view S, uint16_t CP_Destino, uint16_t CP_Atual = 0);

// ---- Label text in one pass ------------------------------------------------------------------
// A label's text goes from UTF-8 to the printer's bytes in one pass: each character is narrowed to
// the host ANSI code page and that byte looked up in a table of 256 bytes for the printer's code
// page, straight into the output.

using TVornTabelaAnsi = std::array<char, 256>;

// What each byte of the host ANSI code page becomes in code page CP: TranslateString(byte, CP, 0).
// Fails like TranslateString for a code page it does not know.
const TVornTabelaAnsi& TabelaAnsiParaPagina(uint16_t CP);
// What each byte of the host ANSI code page becomes without accents: TiraAcentosAnsi(byte).
const TVornTabelaAnsi& TabelaAnsiSemAcentos();
// Appends Tabela applied to NativeStringToAnsi(Texto) to Saida, in one pass over Texto (UTF-8): the
// way TVornTextoImpressora below gives a label text's bytes.
void AcrescentarCodificado(std::string_view Texto, const TVornTabelaAnsi& Tabela, std::string& Saida);

// The host ANSI byte of the character (one UTF-8 sequence, or one byte of a malformed one) at
// Texto[i], i advanced past it: NativeStringToAnsi one character at a time.
char AnsiDoCaractere(std::string_view Texto, size_t& i);

// A label text on its way to the printer: UTF-8 as the caller gave it (or bytes already in the host
// ANSI code page), and the table that gives each of its bytes in the printer's code page.
struct TVornTextoImpressora {
    std::string_view Texto;
    const TVornTabelaAnsi* Tabela;
    bool UTF8 = true;

    // Calls Escrever(byte) for every byte of the text in the printer's code page, in one pass.
    template <class F> void ParaCadaByte(const TVornTabelaAnsi& ATabela, F&& Escrever) const {
        const auto* s = reinterpret_cast<const uint8_t*>(Texto.data());
        const auto* const fim = s + Texto.size();
        while (s < fim)
            s = UmCaractere(s, fim, ATabela, Escrever);
    }
    // The bytes ParaCadaByte(ATabela) gives, written at p (room for Texto.size() bytes); returns the
    // end. With AAsciiIgual (ATabela gives every byte from 32 to 126 as it is) a run of printable
    // ASCII goes eight bytes at a time.
    char* Escrever(char* p, const TVornTabelaAnsi& ATabela, bool AAsciiIgual) const {
        const auto* s = reinterpret_cast<const uint8_t*>(Texto.data());
        const auto* const fim = s + Texto.size();
        const auto escrever = [&p](char c) { *p++ = c; };
        while (s < fim) {
            if (AAsciiIgual) {
                uint64_t w;
                while (fim - s >= 8 && (std::memcpy(&w, s, 8), AsciiImprimivel(w))) {
                    std::memcpy(p, s, 8);
                    p += 8;
                    s += 8;
                }
            }
            // The next eight bytes (or the last few) one character at a time.
            const uint8_t* const ate = fim - s > 8 ? s + 8 : fim;
            while (s < ate)
                s = UmCaractere(s, fim, ATabela, escrever);
        }
        return p;
    }
    // Whether the eight bytes of w are all printable ASCII (32 to 126).
    static bool AsciiImprimivel(uint64_t w) {
        constexpr uint64_t k01 = 0x0101010101010101ull, k80 = 0x8080808080808080ull;
        const uint64_t del = w ^ (127 * k01);
        return ((w & k80) | ((w - 32 * k01) & ~w & k80) | ((del - k01) & ~del & k80)) == 0;
    }
    template <class F> void ParaCadaByte(F&& Escrever) const { ParaCadaByte(*Tabela, Escrever); }
    // The number of bytes it gives (never more than the text has).
    size_t Bytes() const {
        if (!UTF8) return Texto.size();
        size_t n = 0;
        ParaCadaByte([&](char) { ++n; });
        return n;
    }
    // Its bytes.
    std::string Codificado() const {
        std::string r;
        r.reserve(Texto.size());
        ParaCadaByte([&](char c) { r += c; });
        return r;
    }

private:
    // One character of the text at s (one byte when the text is not UTF-8) through ATabela; returns
    // where the next one begins.
    template <class F>
    const uint8_t* UmCaractere(const uint8_t* s, const uint8_t* fim, const TVornTabelaAnsi& ATabela,
                               F&& Escrever) const {
        if (*s < 0x80 || !UTF8) {
            Escrever(ATabela[*s]);
            return s + 1;
        }
        if ((*s == 0xC3 || (*s == 0xC2 && s + 1 < fim && s[1] >= 0xA0)) && s + 1 < fim &&
            (s[1] & 0xC0) == 0x80) {
            // U+00A0 to U+00FF, the accented letters of a description: Windows-1252 holds them as
            // the same number, so the host byte needs no look-up.
            static_assert(kHostAnsiCodePage == 1252);
            Escrever(ATabela[static_cast<uint8_t>(((*s & 0x03) << 6) | (s[1] & 0x3F))]);
            return s + 2;
        }
        size_t i = static_cast<size_t>(s - reinterpret_cast<const uint8_t*>(Texto.data()));
        Escrever(ATabela[static_cast<uint8_t>(AnsiDoCaractere(Texto, i))]);
        return reinterpret_cast<const uint8_t*>(Texto.data()) + i;
    }
};

// ---- Padding and numbers as text --------------------------------------------------------------

// The byte itself.
char AnsiChr(uint8_t b);

// Text of exactly nLen characters: left-padded with Caracter when shorter, cut to its first nLen
// characters when longer; empty for nLen <= 0. Characters are counted as code points.
std::string PadLeft(std::string_view AString, int32_t nLen, char Caracter = ' ');

// 1-based byte position of the last occurrence of SubStr in S; 0 when there is none (or SubStr is
// empty). For ASCII text bytes and characters coincide.
int32_t PosLast(std::string_view SubStr, std::string_view S);

// PadLeft with "0" of Texto trimmed of leading and trailing characters up to 32.
std::string Poem_Zeros(std::string_view Texto, int32_t Tamanho);
// Poem_Zeros of the decimal form of NumInteiro: -5 to 4 gives "00-5", 12345 to 4 gives "1234".
std::string Poem_Zeros(int64_t NumInteiro, int32_t Tamanho);
std::string IntToStrZero(int64_t NumInteiro, int32_t Tamanho);

// ---- Character classes (ASCII only) -----------------------------------------------------------

bool CharIsAlpha(char c);
bool CharIsNum(char c);
bool CharIsHexa(char c);
bool CharIsAlphaNum(char c);
// Not empty and only "0".."9".
bool StrIsNumber(std::string_view S);
// Only hexadecimal digits; true for an empty S.
bool StrIsHexa(std::string_view S);
// Only the ASCII letters and digits of AValue, in order.
std::string OnlyAlphaNum(std::string_view AValue);

// ---- Accents ----------------------------------------------------------------------------------

// Accent removal for one Windows-1252 byte: accented letters become their plain letter (Ç -> C,
// ã -> a, Ø -> 0, × -> x, ÷ -> /, ß -> B, ...); bytes below 192 are returned unchanged.
char TiraAcento(char AChar);
// Byte string in Windows-1252 -> plain ASCII byte string: TiraAcento on every byte, then every byte
// other than BS, LF, CR and 32..126 becomes a space. One byte out per byte in.
std::string TiraAcentosAnsi(std::string_view AAnsi);
// Text -> text: narrowed to the host ANSI code page, then TiraAcentosAnsi. "Pão de Açúcar" gives
// "Pao de Acucar"; a TAB, "€", "ª" and "º" become spaces.
std::string TiraAcentos(std::string_view AString);

// ---- Lists and line breaks --------------------------------------------------------------------

// Splits AText at every ADelimiter (blanks do not separate) and appends the items to AStringList;
// returns the number of items. An item that starts with AQuoteChar runs to the matching
// AQuoteChar, may hold the delimiter and loses its quotes (a doubled quote inside stands for one);
// text after the closing quote, up to the next delimiter, is kept. A delimiter at the very end adds
// an empty last item; an empty AText adds nothing and returns 0.
int32_t AddDelimitedTextToList(std::string_view AText, char ADelimiter, TVornStringList& AStringList,
                               char AQuoteChar = '"');

// A text that is empty or made only of characters up to 32 comes back unchanged. Otherwise every
// line break (CR LF, a lone CR, a lone LF) becomes NewLineBreak.
std::string ChangeLineBreak(std::string_view AText, std::string_view NewLineBreak);

// ---- Binary data as text ----------------------------------------------------------------------

// Every byte as two upper-case hexadecimal digits.
std::string AsciiToHex(std::string_view ABinaryString);
// Bytes 32..127 as themselves, every other byte as "\x" and two upper-case hexadecimal digits.
std::string BinaryStringToString(std::string_view AString);

// ---- Emptiness --------------------------------------------------------------------------------

// Length 0; blanks count as content.
inline bool EstaVazio(std::string_view AValue) {
    return AValue.empty();
}
inline bool NaoEstaVazio(std::string_view AValue) {
    return !AValue.empty();
}
