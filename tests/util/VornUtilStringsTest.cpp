/*
 * Unit tests for the string helpers: code-page conversion checked against glibc's iconv,
 * translation between code pages with '?' for missing characters, host ANSI narrowing, accent
 * stripping, padding, ASCII character classes, delimited-text splitting, line-break normalisation
 * and binary-to-text rendering. Two local helpers build the inputs. Bytes assembles a string from
 * integer byte values. IconvToUTF8 decodes a single byte with a fresh iconv descriptor and gives
 * an empty string when iconv rejects it. Most tests compare a result with a literal, while the
 * code-page test takes its expected values from iconv.
 */
#include "util/VornUtilStrings.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <stdexcept>
#include <string>

#include "util/VornUtilBase.h"
#include "util/VornUtilMath.h"

namespace {

// Each int is narrowed to char, so values 128 to 255 become the matching raw byte: Bytes({0xE7,
// 0xE3}) is a two-byte string, not UTF-8 text.
std::string Bytes(std::initializer_list<int> bs) {
    std::string s;
    for (int b : bs)
        s += static_cast<char>(b);
    return s;
}

// Decodes one byte of code page `name` with glibc's iconv; "" when iconv rejects it.
std::string IconvToUTF8(const char* name, char byte) {
    // A descriptor is opened and closed on every call, so no conversion state carries over from
    // one byte to the next, at the cost of 256 opens per code page.
    iconv_t cd = iconv_open("UTF-8", name);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("iconv_open ") + name);
    char in[1] = {byte};
    char out[8];
    char* ip = in;
    char* op = out;
    size_t il = 1, ol = sizeof out;
    // rc is (size_t)-1 both for a byte that is invalid and for one iconv finds incomplete; either
    // way the caller gets an empty string, which the code-page test treats as an undefined byte.
    const size_t rc = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    return rc == static_cast<size_t>(-1) ? std::string() : std::string(out, op);
}

} // namespace

// Every byte of every printer code page decodes as the C library's own tables say, and every
// defined character encodes back to its byte.
TEST(CodePages, AgreeWithTheCLibraryTablesByteForByte) {
    // Each number is the code page the library is asked for, and each string is the name iconv
    // knows that same page by.
    const std::pair<uint16_t, const char*> pages[] = {{437, "IBM437"}, {850, "IBM850"},  {852, "IBM852"},
                                                      {860, "IBM860"}, {1250, "CP1250"}, {1252, "CP1252"}};
    for (auto [cp, name] : pages) {
        // All 256 byte values are checked, controls included, so any byte where a table differs
        // from iconv is caught.
        for (int b = 0; b < 256; ++b) {
            const std::string byte(1, static_cast<char>(b));
            const std::string expected = IconvToUTF8(name, byte[0]);
            // ASSERT_TRUE ends the whole test if iconv rejects a byte of a page other than 1250 or
            // 1252.
            if (expected.empty()) {
                // Left undefined by Windows-125x: the C1 control of the same number, both ways.
                ASSERT_TRUE(cp == 1250 || cp == 1252) << cp << " byte " << b;
                // An undefined byte b is expected to decode to the two UTF-8 bytes C2 b. For
                // example, byte 0x81 becomes C2 81, and C2 81 must encode back to 0x81.
                std::string c1;
                c1 += static_cast<char>(0xC2);
                c1 += static_cast<char>(b);
                EXPECT_EQ(CodePageToUTF8(byte, cp), c1);
                EXPECT_EQ(UTF8ToCodePage(c1, cp), byte);
                continue;
            }
            // Decoding must match iconv, and encoding the decoded text must give the same byte
            // back, so no two defined bytes of a page may decode to the same character.
            EXPECT_EQ(CodePageToUTF8(byte, cp), expected) << cp << " byte " << b;
            EXPECT_EQ(UTF8ToCodePage(expected, cp), byte) << cp << " byte " << b;
        }
    }
}

