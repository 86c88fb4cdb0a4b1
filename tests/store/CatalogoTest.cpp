// The statement catalogue against the private store: the same rows in the same order as the store's
// long-standing statement texts, the rows those texts are meant to give, and values that hold
// statement syntax.

#include "store/VornBancoDados.h"
#include "tests/support/LojaTeste.h"
#include "tests/support/RestauraLoja.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

namespace {

using Linha = std::vector<QString>;
using Linhas = std::vector<Linha>;

QString Texto(const QVariant& v) {
    if (v.isNull()) return QStringLiteral("<null>");
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok && v.typeId() != QMetaType::QString) return QString::number(d, 'f', 4);
    if (ok) return QString::number(d, 'f', 4); // DECIMAL may come back as text or as a number
    return v.toString();
}

Linhas Ler(QSqlQuery& q) {
    Linhas r;
    while (q.next()) {
        Linha l;
        for (int i = 0; i < q.record().count(); ++i)
            l.push_back(Texto(q.value(i)));
        r.push_back(l);
    }
    return r;
}

std::vector<int> Codigos(QSqlQuery& q, const char* Campo = "codprod") {
    std::vector<int> r;
    while (q.next())
        r.push_back(q.value(Campo).toInt());
    return r;
}
std::vector<int> Codigos(QSqlQuery&& q, const char* Campo = "codprod") {
    return Codigos(q, Campo);
}

// The index that makes the first rows of a filtered search cheap; a store may have it or not.
const QString kIndiceBusca =
    QStringLiteral("alter table cadprod add index ix_cadprod_busca (descricao, codprod, qtestoque, ean13)");

class Catalogo : public ::testing::Test {
protected:
    TVornBancoDados Banco{LojaTeste::Config()};

    // The description list of "BANANA" read in parts (its first Maximo rows, then the rest after the
    // last one read) for every filter and every boundary, against the list read whole.
    void LerEmPartes() {
        for (int f = 0; f < 4; ++f) {
            QSqlQuery Todos = Banco.ProdutosPorDescricao("BANANA", f & 1, f & 2);
            const std::vector<int> Esperados = Codigos(Todos);
            ASSERT_FALSE(Esperados.empty());
            for (int Maximo = 1; Maximo <= int(Esperados.size()) + 1; ++Maximo) {
                QSqlQuery Primeiras = Banco.ProdutosPorDescricao("BANANA", f & 1, f & 2, Maximo);
                std::vector<int> Lidos;
                TVornPosicaoProduto Ultimo;
                while (Primeiras.next()) {
                    Lidos.push_back(Primeiras.value("codprod").toInt());
                    Ultimo = {Primeiras.value("descricao"), Primeiras.value("codprod")};
                }
                ASSERT_EQ(Lidos.size(), std::min(size_t(Maximo), Esperados.size()));
                const std::vector<int> Resto =
                    Codigos(Banco.ProdutosPorDescricao("BANANA", f & 1, f & 2, 0, &Ultimo));
                Lidos.insert(Lidos.end(), Resto.begin(), Resto.end());
                EXPECT_EQ(Lidos, Esperados) << "filter " << f << ", first " << Maximo;
            }
        }
    }

    // The store's statement text with its values written in, run as it always was.
    Linhas Original(const QStringList& Linhas) {
        if (!Banco.Conectado()) Banco.Conectar();
        QSqlQuery q(Banco.Database());
        EXPECT_TRUE(q.exec(Linhas.join(QStringLiteral("\r\n")))) << q.lastError().text().toStdString();
        return Ler(q);
    }
};

QString Yyyymmdd(const QDate& d) {
    return d.toString(QStringLiteral("yyyyMMdd"));
}

// A test body that changes the store and then fails before its end.
void MudaEFalha() {
    LojaTeste::TRestauraLoja Restaura;
    LojaTeste::Sql("update cadprod set descricao='MUDADA' where codprod=24");
    FAIL() << "failed after changing the store";
}

} // namespace

