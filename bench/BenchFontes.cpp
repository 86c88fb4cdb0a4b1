// The product sources against a store of 100,000 products, on the private MariaDB server that
// scripts/com-loja-teste.sh starts around this program:
//
//     bash scripts/com-loja-teste.sh build/bench/bench_fontes
//
// - one keystroke in the product search window: the key reaches the search field, the description
//   search runs and the grid shows its first rows (target under 50 ms); every form of the search
//   (no filter box, each one, both) with a few typed texts, from the first letter (most of the store
//   matches) to one that nothing matches;
// - importing a purchase invoice of 1,000 items into the label list, each item searched and added
//   through the main window (target under 2 s).
//
// The set-up adds the products (codes 1001 to 101000, descriptions built from 20 product names, 25
// brands and 200 sizes), the invoice and the search index the README names to the fixture's store; the
// main window connects to it as the program does.

#include "app/VornApplication.h"
#include "app/VornConsulta.h"
#include "app/uImpEtiquetas.h"
#include "app/uProcProd.h"
#include "app/uProcuraNota.h"
#include "tests/support/LojaTeste.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kProdutos = 100000;
constexpr int kItensNota = 1000;
constexpr int kNota = 5000;

TfrmImpEtiquetas* gPrincipal = nullptr;

const QString kCriarIndiceBusca =
    QStringLiteral("alter table cadprod add index ix_cadprod_busca (descricao, codprod, qtestoque, ean13)");

void CriarLoja() {
    LojaTeste::Sql(
        QStringLiteral(
            "insert into cadprod (codprod, descricao, punit, und, qtestoque, ean13, referencia)\n"
            "select 1001 + n,\n"
            "  concat(elt(1 + n % 20, 'ARROZ', 'FEIJAO', 'ACUCAR', 'CAFE', 'OLEO', 'MACARRAO', 'LEITE',\n"
            "             'MANTEIGA', 'BISCOITO', 'SABAO', 'DETERGENTE', 'AGUA', 'REFRIGERANTE', 'CERVEJA',\n"
            "             'FARINHA', 'SAL', 'MOLHO', 'PAPEL', 'CREME', 'SABONETE'), ' ',\n"
            "         elt(1 + (n div 20) % 25, 'TIO JOAO', 'CAMIL', 'UNIAO', 'PILAO', 'LIZA', 'RENATA',\n"
            "             'PIRACANJUBA', 'AVIACAO', 'PIRAQUE', 'OMO', 'YPE', 'CRYSTAL', 'ANTARCTICA', "
            "'BRAHMA',\n"
            "             'DONA BENTA', 'CISNE', 'POMAROLA', 'NEVE', 'COLGATE', 'LUX', 'QUALY', 'NESTLE',\n"
            "             'SADIA', 'PERDIGAO', 'SEARA'), ' ', 1 + (n div 500) % 200, 'G'),\n"
            "  1 + (n % 5000) / 100, 'UN', n % 50,\n"
            "  if(n % 10 = 0, null, concat('789', lpad(n, 10, '0'))), concat('GER-', n)\n"
            "from (select a.d + 10 * b.d + 100 * c.d + 1000 * e.d + 10000 * f.d as n\n"
            "      from (select 0 d union select 1 union select 2 union select 3 union select 4 union\n"
            "            select 5 union select 6 union select 7 union select 8 union select 9) a,\n"
            "           (select 0 d union select 1 union select 2 union select 3 union select 4 union\n"
            "            select 5 union select 6 union select 7 union select 8 union select 9) b,\n"
            "           (select 0 d union select 1 union select 2 union select 3 union select 4 union\n"
            "            select 5 union select 6 union select 7 union select 8 union select 9) c,\n"
            "           (select 0 d union select 1 union select 2 union select 3 union select 4 union\n"
            "            select 5 union select 6 union select 7 union select 8 union select 9) e,\n"
            "           (select 0 d union select 1 union select 2 union select 3 union select 4 union\n"
            "            select 5 union select 6 union select 7 union select 8 union select 9) f) g\n"
            "where n < %1;\n"
            "insert into nfentradas (numtransent, numnota, codfornec, dtentrada, vltotalnf)\n"
            "  values (%2, 99999, 1, curdate(), 12345.67);\n"
            "insert into nfentradasitens (numtransent, item, codprod, qtent, vlunit)\n"
            "select %2, codprod - 1000, codprod * 97 % %1 + 1001, 1, 1 from cadprod\n"
            "where codprod between 1001 and %3;\n"
            "%4;\n"
            "analyze table cadprod, nfentradas, nfentradasitens;")
            .arg(kProdutos)
            .arg(kNota)
            .arg(1000 + kItensNota)
            .arg(kCriarIndiceBusca));
}

// The store's search index (README): present for every case but the "sem_indice" ones, which show what a
// store without it gets.
bool gIndiceBusca = true;
void IndiceBusca(bool Com) {
    if (Com == gIndiceBusca) return;
    LojaTeste::Sql(
        (Com ? kCriarIndiceBusca : QStringLiteral("alter table cadprod drop index ix_cadprod_busca")) +
        QStringLiteral(";\nanalyze table cadprod"));
    gPrincipal->Banco().Desconectar(); // the next search looks for the index again
    gIndiceBusca = Com;
}