TEST(CodePages, TranslateStringGoesThroughUnicodeWithQuestionMarkForMissingCharacters) {
    // This pins the host ANSI bytes of the input first, so a later failure points at
    // TranslateString rather than at the narrowing.
    const std::string acao = NativeStringToAnsi("çã");
    ASSERT_EQ(acao, Bytes({0xE7, 0xE3}));
    // Passing 0 or 1252 as the third argument gives the same bytes here.
    EXPECT_EQ(TranslateString(acao, 850, 0), Bytes({0x87, 0xC6}));
    EXPECT_EQ(TranslateString(acao, 850, 1252), Bytes({0x87, 0xC6}));
    EXPECT_EQ(TranslateString(acao, 437), Bytes({0x87, '?'}));  // 437 has no ã
    EXPECT_EQ(TranslateString(acao, 860), Bytes({0x87, 0x84})); // Portuguese code page has both
    EXPECT_EQ(TranslateString(acao, 852), Bytes({0x87, '?'}));
    EXPECT_EQ(TranslateString(Bytes({0x80}), 437), "?"); // euro sign
    // Translating the 850 bytes with 1252 as the target and 850 as the source gives back the host
    // bytes, so this pair round-trips.
    EXPECT_EQ(TranslateString(Bytes({0x87, 0xC6}), 1252, 850), acao);
    EXPECT_EQ(TranslateString(Bytes({0x8A, 0x9A}), 1250, 1252), Bytes({0x8A, 0x9A})); // Š š
    EXPECT_EQ(TranslateString("", 850), "");

    // Every byte value from 1252 to 1252 must come back unchanged, including the undefined ones
    // that the code-page test maps to C1 controls in both directions.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(TranslateString(all, 1252, 1252), all);
}

TEST(CodePages, UnknownCodePageFailsClearly) {
    // Code page 65001 is reported unsupported and 0 supported. An unsupported page must throw
    // std::runtime_error with exactly this message, and FAIL catches the case where the call
    // returns normally.
    EXPECT_FALSE(CodePageSupported(65001));
    EXPECT_TRUE(CodePageSupported(0));
    try {
        TranslateString("a", 866);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Página de código 866 não suportada");
    }
}

TEST(CodePages, HostAnsiEdgeConversions) {
    // The euro sign and ã each take one host byte. A character outside the host page becomes a
    // single '?' whatever its UTF-8 length: three bytes for each of 日 and 本, four for the emoji.
    EXPECT_EQ(NativeStringToAnsi("Pão €1"), Bytes({'P', 0xE3, 'o', ' ', 0x80, '1'}));
    EXPECT_EQ(AnsiToNativeString(Bytes({'P', 0xE3, 'o', ' ', 0x80, '1'})), "Pão €1");
    EXPECT_EQ(NativeStringToAnsi("日本"), "??");
    EXPECT_EQ(NativeStringToAnsi("😀"), "?");
    // Malformed UTF-8: a stray continuation byte, a truncated sequence, an overlong slash.
    EXPECT_EQ(NativeStringToAnsi(Bytes({'a', 0x80, 'b', 0xC3})), "a?b?");
    // An overlong two-byte encoding is rejected byte by byte, giving two '?' rather than one
    // character.
    EXPECT_EQ(NativeStringToAnsi(Bytes({0xC0, 0xAF})), "??");
    EXPECT_EQ(VornStrToAnsi("Ação ☃ ok"), "Ação ? ok");
}

