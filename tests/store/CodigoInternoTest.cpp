// Internal EAN-13 codes: the check digit, the zero stripping, the code built from the counter, and
// taking a number from the store's counter in one transaction, also from two connections at once.

#include "store/VornBancoDados.h"
#include "store/VornCodigoInterno.h"
#include "tests/support/LojaTeste.h"
#include "tests/support/Mensagens.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <set>
#include <thread>
#include <vector>

namespace {

// Pairs an input text with the text the call under test must return for it.
struct Par {
    const char* Entrada;
    const char* Saida;
};

} // namespace

// The expected digits follow the EAN-13 rule: the twelve digits are weighted 1, 3, 1, 3 from the
// left, and the check digit brings the sum up to a multiple of ten. For 200000000001 the sum is
// 2×1 + 1×3 = 5, so the digit is 5. For 000000000007 it is 7×3 = 21, so 9. A thirteenth digit is
// ignored.
TEST(CodigoInterno, CheckDigitOfTheFirstTwelveDigits) {
    for (const Par& c : std::vector<Par>{{"200000000001", "5"},
                                         {"000000000007", "9"},
                                         {"789603400502", "8"},
                                         {"789100010042", "4"},
                                         {"2000000000010", "5"}, // only the first twelve count
                                         {"000000000000", "0"}})
        EXPECT_EQ(CalculaDigEAN13(c.Entrada), QString(c.Saida)) << c.Entrada;
    // Each rejected input names itself in the message: too short, empty, a letter among the
    // twelve, or a leading blank, which is not skipped here.
    for (const char* Ruim : {"12345", "", "12345678901X", " 12345678901"})
        EXPECT_EQ(Msg([&] { CalculaDigEAN13(Ruim); }),
                  "'" + std::string(Ruim) + "' não começa com os 12 dígitos de um código EAN-13");
}

// Leading zeros, blanks and tabs go, and so do trailing blanks and line ends. Blanks inside the
// value stay, and stripping stops at the first other character (as in A00). A value of only zeros
// keeps its last zero, so 000 and "00 " both give 0, while a value of only blanks gives the empty
// string.
TEST(CodigoInterno, RemoveZerosStripsLeadingZerosAndBlanksKeepingTheLastCharacter) {
    for (const Par& c : std::vector<Par>{{"0012300", "12300"},
                                         {" 00 45", "45"},
                                         {"0", "0"},
                                         {"000", "0"},
                                         {"12 34", "12 34"},
                                         {"   ", ""},
                                         {"", ""},
                                         {"0012300 \t\r\n", "12300"},
                                         {"\t007", "7"},
                                         {"00 ", "0"},
                                         {"A00", "A00"}})
        EXPECT_EQ(RemoveZeros(c.Entrada), QString(c.Saida)) << '"' << c.Entrada << '"';
}

// The expected code is the counter rounded to a whole number, left-padded to twelve digits,
// followed by the check digit of its first twelve digits, with the leading zeros then stripped.
// For 7: 000000000007 gets 9, giving 79. For 999999999999.5: the half rounds up to 1000000000000,
// and 100000000000 gets 9, giving 10000000000009. A comma also separates decimals.
TEST(CodigoInterno, CodeBuiltFromTheCounter) {
    for (const Par& c : std::vector<Par>{{"200000000001", "2000000000015"},
                                         {"7", "79"},
                                         {"2000000000010", "20000000000105"},
                                         {"200000000001.0000", "2000000000015"},
                                         {"200000000000,5", "2000000000015"},
                                         {"200000000001.4999", "2000000000015"},
                                         {" 000200000000001 ", "2000000000015"},
                                         {"999999999999.5", "10000000000009"},
                                         {"0", "0"}})
        EXPECT_EQ(MontarCodigoInterno(c.Entrada), QString(c.Saida)) << c.Entrada;
    // Rejected counters: empty, not a number, negative, written with an exponent, with an inner
    // blank, or with more than one separator.
    for (const char* Ruim : {"", "abc", "-5", "1e5", "12 34", "7,5,1"})
        EXPECT_EQ(Msg([&] { MontarCodigoInterno(Ruim); }),
                  "O contador de códigos de barras (cadparametos.BarrasAtual) não é um número válido: '" +
                      std::string(Ruim) + "'");
}

