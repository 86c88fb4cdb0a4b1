// The virtual printer's window, offscreen, as print runs reach it over TCP: newest job on top, its
// labels, its findings and its bytes.

#include "engine/VornETQ.h"
#include "impressao/VornImpressaoGondola.h"
#include "tools/impressora-virtual/VornImpressoraVirtual.h"
#include "tools/impressora-virtual/uImpressoraVirtual.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Builds one label row with a fixed price and product code, so only the barcode, the description
// and the print count differ between the jobs below.
TVornRegistroEtiqueta Linha(const char* Barras, const char* Descricao, int Qt) {
    TVornRegistroEtiqueta r;
    r.BARRAS = QString::fromUtf8(Barras);
    r.DESCRICAO = QString::fromUtf8(Descricao);
    r.PRECO = 9.99;
    r.QTIMPRESSAO = Qt;
    r.CODPROD = 1;
    return r;
}

// The print run of the program's window on a TCP port, with the settings tab's defaults.
void Imprimir(const QString& APorta, TVornETQModelo AModelo, const TVornListaEtiquetas& ALista) {
    // Sets every option before Ativar, then prints through ImprimirGondolas with a fresh empty
    // list as its last argument, which the test never reads afterwards.
    TVornETQ etq;
    etq.SetDPI(dpi203);
    etq.SetModelo(AModelo);
    etq.SetPorta(APorta.toStdString());
    etq.SetLimparMemoria(true);
    etq.SetTemperatura(10);
    etq.SetUnidade(etqMilimetros);
    etq.SetMargemEsquerda(5);
    etq.SetPaginaDeCodigo(pce850);
    etq.Ativar();
    TVornListaEtiquetas etiquetas;
    ImprimirGondolas(etq, ALista, 0, etiquetas);
}

// Bytes another program sends: one connection, closed.
void Enviar(const QString& APorta, const std::string& AJob) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(APorta.section(':', 2).toInt()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::write(fd, AJob.data(), AJob.size()), static_cast<ssize_t>(AJob.size()));
    ::close(fd);
}

// findChildren searches the whole widget tree, so labels nested inside the panel's layouts are
// counted too. The prefix filter picks the many label pictures, which share a name start rather
// than one exact name.
template <class T> QList<T*> Filhos(QWidget* w, const QString& APrefixo) {
    QList<T*> r;
    for (T* c : w->findChildren<T*>())
        if (c->objectName().startsWith(APrefixo)) r << c;
    return r;
}

} // namespace