TEST(Accents, TiraAcentosKeepsOnlyPrintableAsciiAndLineControls) {
    // The expected strings fix the substitutes for letters without a plain base: × becomes x, ÷
    // becomes /, Ø and ø become 0, Þ and þ become b, and ß becomes B.
    EXPECT_EQ(TiraAcentos("Pão de Açúcar"), "Pao de Acucar");
    EXPECT_EQ(TiraAcentos("ÀÇÈÌÐÑÒ×ØÙÝÞß"), "ACEIDNOx0UYbB");
    EXPECT_EQ(TiraAcentos("àçèìðñò÷øùýþÿ"), "aceiono/0uyby");
    // A tab becomes a space, while backspace, CR and LF pass through unchanged.
    EXPECT_EQ(TiraAcentos("a\tb\bc\r\nd"), "a b\bc\r\nd");
    // ª, º and € each become a space. 日 first becomes '?' when narrowed, and the '?' then survives
    // as printable ASCII.
    EXPECT_EQ(TiraAcentos("1ª 2º €5 日"), "1  2   5 ?"); // ? is printable ASCII
    // At the ANSI level DEL, NUL and 0xBF become spaces and 0xC0 becomes 'A', while the
    // single-character TiraAcento returns 0xBF as it is.
    EXPECT_EQ(TiraAcentosAnsi(Bytes({0x7F, 0x00, 0xBF, 0xC0})), "   A");
    EXPECT_EQ(TiraAcento(static_cast<char>(0xBF)), static_cast<char>(0xBF));
}

