// The label size on the settings tab, the warning marks of the label list and the question before a
// run with invalid bar codes, in the main window against the private store.

#include "tests/app/Caixas.h"
#include "tests/app/JanelaPrincipal.h"
#include "tests/app/JobsGondola.h"
#include "tests/engine/ShowBytes.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

using namespace JobsGondola;

namespace {

// Fixture over the main window whose print job is read back from the file Arquivo; the helpers
// read the label list model cell by cell and press the print button.
class AvisosJanela : public JanelaImprimindoEmArquivo {
protected:
    QVariant Dado(int Linha, int Coluna, int Papel) {
        return w->ClientDataSet1().data(w->ClientDataSet1().index(Linha, Coluna), Papel);
    }
    QString Dica(int Linha) {
        return Dado(Linha, TVornListaModelo::colDescricao, Qt::ToolTipRole).toString();
    }
    bool Marcada(int Linha) {
        // A row counts as marked when its code column has a decoration icon; the warning text
        // itself sits in the description column's tooltip.
        return !Dado(Linha, TVornListaModelo::colCodProd, Qt::DecorationRole).value<QIcon>().isNull();
    }
    bool BarrasEmVermelho(int Linha) {
        return Dado(Linha, TVornListaModelo::colBarras, Qt::ForegroundRole).value<QBrush>().color() ==
               Qt::red;
    }
    // Each message box the run opens takes the next of Respostas, then its default button, and
    // every box seen is returned.
    std::vector<TCaixaVista> Imprimir(std::vector<QMessageBox::StandardButton> Respostas = {}) {
        return ComCaixas(
            [&] { QTest::mouseClick(Controle<QAbstractButton>(*w, "btnImprimir"), Qt::LeftButton); },
            Respostas);
    }
    std::string Recebido() const {
        QFile f(Arquivo);
        // A file that cannot be opened reads as "(no file)", so a run that never started can be
        // compared as text.
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(no file)");
    }
};

} // namespace

TEST_F(AvisosJanela, TheLabelSizeIsStoredReadBackAndNeverSentToThePrinter) {
    auto* Largura = Controle<QDoubleSpinBox>(*w, "eLarguraEtiqueta");
    auto* Altura = Controle<QDoubleSpinBox>(*w, "eAlturaEtiqueta");
    EXPECT_EQ(Largura->value(), 100.0);
    EXPECT_EQ(Altura->value(), 35.0);

    Largura->setValue(101.6);
    Altura->setValue(25);
    Controle<QComboBox>(*w, "cbModelo")->setCurrentIndex(etqPpla);
    Preencher(kLista);
    EXPECT_TRUE(Imprimir().empty());
    // The job equals JobPpla() even though width and height were changed, so the size stays out of
    // the printer data.
    EXPECT_BYTES_EQ(Recebido(), JobPpla());

    QTest::mouseClick(Controle<QPushButton>(*w, "btnSalvar"), Qt::LeftButton);
    QSettings Ini(Arquivos.Configuracao, QSettings::IniFormat);
    EXPECT_EQ(Ini.value("Alinhamento/LarguraEtiqueta").toDouble(), 101.6);
    EXPECT_EQ(Ini.value("Alinhamento/AlturaEtiqueta").toDouble(), 25.0);
    // Reopening the window reads the saved values back from the settings file.
    w = Abrir();
    EXPECT_EQ(Controle<QDoubleSpinBox>(*w, "eLarguraEtiqueta")->value(), 101.6);
    EXPECT_EQ(Controle<QDoubleSpinBox>(*w, "eAlturaEtiqueta")->value(), 25.0);

    // A value written by hand: a decimal comma is read, anything that is no size gives the default.
    const std::pair<const char*, double> Casos[] = {{"80,5", 80.5}, {"abc", 100}, {"0", 100}, {"1000", 100}};
    for (const auto& [Texto, Valor] : Casos) {
        SCOPED_TRACE(Texto);
        QFile f(Arquivos.Configuracao);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file is truncated, so the connection port is written again next to the width; the
        // height is left out and must come back as 35.
        f.write(QByteArray("[Conexao]\nPorta=") + QByteArray::number(LojaTeste::Porta()) +
                "\n[Alinhamento]\nLarguraEtiqueta=" + Texto + "\n");
        f.close();
        w = Abrir();
        EXPECT_EQ(Controle<QDoubleSpinBox>(*w, "eLarguraEtiqueta")->value(), Valor);
        EXPECT_EQ(Controle<QDoubleSpinBox>(*w, "eAlturaEtiqueta")->value(), 35.0);
    }
}