TEST(JanelaVirtual, MostraOsTrabalhosDoMaisNovoAoMaisAntigoComEtiquetasAvisosEBytes) {
    QTemporaryDir saida;
    // Folders of a former run are kept: numbering goes on after them.
    ASSERT_TRUE(QDir(saida.path()).mkdir(QStringLiteral("trabalho-0007")));
    TVornConfigImpressoraVirtual c;
    // Port 0 lets the system pick a free port, and the chosen one is read back through Portas().
    c.Recepcao.PortaTCP = 0;
    c.Saida = saida.path().toStdString();
    std::vector<std::string> log;
    // The log callback collects each line the printer reports. Four lines are expected at the end:
    // the port first, then one per job.
    TVornImpressoraVirtual impressora(c, [&](const std::string& l) { log.push_back(l); });
    impressora.Iniciar();
    TfrmImpressoraVirtual* janela = impressora.Janela();
    ASSERT_NE(janela, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(janela));
    const QString porta = impressora.Portas().value(0);
    EXPECT_TRUE(janela->findChild<QLabel*>(QStringLiteral("lblPortas"))->text().contains(porta));

    // The spy is attached before any printing so no signal is missed. Each job is sent only after
    // the previous one has been processed, which keeps the job numbers in send order.
    QSignalSpy processados(&impressora, &TVornImpressoraVirtual::TrabalhoProcessado);
    const auto esperar = [&](int n) {
        return QTest::qWaitFor([&] { return processados.count() >= n; }, 10000);
    };
    Imprimir(porta, etqZPLII, {Linha("7891234567895", "ARROZ TIPO 1 5KG", 2)});
    ASSERT_TRUE(esperar(1));
    Imprimir(porta, etqPpla, {Linha("7896005800010", "FEIJAO CARIOCA 1KG", 8)});
    ASSERT_TRUE(esperar(2));
    // This job contains ^XY. The checks on the first panel expect it to be reported as not shown,
    // giving the job exactly one warning.
    Enviar(porta, "^XA^FO50,50^A0N,40,40^FDPROMOCAO^FS^XY^XZ");
    ASSERT_TRUE(esperar(3));

    // Panels run newest first, so index 0 is the raw job (number 10) and index 2 is the first
    // print (number 8).
    const std::vector<TVornPainelTrabalho*> paineis = janela->Paineis();
    ASSERT_EQ(paineis.size(), 3u);
    const auto resumo = [](TVornPainelTrabalho* p) {
        return p->findChild<QLabel*>(QStringLiteral("lblResumo"))->text();
    };
    EXPECT_TRUE(resumo(paineis[0]).startsWith(QStringLiteral("Trabalho 10: 1 etiqueta, ZPL II, ")))
        << resumo(paineis[0]).toStdString();
    EXPECT_TRUE(resumo(paineis[1]).startsWith(QStringLiteral("Trabalho 9: 8 etiquetas, PPLA, ")))
        << resumo(paineis[1]).toStdString();
    EXPECT_TRUE(resumo(paineis[2]).startsWith(QStringLiteral("Trabalho 8: 2 etiquetas, ZPL II, ")))
        << resumo(paineis[2]).toStdString();
    ASSERT_EQ(log.size(), 4u); // the port, then a line per job
    // The log line and the panel share one summary text, and the log adds the warning count after
    // it.
    EXPECT_EQ(log[3], resumo(paineis[0]).toStdString() + "; 1 aviso");
    EXPECT_TRUE(QDir(saida.filePath(QStringLiteral("trabalho-0010"))).exists(QStringLiteral("trabalho.prn")));

    // The first labels, the rest on request.
    TVornPainelTrabalho* ppla = paineis[1];
    // Only kPorVez labels are shown at first. Clicking btnMais shows all 8 and hides the button,
    // so this check needs kPorVez to be below 8.
    EXPECT_EQ(Filhos<QLabel>(ppla, QStringLiteral("imgEtiqueta")).size(), TVornPainelTrabalho::kPorVez);
    auto* mais = ppla->findChild<QPushButton*>(QStringLiteral("btnMais"));
    ASSERT_TRUE(mais->isVisible());
    QTest::mouseClick(mais, Qt::LeftButton);
    EXPECT_EQ(Filhos<QLabel>(ppla, QStringLiteral("imgEtiqueta")).size(), 8);
    EXPECT_FALSE(mais->isVisible());

    // The bytes, control bytes named.
    auto* bytes = ppla->findChild<QPlainTextEdit*>(QStringLiteral("txtBytes"));
    EXPECT_FALSE(bytes->isVisible());
    QTest::mouseClick(ppla->findChild<QPushButton*>(QStringLiteral("btnBytes")), Qt::LeftButton);
    EXPECT_TRUE(bytes->isVisible());
    EXPECT_TRUE(bytes->toPlainText().contains(QStringLiteral("[STX]L[CR]")))
        << bytes->toPlainText().left(200).toStdString();

    // What the renderer could not draw, named.
    const QString avisos = paineis[0]->findChild<QLabel*>(QStringLiteral("lblAvisos"))->text();
    EXPECT_TRUE(avisos.contains(QStringLiteral("Comandos não visualizados:</b> ^XY")))
        << avisos.toStdString();
    EXPECT_TRUE(avisos.contains(QStringLiteral("Etiqueta 1: não visualizado: ^XY"))) << avisos.toStdString();
}

// Warnings with label 0 keep their bare text. Equal texts are grouped by label in order of first
// appearance, and three or more consecutive labels collapse into a range: ^XY on 1, 2, 3 and 5
// gives "1 a 3, 5", while 3, 6, 7 stays listed one by one.
TEST(JanelaVirtual, AvisosRepetidosSaoAgrupadosPorEtiqueta) {
    const std::vector<TVornAviso> avisos = {
        {0, "bytes depois da última etiqueta"},
        {1, "não visualizado: ^XY"},
        {2, "não visualizado: ^XY"},
        {3, "não visualizado: ^XY"},
        {3, "fora da etiqueta: texto \"A\""},
        {5, "não visualizado: ^XY"},
        {6, "fora da etiqueta: texto \"A\""},
        {7, "fora da etiqueta: texto \"A\""},
    };
    EXPECT_EQ(AvisosAgrupados(avisos),
              (std::vector<std::string>{"bytes depois da última etiqueta",
                                        "Etiquetas 1 a 3, 5: não visualizado: ^XY",
                                        "Etiquetas 3, 6, 7: fora da etiqueta: texto \"A\""}));
}

TEST(JanelaVirtual, TamanhosComoAsPessoasLeem) {
    const std::pair<uint64_t, const char*> casos[] = {
        {1, "1 byte"}, {623, "623 bytes"}, {1023, "1.023 bytes"}, {11469, "11,2 KB"}, {26948403, "25,7 MB"}};
    for (const auto& [bytes, texto] : casos)
        EXPECT_EQ(TamanhoLegivel(bytes), texto);
}