TEST_F(Catalogo, ProductStatementsGiveTheRowsOfTheOriginalTexts) {
    for (const QString codigo : {"1", "36", "0", "999", " 7 "}) {
        QSqlQuery q = Banco.ProdutoPorCodigo(codigo);
        EXPECT_EQ(Ler(q), Original({"select * from cadprod where codprod=" + codigo}))
            << codigo.toStdString();
    }
    for (const QString d : {"7896034005028", "7891000105511", "7891000900154", "17891000105518",
                            "7891200030187", "7896030070440", "7891000900307", "78912345", "000", ""}) {
        QSqlQuery q = Banco.ProdutoPorBarras(d);
        EXPECT_EQ(
            Ler(q),
            Original({"select * from cadprod", "left join codbarras on cadprod.codprod = codbarras.codprod",
                      " where (cadprod.ean13='" + d + "'", " or codbarras.codbarras = '" + d + "'" + ")",
                      " and cadprod.Excluido='N'", " and cadprod.foradelinha='N'", " LIMIT 1"}))
            << d.toStdString();
    }
    for (const QString r : {"MOL-01", "ARZ-TJ5", "", "NADA"}) {
        QSqlQuery q = Banco.ProdutoPorReferencia(r);
        EXPECT_EQ(Ler(q), Original({"select * from cadprod where referencia = '" + r + "'"}))
            << r.toStdString();
    }
}

TEST_F(Catalogo, DescriptionListGivesTheRowsOfTheOriginalTextForEveryFilterLine) {
    // The product search reads four columns of the original text's rows.
    const QString filtros[4] = {"", " and (ean13 is null or ean13='' ) ", " and qtestoque>0 ",
                                " and (ean13 is null or ean13='' )  and qtestoque>0 "};
    for (const QString t : {"", "FARINHA", "ÃO", "A", "100%", "P_O", "XYZ"}) {
        for (int f = 0; f < 4; ++f) {
            QSqlQuery q = Banco.ProdutosPorDescricao(t, f & 1, f & 2);
            EXPECT_EQ(Ler(q), Original({"select codprod, descricao, ean13, qtestoque from cadprod",
                                        " where descricao like '%" + t + "%" + "'", filtros[f],
                                        " order by descricao"}))
                << t.toStdString() << " filter " << f;
        }
    }
}

TEST_F(Catalogo, DescriptionListReadInPartsGivesEveryRowOnce) {
    // Equal descriptions (also equal for the collation: case, accents, trailing blanks) across the
    // boundary between the first rows and the rest come by code; with the store's search index and
    // without it.
    LojaTeste::TRestauraLoja Restaura;
    LojaTeste::Sql(
        "insert into cadprod (codprod, descricao, qtestoque, ean13) values\n"
        " (60, 'BANANA PRATA', 1, null), (50, 'banana prata ', 2, ''), (55, 'BANANA PRÁTA', 3, null),\n"
        " (61, 'BANANA NANICA', 0, '123')");
    for (const bool ComIndice : {false, true}) {
        SCOPED_TRACE(ComIndice ? "with the search index" : "without the search index");
        if (ComIndice) {
            LojaTeste::Sql(kIndiceBusca);
            Banco.Desconectar();
        }
        EXPECT_EQ(Banco.IndiceBusca().isEmpty(), !ComIndice);
        LerEmPartes();
    }
    // Dropped while the program is connected: the next search finds it gone and does without it.
    LojaTeste::Sql("alter table cadprod drop index ix_cadprod_busca");
    LerEmPartes();
    EXPECT_TRUE(Banco.IndiceBusca().isEmpty());
    EXPECT_EQ(Codigos(Banco.ProdutosPorDescricao("BANANA PRATA", false, false)),
              (std::vector<int>{11, 50, 55, 60}));
}