TEST_F(AvisosJanela, RowsAreMarkedWithTheirLabelsWarningsAsTheSettingsGiveThem) {
    Controle<QComboBox>(*w, "cbModelo")->setCurrentIndex(etqZPLII);
    Preencher({Linha("7891234567895", "ARROZ TIPO 1 5KG", 999.99, 1, 10),
               Linha("7896000000012", "FEIJAO PRETO 1KG", 9.99, 2, 20),
               Linha("", "BANANA PRATA KG", 4.99, 1, 30)});
    EXPECT_FALSE(Marcada(0));
    EXPECT_EQ(Dica(0), "");
    EXPECT_FALSE(BarrasEmVermelho(0));
    EXPECT_TRUE(Marcada(1));
    // 7 + 8×3 + 9 + 6×3 + 1×3 = 61, so the check digit is 9, not the final 2; row 0 sums to 135
    // and its final 5 fits.
    EXPECT_EQ(Dica(1), "Código de barras 7896000000012 inválido: dígito verificador deveria ser 9");
    EXPECT_TRUE(BarrasEmVermelho(1));
    EXPECT_TRUE(Marcada(2));
    EXPECT_EQ(Dica(2), "Código de barras vazio");

    // A label narrower than the layout: the marks follow the setting at once.
    Controle<QDoubleSpinBox>(*w, "eLarguraEtiqueta")->setValue(92);
    EXPECT_TRUE(Marcada(0));
    EXPECT_EQ(Dica(0), "A faixa ultrapassa a etiqueta\nA caixa do preço ultrapassa a etiqueta");
    EXPECT_FALSE(BarrasEmVermelho(0));
    // Layout warnings come before the bar code warning, one per line.
    EXPECT_EQ(Dica(2), "A faixa ultrapassa a etiqueta\nA caixa do preço ultrapassa a etiqueta\n"
                       "Código de barras vazio");
    // Without a band (PPLA) and with the margin gone, the same label fits.
    Controle<QComboBox>(*w, "cbModelo")->setCurrentIndex(etqPpla);
    Controle<QLineEdit>(*w, "eMargemEsquerda")->setText("0");
    EXPECT_FALSE(Marcada(0));
}

TEST_F(AvisosJanela, InvalidBarCodesAskBeforeTheRunAndNoIsTheDefault) {
    Controle<QComboBox>(*w, "cbModelo")->setCurrentIndex(etqZPLII);
    const TVornListaEtiquetas Lista = {Linha("7896000000012", "FEIJAO PRETO 1KG", 9.99, 1500, 20),
                                       Linha("7891234567895", "ARROZ TIPO 1 5KG", 9.99, 1, 10),
                                       Linha("", "BANANA PRATA KG", 4.99, 2, 30)};
    Preencher(Lista);
    // No answers are given, so the default button closes the box; with no file written and the
    // component inactive, the default declines the run.
    auto Vistas = Imprimir();
    ASSERT_EQ(Vistas.size(), 1u);
    // The count is of labels, row 0's 1500 written as "1.500", not of rows; the labels of the row
    // with an empty code are not counted.
    EXPECT_EQ(Vistas[0].Texto, "1.500 etiquetas com código de barras inválido. Imprimir assim mesmo?");
    EXPECT_EQ(Vistas[0].Icone, QMessageBox::Question);
    EXPECT_EQ(Recebido(), "(no file)");
    EXPECT_FALSE(w->VornETQ().Ativo());

    Vistas = Imprimir({QMessageBox::Yes});
    ASSERT_EQ(Vistas.size(), 1u);
    // 1500 + 1 + 2 = 1503 labels once the run is accepted.
    EXPECT_EQ(w->Etiquetas().size(), 1503u);
    EXPECT_NE(Recebido().find("^FD7896000000012^FS"), std::string::npos);
    // The store's code is printed and kept as it is.
    EXPECT_EQ(w->ClientDataSet1()[0].BARRAS, "7896000000012");

    Preencher({Lista[0]});
    // One label gives the singular wording.
    w->ClientDataSet1().SetQtImpressao(0, 1);
    Vistas = Imprimir();
    ASSERT_EQ(Vistas.size(), 1u);
    EXPECT_EQ(Vistas[0].Texto, "1 etiqueta com código de barras inválido. Imprimir assim mesmo?");

    // Valid and empty codes print without a question.
    Preencher({Lista[1], Lista[2]});
    EXPECT_TRUE(Imprimir().empty());
    // 1 + 2 labels, printed without any question.
    EXPECT_EQ(w->Etiquetas().size(), 3u);
}
