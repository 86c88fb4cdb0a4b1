// The program's "Imprimir" button printing into the virtual printer, over TCP and over its
// pseudo-terminal as a serial port: what a shop assistant's scanner reads from the labels it draws,
// the bytes it keeps, and each fault it plays ending the run in the transports' own error.

#include "tests/app/Caixas.h"
#include "tests/app/JanelaPrincipal.h"
#include "tests/engine/ShowBytes.h"
#include "tests/tools/impressora-virtual/ProcessoVirtual.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>

#include <ZXing/ReadBarcode.h>

#include <string>
#include <vector>

namespace {

TVornRegistroEtiqueta Linha(const char* Barras, const char* Descricao, double Preco, int Qt) {
    TVornRegistroEtiqueta r;
    r.BARRAS = QString::fromUtf8(Barras);
    r.DESCRICAO = QString::fromUtf8(Descricao);
    r.PRECO = Preco;
    r.QTIMPRESSAO = Qt;
    r.CODPROD = 1;
    return r;
}

// Three rows, four labels: the second row prints twice.
const TVornListaEtiquetas kTresLinhas = {Linha("7891234567895", "ARROZ TIPO 1 5KG", 25.9, 1),
                                         Linha("7896005800010", "FEIJAO CARIOCA 1KG", 8.49, 2),
                                         Linha("7891000315507", "ACHOCOLATADO 400G", 7.25, 1)};

// What a scanner reads from a label picture: every EAN-13 symbol's digits.
std::vector<std::string> Ler(const QString& APng) {
    const QImage origem(APng);
    if (origem.isNull()) return {"(não é uma imagem: " + APng.toStdString() + ")"};
    // A quiet zone around the label, as on the shelf.
    QImage img(origem.width() + 80, origem.height() + 80, QImage::Format_Grayscale8);
    img.fill(255);
    for (int y = 0; y < origem.height(); ++y)
        for (int x = 0; x < origem.width(); ++x)
            img.setPixel(x + 40, y + 40,
                         qGray(origem.pixel(x, y)) < 128 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    const ZXing::ImageView vista(img.constBits(), img.width(), img.height(), ZXing::ImageFormat::Lum,
                                 static_cast<int>(img.bytesPerLine()));
    ZXing::DecodeHints dicas;
    dicas.setFormats(ZXing::BarcodeFormat::EAN13);
    std::vector<std::string> r;
    for (const ZXing::Result& res : ZXing::ReadBarcodes(vista, dicas))
        r.push_back(res.text());
    return r;
}

class ImpressaoVirtual : public JanelaPrincipal {
protected:
    std::unique_ptr<TfrmPrincipalTeste> w;

    void SetUp() override {
        JanelaPrincipal::SetUp();
        w = Abrir();
    }
    void Preencher(const TVornListaEtiquetas& Lista) {
        w->ClientDataSet1().Clear();
        for (const TVornRegistroEtiqueta& r : Lista)
            w->ClientDataSet1().Append(r);
        w->SetLinhaAtual(0);
    }
    void Modelo(TVornETQModelo m) { Controle<QComboBox>(*w, "cbModelo")->setCurrentIndex(m); }
    void Porta(const QString& p) { Controle<QComboBox>(*w, "cbPorta")->setEditText(p); }
    std::vector<TCaixaVista> Imprimir() {
        return ComCaixas(
            [&] { QTest::mouseClick(Controle<QAbstractButton>(*w, "btnImprimir"), Qt::LeftButton); });
    }
    // The job the same run writes to a file port.
    std::string JobEmArquivo() {
        const QString arquivo = Pasta.filePath(QStringLiteral("referencia.prn"));
        Porta(QStringLiteral("FILE:") + arquivo);
        EXPECT_TRUE(Imprimir().empty());
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(sem arquivo)");
    }
};

} // namespace

TEST_F(ImpressaoVirtual, CadaEtiquetaChegaComOCodigoDeBarrasDaSuaLinhaPorTcpEPelaPortaSerial) {
    struct Caso {
        bool Serial;
        TVornETQModelo Modelo;
        const char* Linguagem;
    };
    const Caso casos[] = {{false, etqPpla, "PPLA"}, {false, etqZPLII, "ZPL II"}, {true, etqEpl2, "EPL2"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Linguagem + std::string(c.Serial ? " pela porta serial" : " por TCP"));
        QTemporaryDir saida;
        QStringList args = {QStringLiteral("--saida"), saida.path()};
        if (c.Serial) args << QStringLiteral("--serial");
        TProcessoVirtual impressora(args);
        ASSERT_FALSE(impressora.PortaTCP.isEmpty());

        Preencher(kTresLinhas);
        Modelo(c.Modelo);
        Porta(c.Serial ? impressora.PortaSerial : impressora.PortaTCP);
        const auto caixas = Imprimir();
        ASSERT_TRUE(caixas.empty()) << caixas[0].Texto.toStdString();

        const QString linha = impressora.LinhaQueComeca(QStringLiteral("Trabalho 1:"));
        EXPECT_TRUE(linha.startsWith(QStringLiteral("Trabalho 1: 4 etiquetas, %1, ").arg(c.Linguagem)))
            << linha.toStdString();
        const QDir trabalho(saida.filePath(QStringLiteral("trabalho-0001")));
        EXPECT_EQ(trabalho.entryList({QStringLiteral("*.png")}, QDir::Files),
                  QStringList({QStringLiteral("etiqueta-0001.png"), QStringLiteral("etiqueta-0002.png"),
                               QStringLiteral("etiqueta-0003.png"), QStringLiteral("etiqueta-0004.png")}));
        const std::vector<std::vector<std::string>> esperado = {
            {"7891234567895"}, {"7896005800010"}, {"7896005800010"}, {"7891000315507"}};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Ler(trabalho.filePath(QStringLiteral("etiqueta-000%1.png").arg(i + 1))), esperado[i])
                << "etiqueta " << i + 1;

        QFile recebido(trabalho.filePath(QStringLiteral("trabalho.prn")));
        ASSERT_TRUE(recebido.open(QIODevice::ReadOnly));
        EXPECT_BYTES_EQ(recebido.readAll().toStdString(), JobEmArquivo());
    }
}