// The first rows of every form of the search, through the store's search index: the server reads
// about as many index entries as rows it gives when most products match (it neither reads the table
// nor sorts every match), and no more than one pass over the index when none does.
TEST_F(Catalogo, TheFirstRowsOfEverySearchReadAboutAsManyIndexEntriesAsTheyGive) {
    LojaTeste::TRestauraLoja Restaura;
    LojaTeste::Sql(kIndiceBusca +
                   QStringLiteral(";\ninsert into cadprod (codprod, descricao, qtestoque, ean13)\n"
                                  "select 1000 + seq, concat('ARROZ ', seq), seq % 3 + 1,\n"
                                  "       if(seq % 2 = 0, null, concat('789', seq)) from seq_1_to_3000;\n"
                                  "analyze table cadprod"));
    // The rows the server read for the statements Acao runs on the connection.
    auto Lidas = [&](const std::function<void()>& Acao) {
        QSqlQuery(Banco.Database()).exec(QStringLiteral("flush status"));
        Acao();
        QSqlQuery Estado(Banco.Database());
        Estado.exec(QStringLiteral("show session status like 'Handler_read%'"));
        long long n = 0;
        while (Estado.next())
            n += Estado.value(1).toLongLong();
        return n;
    };
    Banco.Conectar();
    ASSERT_FALSE(Banco.IndiceBusca().isEmpty());
    for (int f = 0; f < 4; ++f)
        for (const QString Texto : {"A", "NADA QUE EXISTA"}) {
            SCOPED_TRACE(Texto.toStdString() + ", filter " + std::to_string(f));
            std::vector<int> Lidos;
            const long long n =
                Lidas([&] { Lidos = Codigos(Banco.ProdutosPorDescricao(Texto, f & 1, f & 2, 100)); });
            EXPECT_EQ(Lidos.size(), Texto == "A" ? 100u : 0u);
            EXPECT_LE(n, Texto == "A" ? 800 : 3200) << "rows read for " << Lidos.size() << " rows given";
        }
}

TEST_F(Catalogo, InvoiceStatementsGiveTheRowsOfTheOriginalTexts) {
    const QDate hoje = QDate::currentDate();
    struct Caso {
        QDate de, ate;
        QString texto;
    };
    const Caso casos[] = {{{2023, 5, 10}, {2023, 5, 17}, ""},
                          {{2023, 5, 1}, {2023, 5, 31}, "MERC"},
                          {hoje.addDays(-7), hoje, ""},
                          {hoje.addDays(-30), hoje, "SÃO"},
                          {hoje, hoje.addDays(-7), ""}};
    for (const Caso& c : casos) {
        QSqlQuery q = Banco.NotasEntrada(c.de, c.ate, c.texto);
        EXPECT_EQ(Ler(q),
                  Original({"select  nfentradas.numtransent, nfentradas.codfornec, nfentradas.dtentrada,",
                            "cadfornec.fornecedor , cadfornec.fantasia, nfentradas.vltotalnf",
                            "from nfentradas,cadfornec", "where nfentradas.codfornec= cadfornec.codfornec",
                            "AND nfentradas.dtentrada BETWEEN " + Yyyymmdd(c.de) + " and " + Yyyymmdd(c.ate),
                            "AND (cadfornec.fornecedor LIKE '%" + c.texto + "%" + "'" +
                                " OR cadfornec.fantasia LIKE " + "'" + "%" + c.texto + "%" + "'" + ")",
                            "ORDER BY nfentradas.dtentrada"}))
            << c.de.toString().toStdString() << " " << c.texto.toStdString();
    }
    for (const QString n : {"7", "8", "999"}) {
        QSqlQuery q = Banco.ItensNota(n.toInt());
        EXPECT_EQ(Ler(q),
                  Original({"select codprod, qtent FROM nfentradasitens ", " where numtransent=" + n}));
    }
}