namespace {

// Works on the running store: each test connects its own TVornBancoDados first and reloads the
// fixture after, so a counter, row or trigger one test changes never reaches the next.
class CodigoNoBanco : public ::testing::Test {
protected:
    TVornBancoDados Banco{LojaTeste::Config()};

    void SetUp() override { Banco.Conectar(); }
    void TearDown() override { LojaTeste::Recarregar(); }

    QString Contador() {
        QSqlQuery q = Banco.Parametros();
        return q.next() ? q.value("BarrasAtual").toString() : QStringLiteral("<none>");
    }
    // Tells a missing product, a null ean13 and a written code apart, since each test checks which
    // of the three it left.
    QString Ean13(int CodProd) {
        QSqlQuery q = Banco.ProdutoPorCodigo(QString::number(CodProd));
        if (!q.next()) return QStringLiteral("<no product>");
        return q.value("ean13").isNull() ? QStringLiteral("<null>") : q.value("ean13").toString();
    }
};

} // namespace

// Each case sets the counter, asks for product 9's code, then checks that the same code is in the
// product and that the counter moved up by exactly one. The 13-digit case shows the whole counter
// is stepped, not just its first twelve digits.
TEST_F(CodigoNoBanco, WritesTheCodeIntoTheProductAndAdvancesTheCounter) {
    struct Caso {
        const char* Contador;
        const char* Codigo;
        const char* Proximo;
    };
    for (const Caso& c : std::vector<Caso>{{"200000000001", "2000000000015", "200000000002"},
                                           {"7", "79", "8"},
                                           {"2000000000010", "20000000000105", "2000000000011"}}) {
        LojaTeste::Sql(QStringLiteral("update cadparametos set BarrasAtual=%1").arg(c.Contador));
        EXPECT_EQ(Banco.GravarCodigoInterno(9), QString(c.Codigo));
        EXPECT_EQ(Ean13(9), QString(c.Codigo));
        EXPECT_EQ(Contador(), QString(c.Proximo));
    }
    // Product 9 is written three times over, while the fixture's product 10 must still have no
    // code.
    EXPECT_EQ(Ean13(10), QStringLiteral("<null>")) << "no other product touched";
}

// Starts from the fixture's counter, 200000000001, which neither failure may consume.
TEST_F(CodigoNoBanco, AFailedProductUpdateUsesNoNumber) {
    // A product that is gone: nothing written, the counter stays.
    EXPECT_EQ(Msg([&] { Banco.GravarCodigoInterno(999); }),
              "O produto 999 não existe: o código de barras não foi gravado");
    EXPECT_EQ(Contador(), QStringLiteral("200000000001"));

    // The server refuses the product update: the transaction is rolled back.
    LojaTeste::Sql("create trigger recusa before update on cadprod for each row "
                   "signal sqlstate '45000' set message_text='cadprod bloqueado'");
    // The trigger's SIGNAL makes the product update fail inside the transaction, and its message
    // text must reach the caller unchanged.
    EXPECT_EQ(Msg([&] { Banco.GravarCodigoInterno(9); }), "cadprod bloqueado");
    EXPECT_EQ(Contador(), QStringLiteral("200000000001"));
    EXPECT_EQ(Ean13(9), QStringLiteral("<null>"));

    // Once the product can be written, it gets the very number the failure did not use.
    LojaTeste::Sql("drop trigger recusa");
    // The same number the failures did not use, and only now does the counter move.
    EXPECT_EQ(Banco.GravarCodigoInterno(9), QStringLiteral("2000000000015"));
    EXPECT_EQ(Contador(), QStringLiteral("200000000002"));
}

