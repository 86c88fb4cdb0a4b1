// The preview window of the main window against the private store: opened on the current list with
// "Visualizar", paged, zoomed, and printing the same job as "Imprimir".

#include "app/uVisualizacao.h"
#include "tests/app/Caixas.h"
#include "tests/app/JanelaPrincipal.h"
#include "tests/app/JobsGondola.h"
#include "tests/engine/ShowBytes.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

using namespace JobsGondola;

namespace {

class Visualizacao : public JanelaImprimindoEmArquivo {
protected:
    void SetUp() override {
        JanelaImprimindoEmArquivo::SetUp();
        Controle<QComboBox>(*w, "cbModelo")->setCurrentIndex(etqZPLII);
        // Two labels of the first row, one of each other: the last one's bar code has a wrong digit.
        for (const TVornRegistroEtiqueta& r : {Linha("7891234567895", "ARROZ TIPO 1 5KG", 12.9, 2, 10),
                                               Linha("036000291452", "MOLHO INGLES 150ML", 1234.56, 1, 20),
                                               Linha("7896000000012", "FEIJAO PRETO 1KG", 8.49, 1, 30)})
            w->ClientDataSet1().Append(r);
    }

    TfrmVisualizacao* AbrirVisualizacao() {
        // A preview closed before is deleted once the event loop gets to it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::mouseClick(Controle<QToolButton>(*w, "btnVisualizar"), Qt::LeftButton);
        auto* v = w->findChild<TfrmVisualizacao*>();
        EXPECT_NE(v, nullptr);
        if (v) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(v));
        }
        return v;
    }
    std::string Recebido() const {
        QFile f(Arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(no file)");
    }
    static QString Pagina(TfrmVisualizacao& v) { return Controle<QLabel>(v, "lblEtiqueta")->text(); }
    static QStringList Avisos(TfrmVisualizacao& v) {
        QStringList r;
        auto* l = Controle<QListWidget>(v, "lstAvisos");
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text();
        return r;
    }
    static void Clicar(TfrmVisualizacao& v, const char* Botao) {
        QTest::mouseClick(Controle<QAbstractButton>(v, Botao), Qt::LeftButton);
    }
};

} // namespace

TEST_F(Visualizacao, OpensOnTheListAndPagesThroughItsLabelsWithTheirWarnings) {
    TfrmVisualizacao* v = AbrirVisualizacao();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->windowTitle(), "Visualizar Etiquetas");
    EXPECT_EQ(Pagina(*v), "Etiqueta 1 de 4");
    EXPECT_EQ(Avisos(*v), QStringList{"Sem avisos"});
    EXPECT_FALSE(Controle<QAbstractButton>(*v, "btnAnterior")->isEnabled());
    EXPECT_FALSE(Controle<QAbstractButton>(*v, "btnPrimeira")->isEnabled());

    Clicar(*v, "btnProxima");
    EXPECT_EQ(Pagina(*v), "Etiqueta 2 de 4");
    Clicar(*v, "btnProxima");
    EXPECT_EQ(Pagina(*v), "Etiqueta 3 de 4");
    EXPECT_EQ(Avisos(*v), QStringList{"Sem avisos"});
    Clicar(*v, "btnUltima");
    EXPECT_EQ(Pagina(*v), "Etiqueta 4 de 4");
    // The row's warning, then the renderer's finding about the same field.
    const QStringList Ultima = Avisos(*v);
    ASSERT_EQ(Ultima.size(), 2);
    EXPECT_EQ(Ultima[0], "Código de barras 7896000000012 inválido: dígito verificador deveria ser 9");
    EXPECT_TRUE(Ultima[1].startsWith("código de barras EAN-13")) << Ultima[1].toStdString();
    EXPECT_FALSE(Controle<QAbstractButton>(*v, "btnProxima")->isEnabled());
    EXPECT_FALSE(Controle<QAbstractButton>(*v, "btnUltima")->isEnabled());
    Clicar(*v, "btnAnterior");
    EXPECT_EQ(Pagina(*v), "Etiqueta 3 de 4");
    Clicar(*v, "btnPrimeira");
    EXPECT_EQ(Pagina(*v), "Etiqueta 1 de 4");

    // A label narrower than the layout: the row's warnings and the renderer's own findings.
    Clicar(*v, "btnFechar");
    Controle<QDoubleSpinBox>(*w, "eLarguraEtiqueta")->setValue(80);
    v = AbrirVisualizacao();
    ASSERT_NE(v, nullptr);
    const QStringList a = Avisos(*v);
    ASSERT_GE(a.size(), 4);
    EXPECT_EQ(a.mid(0, 3),
              QStringList({"A faixa ultrapassa a etiqueta", "A caixa do preço ultrapassa a etiqueta",
                           "O preço ultrapassa a etiqueta"}));
    EXPECT_TRUE(a[3].startsWith("fora da etiqueta: ")) << a[3].toStdString();
    Clicar(*v, "btnFechar");
}