TEST_F(ImpressaoVirtual, CadaFalhaTerminaAImpressaoNoErroDoTransporteEmTempoLimitado) {
    // A list long enough (about 50 KB) to outgrow every buffer between the program and the printer.
    const TVornListaEtiquetas longa = {Linha("7891234567895", "ARROZ TIPO 1 5KG", 25.9, 200)};
    struct Caso {
        QStringList Opcoes;
        const char* Erro;       // %1: the port text without its prefix
        const char* FimDaLinha; // how the virtual printer's line for the job ends; null: no job
    };
    const Caso casos[] = {
        // A printer that stops reading: its receive window stays shut, nothing more is acknowledged.
        {{QStringLiteral("--parar-de-ler-apos"), QStringLiteral("1000")},
         "Tempo esgotado enviando dados para %1 (a impressora recebeu ",
         "; leitura parada após 1.000 bytes"},
        {{QStringLiteral("--fechar-apos"), QStringLiteral("1000")},
         "Conexão encerrada por %1 durante o envio: Connection reset by peer (a impressora recebeu ",
         "; conexão encerrada após 1.000 bytes"},
        {{QStringLiteral("--recusar")}, "Não foi possível conectar a %1: Connection refused", nullptr},
        {{QStringLiteral("--serial"), QStringLiteral("--fechar-apos"), QStringLiteral("1000")},
         "Porta %1 desligada durante o envio (a impressora recebeu ",
         "; linha desligada após 1.000 bytes"},
        {{QStringLiteral("--serial"), QStringLiteral("--recusar")},
         "Porta %1 em uso por outro programa",
         nullptr},
    };
    Modelo(etqPpla);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.Opcoes.join(' ').toStdString());
        TProcessoVirtual impressora(c.Opcoes);
        const bool serial = c.Opcoes.contains(QStringLiteral("--serial"));
        const QString porta = serial ? impressora.PortaSerial : impressora.PortaTCP;
        ASSERT_FALSE(porta.isEmpty());
        Preencher(longa);
        Porta(porta);
        QElapsedTimer t;
        t.start();
        const auto caixas = Imprimir();
        EXPECT_LT(t.elapsed(), 15000);
        ASSERT_EQ(caixas.size(), 1u);
        const QString esperado = QString::fromUtf8(c.Erro).arg(serial ? porta : porta.mid(4));
        EXPECT_TRUE(caixas[0].Texto.startsWith(esperado)) << caixas[0].Texto.toStdString();
        EXPECT_EQ(caixas[0].Icone, QMessageBox::Critical);
        // The printer shows what it took, and what cut it short.
        if (c.FimDaLinha) {
            const QString linha = impressora.LinhaQueComeca(QStringLiteral("Trabalho 1:"));
            EXPECT_TRUE(linha.endsWith(QString::fromUtf8(c.FimDaLinha))) << linha.toStdString();
        }
    }
}

TEST_F(ImpressaoVirtual, UmaLinhaLentaRecebeOTrabalhoInteiroNoRitmoDoBaud) {
    // 38,400 baud take 3,840 bytes a second; the printer's 2 KB buffer takes the first bytes at once.
    TProcessoVirtual impressora({QStringLiteral("--baud"), QStringLiteral("38400"), QStringLiteral("--saida"),
                                 Pasta.filePath(QStringLiteral("lenta"))});
    Preencher({Linha("7891234567895", "ARROZ TIPO 1 5KG", 25.9, 40)});
    Modelo(etqPpla);
    Porta(impressora.PortaTCP);
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(Imprimir().empty());
    const qint64 levou = t.elapsed();
    EXPECT_FALSE(impressora.LinhaQueComeca(QStringLiteral("Trabalho 1: 40 etiquetas")).isNull());

    QFile recebido(Pasta.filePath(QStringLiteral("lenta/trabalho-0001/trabalho.prn")));
    ASSERT_TRUE(recebido.open(QIODevice::ReadOnly));
    const std::string job = recebido.readAll().toStdString();
    EXPECT_GE(levou, (static_cast<qint64>(job.size()) - 4096) * 1000 / 3840) << job.size() << " bytes";
    EXPECT_BYTES_EQ(job, JobEmArquivo());
}