TEST_F(Catalogo, EachStatementSelectsWhatTheStoreExpects) {
    // Bar code: an alternative code finds its product; deleted and out-of-range products are not found,
    // not even through an alternative code; the 8-digit code of a small item is one code too.
    EXPECT_EQ(Codigos(Banco.ProdutoPorBarras("7896034005028")), std::vector<int>{1});
    EXPECT_EQ(Codigos(Banco.ProdutoPorBarras("17891000105518")), std::vector<int>{15});
    EXPECT_EQ(Codigos(Banco.ProdutoPorBarras("7891000105511")), std::vector<int>{15})
        << "one row for two alternative codes";
    EXPECT_EQ(Codigos(Banco.ProdutoPorBarras("78912345")), std::vector<int>{18});
    EXPECT_TRUE(Codigos(Banco.ProdutoPorBarras("7891200030187")).empty());
    EXPECT_TRUE(Codigos(Banco.ProdutoPorBarras("7891000900307")).empty());
    EXPECT_TRUE(Codigos(Banco.ProdutoPorBarras("7896030070440")).empty());
    // Internal code and reference do not look at those marks.
    EXPECT_EQ(Codigos(Banco.ProdutoPorCodigo("30")), std::vector<int>{30});
    EXPECT_EQ(Codigos(Banco.ProdutoPorCodigo("+031")), std::vector<int>{31});
    EXPECT_EQ(Codigos(Banco.ProdutoPorReferencia("MOL-01")), (std::vector<int>{6, 26}));
    EXPECT_TRUE(Codigos(Banco.ProdutoPorCodigo("0")).empty());
    EXPECT_TRUE(Codigos(Banco.ProdutoPorCodigo("99999999999999999999999")).empty());

    // Both filters: no bar code (null or empty) and stock above 0, by description.
    EXPECT_EQ(Codigos(Banco.ProdutosPorDescricao("", true, true)), (std::vector<int>{11, 10, 20, 19, 34}));
    // A typed % or _ keeps its pattern meaning.
    EXPECT_EQ(Codigos(Banco.ProdutosPorDescricao("ARROZ%5KG", false, false)), std::vector<int>{1});
    EXPECT_EQ(Codigos(Banco.ProdutosPorDescricao("FRANC_S", false, false)), std::vector<int>{9});

    // The period is inclusive at both ends: 9 and 18 May stay out.
    EXPECT_EQ(Codigos(Banco.NotasEntrada({2023, 5, 10}, {2023, 5, 17}, ""), "numtransent"),
              (std::vector<int>{2, 3}));
    // The last seven days up to today, every supplier present in cadfornec, by entry date.
    const QDate hoje = QDate::currentDate();
    EXPECT_EQ(Codigos(Banco.NotasEntrada(hoje.addDays(-7), hoje, ""), "numtransent"),
              (std::vector<int>{6, 7, 8, 9}));
    EXPECT_EQ(Codigos(Banco.NotasEntrada(hoje.addDays(-30), hoje, "verde"), "numtransent"),
              std::vector<int>{9});
    QSqlQuery nota = Banco.NotasEntrada({2023, 5, 10}, {2023, 5, 10}, "");
    ASSERT_TRUE(nota.next());
    EXPECT_EQ(nota.value("dtentrada").toDate(), QDate(2023, 5, 10));
    EXPECT_EQ(nota.value("fornecedor").toString(), QStringLiteral("DISTRIBUIDORA SÃO JOÃO LTDA"));
    EXPECT_DOUBLE_EQ(nota.value("vltotalnf").toDouble(), 845.0);
    EXPECT_EQ(Codigos(Banco.ItensNota(7)), (std::vector<int>{1, 3, 2, 3}));

    // Pending requests: quantity above 0, product with a description, by description.
    QSqlQuery pedidos = Banco.EtiquetasSolicitadas();
    std::vector<int> cods;
    std::multiset<int> qtAcucar;
    while (pedidos.next()) {
        cods.push_back(pedidos.value(0).toInt());
        if (pedidos.value(0).toInt() == 3) qtAcucar.insert(pedidos.value(3).toInt());
    }
    EXPECT_EQ(cods, (std::vector<int>{3, 3, 1, 7, 12}));
    EXPECT_EQ(qtAcucar, (std::multiset<int>{1, 2}));

    QSqlQuery empresa = Banco.Empresa();
    ASSERT_TRUE(empresa.next());
    EXPECT_EQ(empresa.value("fantasia").toString(), QStringLiteral("SUPERMERCADO BOA ESPERANÇA"));
    EXPECT_EQ(empresa.value("cnpj").toString(), QStringLiteral("12.345.678/0001-90"));
    QSqlQuery parametros = Banco.Parametros();
    ASSERT_TRUE(parametros.next());
    EXPECT_EQ(parametros.value("BarrasAtual").toString(), QStringLiteral("200000000001"));
}