TEST_F(Visualizacao, ALongRunCountsInThousandsAndKeepsEachLabelWithItsRow) {
    w->ClientDataSet1().SetQtImpressao(0, 9998); // 10,000 labels, the last two of the other rows
    TfrmVisualizacao* v = AbrirVisualizacao();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(Pagina(*v), "Etiqueta 1 de 10.000");
    Clicar(*v, "btnUltima");
    EXPECT_EQ(Pagina(*v), "Etiqueta 10.000 de 10.000");
    EXPECT_EQ(Avisos(*v).value(0),
              "Código de barras 7896000000012 inválido: dígito verificador deveria ser 9");
    Clicar(*v, "btnAnterior");
    EXPECT_EQ(Pagina(*v), "Etiqueta 9.999 de 10.000");
    EXPECT_EQ(Avisos(*v), QStringList{"Sem avisos"});
    Clicar(*v, "btnFechar");
}

TEST_F(Visualizacao, ZoomFitsShowsEachDotOnceOrTwice) {
    TfrmVisualizacao* v = AbrirVisualizacao();
    ASSERT_NE(v, nullptr);
    auto* Figura = Controle<QLabel>(*v, "imgEtiqueta");
    // 100 x 35 mm at 203 dpi (7.99 dots a millimetre), in its outline 12 dots away.
    const QSize Etiqueta = v->Imagem().size();
    EXPECT_EQ(Etiqueta, QSize(799 + 24, 280 + 24));

    v->SetZoom(TfrmVisualizacao::zmNormal);
    EXPECT_EQ(Figura->pixmap().size(), Etiqueta);
    Controle<QComboBox>(*v, "cbZoom")->setCurrentIndex(TfrmVisualizacao::zmDobro);
    EXPECT_EQ(Figura->pixmap().size(), Etiqueta * 2);
    Clicar(*v, "btnProxima"); // the zoom stays from page to page
    EXPECT_EQ(Figura->pixmap().size(), Etiqueta * 2);

    v->resize(500, 400);
    v->SetZoom(TfrmVisualizacao::zmAjustar);
    const QSize Area = Controle<QScrollArea>(*v, "scrEtiqueta")->viewport()->size();
    const QSize Ajustada = Figura->pixmap().size();
    EXPECT_LE(Ajustada.width(), Area.width());
    EXPECT_LE(Ajustada.height(), Area.height());
    EXPECT_NEAR(double(Ajustada.width()) / Ajustada.height(), double(Etiqueta.width()) / Etiqueta.height(),
                0.02);
    v->resize(1400, 700);
    EXPECT_GT(Figura->pixmap().width(), Ajustada.width());
    Clicar(*v, "btnFechar");
}

TEST_F(Visualizacao, DrawsAndPrintsTheSameBytesAsImprimir) {
    // The main button's job, after its question about the wrong check digit.
    ASSERT_EQ(ComCaixas([&] { QTest::mouseClick(Controle<QToolButton>(*w, "btnImprimir"), Qt::LeftButton); },
                        {QMessageBox::Yes})
                  .size(),
              1u);
    const std::string DoImprimir = Recebido();
    ASSERT_NE(DoImprimir.find("^XZ"), std::string::npos);
    QFile::remove(Arquivo);

    TfrmVisualizacao* v = AbrirVisualizacao();
    ASSERT_NE(v, nullptr);
    EXPECT_BYTES_EQ(v->Job(), DoImprimir);
    // The window's own component was not touched: it still reports the run's port.
    EXPECT_EQ(w->VornETQ().Porta(), ("FILE:" + Arquivo).toStdString());

    const auto Vistas = ComCaixas([&] { Clicar(*v, "btnImprimir"); }, {QMessageBox::Yes});
    ASSERT_EQ(Vistas.size(), 1u);
    EXPECT_EQ(Vistas[0].Texto, "1 etiqueta com código de barras inválido. Imprimir assim mesmo?");
    EXPECT_BYTES_EQ(Recebido(), DoImprimir);
    Clicar(*v, "btnFechar");
}