TEST_F(CodigoNoBanco, NoCounterOrABadCounterWritesNothing) {
    // A negative counter gets the same message MontarCodigoInterno gives for -5, and neither the
    // counter nor the product is written.
    LojaTeste::Sql("update cadparametos set BarrasAtual=-5");
    EXPECT_EQ(Msg([&] { Banco.GravarCodigoInterno(9); }),
              "O contador de códigos de barras (cadparametos.BarrasAtual) não é um número válido: '-5'");
    EXPECT_EQ(Contador(), QStringLiteral("-5"));
    EXPECT_EQ(Ean13(9), QStringLiteral("<null>"));

    // With no parameter row there is no counter at all, which has its own message; the TearDown
    // reload puts the row back.
    LojaTeste::Sql("delete from cadparametos");
    EXPECT_EQ(Msg([&] { Banco.GravarCodigoInterno(9); }),
              "A tabela cadparametos não tem registro: não há contador de códigos de barras");
    EXPECT_EQ(Ean13(9), QStringLiteral("<null>"));
}

// With a decimal(18,4) column the counter's text can carry decimal places, so Contador is compared
// as a number. The code and the next value must still be exact, and a double holds 2000000000011
// exactly.
TEST_F(CodigoNoBanco, ADecimalCounterColumnKeepsItsValueExactly) {
    LojaTeste::Sql("alter table cadparametos modify BarrasAtual decimal(18,4) not null;"
                   "update cadparametos set BarrasAtual=2000000000010");
    EXPECT_EQ(Banco.GravarCodigoInterno(9), QStringLiteral("20000000000105"));
    EXPECT_EQ(Contador().toDouble(), 2000000000011.0);
}

// Two connections, one per thread, each take 150 numbers as fast as they can: station 0 writes
// product 9 and station 1 writes product 10.
TEST_F(CodigoNoBanco, TwoWorkstationsAtTheSameMomentNeverGetTheSameNumber) {
    constexpr int kPorEstacao = 150;
    // Both threads wait here after connecting, so their loops start together and their
    // transactions overlap.
    std::latch Largada(2);
    std::vector<QString> Codigos[2];
    std::string Falha[2];
    auto Estacao = [&](int n) {
        try {
            TVornBancoDados Proprio(LojaTeste::Config()); // its own connection, in its own thread
            Proprio.Conectar();
            Largada.arrive_and_wait();
            for (int i = 0; i < kPorEstacao; ++i)
                Codigos[n].push_back(Proprio.GravarCodigoInterno(n == 0 ? 9 : 10));
        } catch (const std::exception& e) {
            // A failure is kept as text and asserted on the main thread after both joins.
            Falha[n] = e.what();
        }
    };
    std::thread a(Estacao, 0), b(Estacao, 1);
    a.join();
    b.join();
    ASSERT_EQ(Falha[0], "");
    ASSERT_EQ(Falha[1], "");

    // Every number from the counter's start was used exactly once.
    std::set<std::string> Usados;
    for (const auto& Lista : Codigos)
        for (const QString& c : Lista)
            Usados.insert(c.toStdString());
    // 300 distinct codes means no number was handed out twice.
    EXPECT_EQ(Usados.size(), size_t(2 * kPorEstacao)) << "duplicate codes";
    std::set<std::string> Esperados;
    // The expected set is the codes of counter values 200000000001 through 200000000300, so
    // equality also shows no number was skipped; the counter then ends at 200000000301.
    for (qlonglong v = 200000000001; v < 200000000001 + 2 * kPorEstacao; ++v)
        Esperados.insert(MontarCodigoInterno(QString::number(v)).toStdString());
    EXPECT_EQ(Usados, Esperados);
    EXPECT_EQ(Contador(), QString::number(200000000001 + 2 * kPorEstacao));
    // Each station's own calls run one after another, so its product holds the last code it was
    // given.
    EXPECT_EQ(Ean13(9), Codigos[0].back());
    EXPECT_EQ(Ean13(10), Codigos[1].back());
}
