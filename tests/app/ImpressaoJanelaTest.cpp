// The "       Imprimir" button of the main window against the private store: the settings tab as the
// operator leaves it, a file port, and the job the printer receives.

#include "tests/app/Caixas.h"
#include "tests/app/JanelaPrincipal.h"
#include "tests/app/JobsGondola.h"
#include "tests/engine/ShowBytes.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>

#include <functional>

using namespace JobsGondola;

namespace {

class ImpressaoJanela : public JanelaImprimindoEmArquivo {
protected:
    // The combo index is set to the enum value, so the combo's order stands for the model
    // enumeration.
    void Modelo(TVornETQModelo m) { Controle<QComboBox>(*w, "cbModelo")->setCurrentIndex(m); }
    // Clicks the button and returns every message box ComCaixas saw during the click; an empty
    // result means no box at all.
    std::vector<TCaixaVista> Imprimir() {
        return ComCaixas(
            [&] { QTest::mouseClick(Controle<QAbstractButton>(*w, "btnImprimir"), Qt::LeftButton); });
    }
    std::string Recebido() const {
        QFile f(Arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(no file)");
    }
};

} // namespace

TEST_F(ImpressaoJanela, TheButtonPrintsEveryLabelOfTheListInOneJob) {
    Preencher(kLista);
    Modelo(etqPpla);
    // No box: the run went through without a message.
    EXPECT_TRUE(Imprimir().empty());

    EXPECT_BYTES_EQ(Recebido(), JobPpla());
    EXPECT_FALSE(w->VornETQ().Ativo());
    EXPECT_EQ(w->VornETQ().ListaCmd().Count(), 0);
    ASSERT_EQ(w->Etiquetas().size(), 4u);
    EXPECT_EQ(w->Etiquetas()[0].CODPROD, 10);
    EXPECT_EQ(w->Etiquetas()[3].CODPROD, 20);
    // The list is unchanged; its current row is the last.
    EXPECT_EQ(w->ClientDataSet1().Count(), 2);
    EXPECT_EQ(w->ClientDataSet1()[0].QTIMPRESSAO, 3);
    EXPECT_EQ(w->LinhaAtual(), 1);
}

// Text that is no whole number, such as "abc", "" or "12x", gives advance 0 and so f220; "600"
// gives 220 + 600 = f820.
TEST_F(ImpressaoJanela, AnAdvanceThatIsNoNumberCountsAsZero) {
    // An empty list: one blank label, whose end carries the advance (PPLA sends 220 + the advance).
    struct TCaso {
        const char* Avanco;
        const char* Fim;
    } Casos[] = {{"abc", "f220"}, {"", "f220"}, {"12x", "f220"}, {"600", "f820"}};
    Preencher({});
    Modelo(etqPpla);
    for (const TCaso& c : Casos) {
        SCOPED_TRACE(c.Avanco);
        Controle<QLineEdit>(*w, "eAvanco")->setText(QString::fromLatin1(c.Avanco));
        EXPECT_TRUE(Imprimir().empty());
        // After several runs the file holds exactly one job, so each run replaces the port file
        // rather than appending to it.
        EXPECT_BYTES_EQ(Recebido(), kAberturaPpla + Linhas({"Q0001", "E", STX + c.Fim, STX + "Q"}, "\r"));
        EXPECT_TRUE(w->Etiquetas().empty());
    }
}

TEST_F(ImpressaoJanela, NoModelFailsWithTheComponentsMessageAndTheWindowPrintsAfterwards) {
    Preencher(kLista);
    Modelo(etqNenhum);
    // The component's own exception text reaches the operator in one critical box.
    const auto Vistas = Imprimir();
    ASSERT_EQ(Vistas.size(), 1u);
    EXPECT_EQ(Vistas[0].Texto,
              QStringLiteral("Metodo: ComandoImprimirTexto não implementada em: Não Definida"));
    EXPECT_EQ(Vistas[0].Icone, QMessageBox::Critical);
    EXPECT_TRUE(w->VornETQ().Ativo()); // until the next run deactivates it
    EXPECT_EQ(Recebido(), "");
    EXPECT_EQ(w->Etiquetas().size(), 4u);
    // A failed run shows its message but leaves the application running.
    EXPECT_FALSE(App()->Terminado());

    Modelo(etqPpla);
    // The second run needs nothing reset by hand: the model change alone is enough.
    EXPECT_TRUE(Imprimir().empty());
    EXPECT_BYTES_EQ(Recebido(), JobPpla());
    EXPECT_FALSE(w->VornETQ().Ativo());
}

// Each case leaves the window without a usable port; the run must stop before activating the
// component or composing labels.
TEST_F(ImpressaoJanela, WithoutAPortTheButtonSaysSoAndPrintsNothing) {
    struct TCaso {
        const char* Nome;
        std::function<void()> Preparar;
    };
    const TCaso Casos[] = {
        {"an empty port list",
         [&] {
             Controle<QComboBox>(*w, "cbPorta")->clear();
             // With the list empty, the edit text is cleared too, so no text is left over from
             // before.
             Controle<QComboBox>(*w, "cbPorta")->setEditText(QString());
         }},
        {"a port text of blanks", [&] { Controle<QComboBox>(*w, "cbPorta")->setEditText("   "); }},
        {"a stored position the port list no longer has",
         [&] {
             // Writes a port position of 99, past the end of the port list, then reopens the
             // window so it reads that value as it starts.
             QSettings(Arquivos.Configuracao, QSettings::IniFormat).setValue("Alinhamento/Porta", 99);
             w = Abrir();
         }},
    };
    for (const TCaso& c : Casos) {
        SCOPED_TRACE(c.Nome);
        c.Preparar();
        Preencher(kLista);
        Modelo(etqPpla);
        const auto Vistas = Imprimir();
        ASSERT_EQ(Vistas.size(), 1u);
        EXPECT_EQ(Vistas[0].Texto.toStdString(), "Porta não definida");
        EXPECT_EQ(Vistas[0].Icone, QMessageBox::Critical);
        // The check happens before activation, so there is no component state to undo and no file
        // is created.
        EXPECT_FALSE(w->VornETQ().Ativo());
        EXPECT_EQ(w->VornETQ().ListaCmd().Count(), 0);
        EXPECT_TRUE(w->Etiquetas().empty()) << "nothing composed";
        EXPECT_EQ(Recebido(), "(no file)");
    }
}

// The value follows --porta either as the next argument or after "=", the last occurrence wins,
// --porta with no value gives "", other options are ignored, and the first argument is skipped as
// the program name.
TEST(LinhaDeComando, APortGivenOnTheCommandLine) {
    const std::pair<QStringList, QString> Linhas[] = {
        {{"etiquetas", "--porta", "FILE:/tmp/a.prn"}, "FILE:/tmp/a.prn"},
        {{"etiquetas", "--porta=TCP:10.0.0.5"}, "TCP:10.0.0.5"},
        {{"etiquetas", "--porta", "A", "--porta", "B"}, "B"},
        {{"etiquetas", "--porta"}, ""},
        {{"etiquetas", "-platform", "offscreen"}, ""},
        {{"--porta=X"}, ""}, // the program's own name is no option
    };
    for (const auto& [Argumentos, Porta] : Linhas)
        EXPECT_EQ(PortaDaLinhaDeComando(Argumentos).toStdString(), Porta.toStdString())
            << Argumentos.join(' ').toStdString();
}
