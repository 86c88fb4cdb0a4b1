// Product text clean-up and the program-wide number and date format.

#include "impressao/VornFormato.h"
#include "impressao/VornTexto.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// One input and its expected output, both as UTF-8 literals that each test converts with
// QString::fromUtf8.
struct ParTexto {
    const char* de;
    const char* para;
};
} // namespace

// Characters are replaced in place, never removed. Accented letters lose their accent, the signs
// #&'<>|§ª²³´¹º become spaces, and any other character such as Å, Æ or € stays as it is. The size
// check catches a clean-up that drops or merges characters.
TEST(Texto, RetiraAcentuacaoKeepsTheLengthAndTouchesOnlyItsCharacters) {
    const ParTexto casos[] = {
        {"MAÇÃ FUJI #1 & CIA", "MACA FUJI  1   CIA"},
        {"AÇÚCAR REFINADO 1KG", "ACUCAR REFINADO 1KG"},
        {"ÀÁÂÃÄ Ç ÈÉÊË ÌÍÎÏ Ñ ÒÓÔÕÖ ÙÚÛÜ", "AAAAA C EEEE IIII N OOOOO UUUU"},
        {"àáâãä ç èéêë ìíîï ñ òóôõö ùúûü", "aaaaa c eeee iiii n ooooo uuuu"},
        {"#&'<>|§ª²³´¹º", "             "},
        {"M&M'S <100g> 1ª|2º", "M M S  100g  1  2 "},
        {"Å Æ Ø ý ÿ Ý €", "Å Æ Ø ý ÿ Ý €"},
        {"", ""},
    };
    for (const ParTexto& c : casos) {
        const QString r = RetiraAcentuacao(QString::fromUtf8(c.de));
        EXPECT_EQ(r, QString::fromUtf8(c.para)) << c.de;
        EXPECT_EQ(r.size(), QString::fromUtf8(c.de).size()) << c.de;
    }
}

// Every non-digit is dropped, so "7.891-000" gives "7891000". When no ASCII digit is left, even
// with Arabic-Indic digits such as "٣٤", the result is "000" rather than empty. A lone "0" stays
// "0".
TEST(Texto, SoNumerosKeepsTheDigitsInOrderOrGivesThreeZeros) {
    const ParTexto casos[] = {
        {"7.891-000", "7891000"},
        {"789-1234 5", "78912345"},
        {"1,5", "15"},
        {"2 un", "2"},
        {"", "000"},
        {"abc", "000"},
        {"٣٤", "000"},
        {"0", "0"},
    };
    for (const ParTexto& c : casos)
        EXPECT_EQ(SoNumeros(QString::fromUtf8(c.de)), QString::fromUtf8(c.para)) << c.de;
}

TEST(Formato, FormatFloatWritesThePatternWithCommaAndDot) {
    // Runs first so that FormatFloat and its relatives use a comma as the decimal mark and a dot
    // between thousands.
    AjustarFormatoRegional();
    struct Caso {
        const char* formato;
        double valor;
        const char* texto;
    };
    // Worked cases: 999.999 rounds up across a group to "1.000,00"; -0.001 rounds to zero and
    // loses its sign; 0.125 gives "0,13"; "#.##" on 0.5 gives ",5" with no leading zero; a literal
    // prefix such as "R$ " is copied unchanged.
    const Caso casos[] = {
        {"##,##0.00", 1234.56, "1.234,56"},
        {"##,##0.00", 1000000, "1.000.000,00"},
        {"##,##0.00", 0, "0,00"},
        {"##,##0.00", 12.5, "12,50"},
        {"##,##0.00", -1234.5, "-1.234,50"},
        {"##,##0.00", 999.999, "1.000,00"},
        {"##,##0.00", -0.001, "0,00"},
        {"0.00", 0.125, "0,13"},
        {"0.00", 27.9, "27,90"},
        {"0.00", 1234.5, "1234,50"},
        {"000000000000", 7, "000000000007"},
        {"000000000000", 200000000001, "200000000001"},
        {"000000000000", 2000000000010, "2000000000010"},
        {"0000000000000", 200000000001, "0200000000001"},
        {"0.0#", 2.5, "2,5"},
        {"#.##", 0.5, ",5"},
        {"R$ ##,##0.00", 3.49, "R$ 3,49"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FormatFloat(c.formato, c.valor), QString::fromUtf8(c.texto)) << c.formato;
    EXPECT_EQ(FloatToStr(12.5), QStringLiteral("12,5"));
    EXPECT_EQ(FloatToStr(12), QStringLiteral("12"));
    EXPECT_EQ(FloatToStr(-0.25), QStringLiteral("-0,25"));
    // A large value switches to exponent form with a capital E and no padding.
    EXPECT_EQ(FloatToStr(1e20), QStringLiteral("1E20"));
}

TEST(Formato, TextsThatAreNotNumbersOrDatesAreRefusedWithTheirText) {
    EXPECT_DOUBLE_EQ(StrToFloat("1234,56"), 1234.56);
    EXPECT_DOUBLE_EQ(StrToFloat(" 12,5 "), 12.5);
    EXPECT_DOUBLE_EQ(StrToFloat("-3"), -3);
    EXPECT_DOUBLE_EQ(StrToFloat(",5"), 0.5);
    EXPECT_DOUBLE_EQ(StrToFloat("1,5E3"), 1500);
    // These must be refused: a dot anywhere, an empty text, letters, a currency prefix, two
    // commas, and an overflow such as 1e999. The message quotes the text exactly as given.
    for (const char* t : {"1234.567,89", "1.234,56", "12.5", "", "abc", "1,2,3", "1e999", "R$ 3,00"}) {
        try {
            StrToFloat(QString::fromUtf8(t));
            ADD_FAILURE() << "accepted " << t;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), std::string("'") + t + "' não é um valor de ponto flutuante válido");
        }
    }

    EXPECT_EQ(StrToInt(" 15 "), 15);
    // Accepts exactly the 32-bit signed range, so 2147483648, one past the maximum, must throw.
    EXPECT_EQ(StrToInt("-2147483648"), -2147483648LL);
    EXPECT_EQ(StrToInt("2147483647"), 2147483647);
    for (const char* t : {"2147483648", "99999999999999999999", "1,5", "", "x1"}) {
        try {
            StrToInt(QString::fromUtf8(t));
            ADD_FAILURE() << "accepted " << t;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), std::string("'") + t + "' não é um valor inteiro válido");
        }
    }

    EXPECT_EQ(DateToStr(QDate(2023, 5, 7)), QStringLiteral("07/05/2023"));
    EXPECT_EQ(TimeToStr(QTime(9, 5, 3)), QStringLiteral("09:05:03"));
    EXPECT_EQ(StrToDate("10/05/2023"), QDate(2023, 5, 10));
    // Two-digit years are widened: "23" becomes 2023 and "99" becomes 1999.
    EXPECT_EQ(StrToDate("1/5/23"), QDate(2023, 5, 1));
    EXPECT_EQ(StrToDate("1/5/99"), QDate(1999, 5, 1));
    // An impossible day such as 31/02 is refused rather than rolled over, as are ISO order and a
    // missing year.
    for (const char* t : {"31/02/2023", "2023-05-10", "10/05", "", "aa/bb/cccc"}) {
        try {
            StrToDate(QString::fromUtf8(t));
            ADD_FAILURE() << "accepted " << t;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), std::string("'") + t + "' não é uma data válida");
        }
    }
}