TEST_F(Catalogo, ValuesHoldingStatementSyntaxAreOnlyData) {
    EXPECT_EQ(Codigos(Banco.ProdutosPorDescricao("O'BRIEN", false, false)), std::vector<int>{36});
    EXPECT_EQ(Codigos(Banco.ProdutosPorDescricao("M&M'S", false, false)), std::vector<int>{39});
    for (const QString ataque : {"' or 1=1 --", "' or '1'='1", "%' or 1=1 -- ", "\\' or 1=1 #"}) {
        EXPECT_TRUE(Codigos(Banco.ProdutosPorDescricao(ataque, false, false)).empty())
            << ataque.toStdString();
        EXPECT_TRUE(Codigos(Banco.ProdutosPorDescricao(ataque, true, true)).empty()) << ataque.toStdString();
        EXPECT_TRUE(Codigos(Banco.ProdutoPorBarras(ataque)).empty()) << ataque.toStdString();
        EXPECT_TRUE(Codigos(Banco.ProdutoPorReferencia(ataque)).empty()) << ataque.toStdString();
        EXPECT_TRUE(Codigos(Banco.NotasEntrada({2000, 1, 1}, {2100, 1, 1}, ataque)).empty())
            << ataque.toStdString();
    }
    EXPECT_EQ(Codigos(Banco.NotasEntrada({2000, 1, 1}, {2100, 1, 1}, "O'BRIEN"), "numtransent"),
              std::vector<int>{6});

    // The internal code is a number; statement text in its place is refused before reaching the server.
    for (const QString codigo : {"1 or 1=1", "1; drop table cadprod", "ABC", "", "1.5", "0x10"}) {
        try {
            Banco.ProdutoPorCodigo(codigo);
            ADD_FAILURE() << "accepted " << codigo.toStdString();
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(e.what(), "'" + codigo.toStdString() + "' não é um código interno válido");
        }
    }
    EXPECT_EQ(Codigos(Banco.ProdutoPorCodigo("1")), std::vector<int>{1});
}

TEST_F(Catalogo, WritesChangeOnlyTheirRowAndTheCounter) {
    LojaTeste::TRestauraLoja Restaura;
    EXPECT_EQ(Banco.GravarCodigoInterno(9), QStringLiteral("2000000000015"));
    EXPECT_EQ(Codigos(Banco.ProdutoPorBarras("2000000000015")), std::vector<int>{9});
    QSqlQuery q = Banco.ProdutosPorDescricao("", true, false);
    EXPECT_EQ(Codigos(std::move(q)), (std::vector<int>{37, 11, 35, 10, 21, 20, 19, 34}))
        << "9 no longer without code";
    QSqlQuery p = Banco.Parametros();
    ASSERT_TRUE(p.next());
    EXPECT_EQ(p.value("BarrasAtual").toLongLong(), 200000000002);
}

TEST_F(Catalogo, AQueryRunsAgainWithItsStatementAndValuesAlsoAfterReconnecting) {
    QSqlQuery q = Banco.ProdutosPorDescricao("FARINHA", false, false);
    EXPECT_EQ(Codigos(q), (std::vector<int>{23, 22}));
    LojaTeste::TRestauraLoja Restaura;
    LojaTeste::Sql("update cadprod set descricao='FARINHA DE ROSCA 500G' where codprod=24");
    Banco.Desconectar();
    Banco.Reabrir(q);
    EXPECT_EQ(Codigos(q), (std::vector<int>{23, 24, 22}));
}

TEST(RestauraLoja, ATestThatFailsAfterChangingTheStoreLeavesItAsTheFixtureHasIt) {
    EXPECT_FATAL_FAILURE(MudaEFalha(), "failed after changing the store");
    TVornBancoDados Banco{LojaTeste::Config()};
    QSqlQuery q = Banco.ProdutoPorCodigo("24");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("descricao").toString(), QStringLiteral("SAL REFINADO IODADO CISNE 1KG"));
}