TEST(Padding, ExactLengthWithCuttingAndSigns) {
    // PadLeft counts UTF-8 characters and cuts on the right, and a length of zero or less gives an
    // empty string. IntToStrZero puts zeros before the sign: -5 in 4 gives "00-5", and -12345 in 4
    // is cut to "-123". Poem_Zeros trims surrounding blanks, tab, CR and LF but keeps inner
    // spaces.
    struct Case {
        std::string got, want;
    } cases[] = {
        {PadLeft("7", 3, '0'), "007"},
        {PadLeft("ABCD", 2, '0'), "AB"},
        {PadLeft("AB", 2, '0'), "AB"},
        {PadLeft("x", 0, '0'), ""},
        {PadLeft("x", -3, '0'), ""},
        {PadLeft("ção", 5, ' '), "  ção"},
        {PadLeft("ação", 2, ' '), "aç"},
        {IntToStrZero(42, 5), "00042"},
        {IntToStrZero(12345, 4), "1234"},
        {IntToStrZero(-5, 4), "00-5"},
        {IntToStrZero(-12345, 4), "-123"},
        {IntToStrZero(9223372036854775807LL, 19), "9223372036854775807"},
        {IntToStrZero(7, 0), ""},
        {Poem_Zeros(" \t42 \r\n", 5), "00042"},
        {Poem_Zeros(std::string_view("1 2"), 4), "01 2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
}

// The empty string is not a number, yet it counts as hexadecimal.
TEST(CharacterClasses, AsciiOnly) {
    EXPECT_FALSE(StrIsNumber(""));
    EXPECT_FALSE(StrIsNumber("-1"));
    EXPECT_FALSE(StrIsNumber("1 "));
    EXPECT_TRUE(StrIsNumber("0123456789"));
    EXPECT_TRUE(StrIsHexa(""));
    EXPECT_TRUE(StrIsHexa("09afAF"));
    EXPECT_FALSE(StrIsHexa("0G"));
    // Only ASCII letters and digits are kept. The bytes of ç and the characters just outside the
    // 0-9, A-Z and a-z ranges (_ @ [ ` {) are dropped.
    EXPECT_EQ(OnlyAlphaNum("Ab-1 ç"), "Ab1");
    EXPECT_EQ(OnlyAlphaNum("Zz09_@[`{"), "Zz09");
    // PosLast gives the 1-based start of the last match: "an" in "banana" last starts at 4. It
    // gives 0 when there is no match and for an empty needle.
    EXPECT_EQ(PosLast("a", "banana"), 6);
    EXPECT_EQ(PosLast("an", "banana"), 4);
    EXPECT_EQ(PosLast("x", "banana"), 0);
    EXPECT_EQ(PosLast("", "banana"), 0);
    // Neither function trims, so a single space counts as not empty.
    EXPECT_TRUE(EstaVazio(""));
    EXPECT_TRUE(NaoEstaVazio(" "));
}

TEST(DelimitedText, SplitsStrictlyAndHonoursQuotes) {
    // Splitting does not trim. A leading quote runs to its closing quote, a doubled quote inside
    // becomes one, text after the closing quote is appended, and an unclosed quote takes the rest.
    // A trailing delimiter gives a final empty item.
    struct Case {
        std::string text;
        char delim;
        std::vector<std::string> items;
    } cases[] = {
        {"", ',', {}},
        {"a", ',', {"a"}},
        {" a , b", ',', {" a ", " b"}},
        {"a,\"b,c\",d", ',', {"a", "b,c", "d"}},
        {"\"diz \"\"oi\"\"\";x", ';', {"diz \"oi\"", "x"}},
        {"a,", ',', {"a", ""}},
        {",", ',', {"", ""}},
        {"\"ab\"cd,e", ',', {"abcd", "e"}},
        {"\"sem fim,x", ',', {"sem fim,x"}},
        {"a\"b\",c", ',', {"a\"b\"", "c"}}, // a quote inside an item is an ordinary character
    };
    for (const auto& c : cases) {
        TVornStringList list;
        // The line added first checks that the function appends without clearing, and that its
        // return value counts only the new items.
        list.Add("antes");
        EXPECT_EQ(AddDelimitedTextToList(c.text, c.delim, list), static_cast<int32_t>(c.items.size()))
            << c.text;
        ASSERT_EQ(list.Count(), static_cast<int>(c.items.size()) + 1) << c.text;
        EXPECT_EQ(list[0], "antes");
        for (size_t i = 0; i < c.items.size(); ++i)
            EXPECT_EQ(list[static_cast<int>(i) + 1], c.items[i]) << c.text;
    }
}

TEST(LineBreaks, EveryKindBecomesTheNewOne) {
    // CR LF, a lone CR and a lone LF each count as one break, so LF CR counts as two and CR CR LF
    // counts as two.
    EXPECT_EQ(ChangeLineBreak("A\r\nB", "|"), "A|B");
    EXPECT_EQ(ChangeLineBreak("A\r\nB\rC\n", "\n"), "A\nB\nC\n");
    EXPECT_EQ(ChangeLineBreak("A\r\r\nB\n\rC", "\r\n"), "A\r\n\r\nB\r\n\r\nC");
    // Text made only of blanks, or only of breaks, comes back unchanged.
    EXPECT_EQ(ChangeLineBreak("   ", "\n"), "   ");
    EXPECT_EQ(ChangeLineBreak("\r\n\r", "|"), "\r\n\r");
    EXPECT_EQ(ChangeLineBreak("", "|"), "");
}

TEST(BinaryAsText, HexAndEscapes) {
    // Bytes below 32 and from 128 up are written as \x followed by two uppercase hex digits, while
    // space and 127 stay literal.
    EXPECT_EQ(BinaryStringToString(Bytes({2, 65, 200})), "\\x02A\\xC8");
    EXPECT_EQ(BinaryStringToString(Bytes({31, 32, 127, 128})), "\\x1F \x7F\\x80");
    EXPECT_EQ(AsciiToHex(Bytes({2, 65, 200})), "0241C8");
    EXPECT_EQ(AsciiToHex(""), "");
    // Bytes are read most significant first as a signed value: 00 00 01 00 gives 256, FF FF FF FE
    // gives -2, and empty gives 0.
    EXPECT_EQ(BEStrToInt(Bytes({0, 0, 1, 0})), 256);
    EXPECT_EQ(BEStrToInt(""), 0);
    EXPECT_EQ(BEStrToInt(Bytes({0x12, 0x34})), 0x1234);
    EXPECT_EQ(BEStrToInt(Bytes({0xFF, 0xFF, 0xFF, 0xFE})), -2);
    EXPECT_EQ(AnsiChr(200), static_cast<char>(200));
}