// One key typed at the end of Texto, the rest of it already in the search field, with the filter
// boxes as given ("SOMENTE SEM CÓDIGO DE BARRAS", "SOMENTE COM ESTOQUE"), with the store's search index
// or without it.
void PesquisaPorTecla(benchmark::State& Estado, const char* Texto, bool SemCodigo, bool ComEstoque,
                      bool ComIndice = true) {
    IndiceBusca(ComIndice);
    TfrmProcProd Janela(gPrincipal);
    Janela.show();
    auto* Campo = Janela.findChild<QLineEdit*>(QStringLiteral("Edit1"));
    Janela.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(SemCodigo);
    Janela.findChild<QCheckBox*>(QStringLiteral("CheckBox2"))->setChecked(ComEstoque);
    const QString Todo = QString::fromLatin1(Texto);
    const QString Antes = Todo.left(Todo.size() - 1);
    const char Tecla = Texto[Todo.size() - 1];
    for (auto _ : Estado) {
        Estado.PauseTiming();
        Campo->blockSignals(true);
        Campo->setText(Antes);
        Campo->blockSignals(false);
        Estado.ResumeTiming();
        QTest::keyClick(Campo, Tecla);
        QCoreApplication::processEvents(); // the grid shows the new result
    }
    Estado.counters["linhas"] = Janela.Grade()->Total();
}

void ImportarNota(benchmark::State& Estado) {
    for (auto _ : Estado) {
        Estado.PauseTiming();
        gPrincipal->ClientDataSet1().Clear();
        auto Janela = std::make_unique<TfrmProcuraNota>(gPrincipal);
        Janela->show();
        auto* Grade = Janela->findChild<QTableView*>(QStringLiteral("DBGrid1"));
        for (int i = 0; i < Janela->Grade()->Total(); ++i)
            if (Janela->Grade()->Valor(i, QStringLiteral("numtransent")).toInt() == kNota)
                Grade->setCurrentIndex(Janela->Grade()->index(i, 0));
        Estado.ResumeTiming();
        Janela->ImportarNota();
    }
    if (gPrincipal->ClientDataSet1().Count() != kItensNota)
        Estado.SkipWithError("the invoice's items did not all reach the label list");
    Estado.counters["itens"] = gPrincipal->ClientDataSet1().Count();
}

// Every form of the search: each filter box, both and none; a text most products match (the first
// letter), a narrower one, one that nothing matches and one with a wildcard of its own.
#define VORN_PESQUISAS(nome, SemCodigo, ComEstoque)                                                          \
    BENCHMARK_CAPTURE(PesquisaPorTecla, nome##_primeira_letra, "A", SemCodigo, ComEstoque)                   \
        ->Unit(benchmark::kMillisecond);                                                                     \
    BENCHMARK_CAPTURE(PesquisaPorTecla, nome##_produto_e_marca, "ARROZ CAMIL", SemCodigo, ComEstoque)        \
        ->Unit(benchmark::kMillisecond);                                                                     \
    BENCHMARK_CAPTURE(PesquisaPorTecla, nome##_sem_resultado, "ARROZ CAMIL 999", SemCodigo, ComEstoque)      \
        ->Unit(benchmark::kMillisecond);                                                                     \
    BENCHMARK_CAPTURE(PesquisaPorTecla, nome##_curinga_no_inicio, "%CAMIL 1", SemCodigo, ComEstoque)         \
        ->Unit(benchmark::kMillisecond)

VORN_PESQUISAS(sem_filtro, false, false);
VORN_PESQUISAS(sem_codigo, true, false);
VORN_PESQUISAS(com_estoque, false, true);
VORN_PESQUISAS(sem_codigo_com_estoque, true, true);
// Without the search index: a filter box makes the server read the table and sort every match.
BENCHMARK_CAPTURE(PesquisaPorTecla, sem_indice_com_estoque_primeira_letra, "A", false, true, false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PesquisaPorTecla, sem_indice_com_estoque_sem_resultado, "ARROZ CAMIL 999", false, true,
                  false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ImportarNota)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TVornApplication App(argc, argv);
    benchmark::Initialize(&argc, argv);
    try {
        CriarLoja();
        QTemporaryDir Pasta;
        TfrmImpEtiquetas::TArquivos Arquivos;
        Arquivos.Configuracao = Pasta.filePath(QStringLiteral("etiquetas.ini"));
        Arquivos.ConexaoLocal = Pasta.filePath(QStringLiteral("sys.txt"));
        Arquivos.ConexaoSistema = Pasta.filePath(QStringLiteral("sistema/sys.txt"));
        {
            QSettings s(Arquivos.Configuracao, QSettings::IniFormat);
            s.setValue(QStringLiteral("Conexao/Porta"), LojaTeste::Porta());
        }
        QFile f(Arquivos.ConexaoLocal);
        if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write sys.txt");
        f.write("127.0.0.1\n");
        f.close();
        qputenv("ETIQUETAS_SENHA_BANCO", LojaTeste::Senha().toUtf8());
        TfrmImpEtiquetas Principal(Arquivos);
        if (!Principal.Banco().Conectado()) throw std::runtime_error("the main window did not connect");
        Principal.show();
        gPrincipal = &Principal;
        benchmark::RunSpecifiedBenchmarks();
        gPrincipal = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}
