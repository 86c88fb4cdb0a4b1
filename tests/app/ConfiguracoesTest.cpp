// The main window's settings tab: its lists, the settings file, and the activation of the label
// printer component with the tab's values.

#include "tests/app/Caixas.h"
#include "tests/app/JanelaPrincipal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <stdexcept>

namespace {

// Fixture over the main window's settings tab; its helpers read the tab's controls and write or
// read the Alinhamento group of the settings file directly.
class Configuracoes : public JanelaPrincipal {
public:
    // What the tab shows of the stored settings.
    struct TTela {
        QString Porta;
        // -1 when no list entry is selected, as for a port typed by hand.
        int IndicePorta;
        // Index in cbModelo, not a model value.
        int Modelo;
        QString Temperatura, Avanco;
    };

protected:
    // Entry texts in list order, compared as a whole so that both contents and order are checked.
    static QStringList Itens(QWidget& w, const char* Lista) {
        QStringList r;
        auto* c = Controle<QComboBox>(w, Lista);
        for (int i = 0; i < c->count(); ++i)
            r << c->itemText(i);
        return r;
    }
    static TTela Tela(QWidget& w) {
        auto* Porta = Controle<QComboBox>(w, "cbPorta");
        return {Porta->currentText(), Porta->currentIndex(),
                Controle<QComboBox>(w, "cbModelo")->currentIndex(),
                Controle<QLineEdit>(w, "eTemperatura")->text(), Controle<QLineEdit>(w, "eAvanco")->text()};
    }
    // The ports this machine offers: its serial ports and USB printers, then the private spooler's
    // printers.
    static QStringList PortasEsperadas() {
        TVornStringList Seriais;
        TVornDevice d;
        d.AcharPortasSeriais(Seriais, 64);
        d.AcharPortasUSB(Seriais);
        QStringList r;
        for (const std::string& p : Seriais)
            r << QString::fromStdString(p);
        // Order matters: the list is compared entry by entry, so serial and USB ports come first
        // and the three spooler printers follow in this order.
        return r << "RAW:Balcao"
                 << "RAW:Etiquetadora"
                 << "RAW:Fila_Remota";
    }
    void Gravar(const QString& Chave, const QVariant& Valor) {
        QSettings s(Arquivos.Configuracao, QSettings::IniFormat);
        // Each call opens its own QSettings, which writes the file when it goes out of scope at
        // the end of the helper.
        s.setValue("Alinhamento/" + Chave, Valor);
    }
    QVariant Gravado(const QString& Chave) {
        QSettings s(Arquivos.Configuracao, QSettings::IniFormat);
        return s.value("Alinhamento/" + Chave);
    }
};

// EXPECT_EQ on TTela needs this equality, and PrintTo lets Google Test show both screens when they
// differ.
bool operator==(const Configuracoes::TTela& a, const Configuracoes::TTela& b) {
    return a.Porta == b.Porta && a.IndicePorta == b.IndicePorta && a.Modelo == b.Modelo &&
           a.Temperatura == b.Temperatura && a.Avanco == b.Avanco;
}
void PrintTo(const Configuracoes::TTela& t, std::ostream* os) {
    *os << "{" << t.Porta.toStdString() << ", " << t.IndicePorta << ", " << t.Modelo << ", "
        << t.Temperatura.toStdString() << ", " << t.Avanco.toStdString() << "}";
}

} // namespace

TEST_F(Configuracoes, TheFirstStartFillsTheListsFromTheEnumerationsAndTheDevice) {
    auto w = Abrir();
    EXPECT_EQ(Controle<QTabWidget>(*w, "PageControl1")->currentWidget()->objectName(), "tsImpressao");
    const QStringList Portas = PortasEsperadas();
    EXPECT_EQ(Itens(*w, "cbPorta"), Portas);
    // First start: first port selected, model index 1, temperature 10 and advance 600.
    EXPECT_EQ(Tela(*w), (TTela{Portas[0], 0, 1, "10", "600"}));
    EXPECT_EQ(Itens(*w, "cbModelo"),
              QStringList({"etqNenhum", "etqPpla", "etqPplb", "etqZPLII", "etqEpl2", "etqEscLabel"}));
    EXPECT_EQ(Itens(*w, "cbDPI"), QStringList({"dpi203", "dpi300", "dpi600"}));
    EXPECT_EQ(Itens(*w, "cbBackFeed"), QStringList({"bfNone", "bfOn", "bfOff"}));
    EXPECT_EQ(Itens(*w, "cbOrigem"), QStringList({"ogNone", "ogTop", "ogBottom"}));
    EXPECT_EQ(Itens(*w, "cbxPagCodigo"),
              QStringList({"pceNone", "pce437", "pce850", "pce852", "pce860", "pce1250", "pce1252"}));
    struct Selecao {
        const char* Lista;
        int Indice;
    };
    // -1 means no entry selected: back feed and origin start empty, while DPI and code page start
    // at indices 0 and 2.
    for (const Selecao& s : {Selecao{"cbDPI", 0}, {"cbBackFeed", -1}, {"cbOrigem", -1}, {"cbxPagCodigo", 2}})
        EXPECT_EQ(Controle<QComboBox>(*w, s.Lista)->currentIndex(), s.Indice) << s.Lista;
    EXPECT_EQ(Controle<QLineEdit>(*w, "eMargemEsquerda")->text(), "5");
    EXPECT_EQ(Controle<QLineEdit>(*w, "eVelocidade")->text(), "-1");
    EXPECT_TRUE(Controle<QCheckBox>(*w, "ckMemoria")->isChecked());
}

TEST_F(Configuracoes, WithoutAConnectionFileTheTabKeepsItsInitialEntriesAndReadsNoSettings) {
    Gravar("Temperatura", 55);
    Gravar("Avanco", "300");
    // Built with make_unique rather than Abrir; per the test's name there is no connection file,
    // and the 55 and 300 stored above do not appear in the tab.
    auto w = std::make_unique<TfrmPrincipalTeste>(Arquivos);
    EXPECT_EQ(Itens(*w, "cbPorta"), QStringList({"LPT1", "LPT2", "COM1", "COM2", "COM3", "RAW:ZEBRA",
                                                 "RAW:ARGOX", "Digite a porta"}));
    // No port selected, model index 3, temperature 10 and an empty advance.
    EXPECT_EQ(Tela(*w), (TTela{"", -1, 3, "10", ""}));
    EXPECT_EQ(Itens(*w, "cbModelo"),
              QStringList({"etqNenhuma", "etqPpla", "etqPPlb", "etqZPLII", "etqEpl2"}));
    // Back feed starts at index 0, and the origin and code page lists are empty, unlike the first
    // start.
    EXPECT_EQ(Controle<QComboBox>(*w, "cbBackFeed")->currentIndex(), 0);
    EXPECT_EQ(Controle<QComboBox>(*w, "cbOrigem")->count(), 0);
    EXPECT_EQ(Controle<QComboBox>(*w, "cbxPagCodigo")->count(), 0);
}

TEST_F(Configuracoes, TheSettingsFileKeepsTemperatureModelPortIndexAndAdvance) {
    const QStringList Portas = PortasEsperadas();
    ASSERT_GE(Portas.size(), 3);
    struct Caso {
        const char* Nome;
        QString Temperatura;
        int Modelo;
        QString Porta; // an entry of the list, or typed by hand
        QString Avanco;
        // stored, then what the next start shows
        int TemperaturaGravada, PortaGravada;
        TTela Depois;
    };
    // A hand-typed port stores index -1 and a restart shows no port; letters in the temperature
    // store 10; the advance is kept as text, "12,5" included.
    const Caso Casos[] = {
        {"entries", "14", 3, Portas[2], "12,5", 14, 2, {Portas[2], 2, 3, "14", "12,5"}},
        {"typed port", "8", 5, "TCP:127.0.0.1:9100", "0", 8, -1, {"", -1, 5, "8", "0"}},
        {"letters in temperature", "quente", 0, Portas[1], "", 10, 1, {Portas[1], 1, 0, "10", ""}},
    };
    for (const Caso& c : Casos) {
        SCOPED_TRACE(c.Nome);
        {
            auto w = Abrir();
            Controle<QLineEdit>(*w, "eTemperatura")->setText(c.Temperatura);
            Controle<QComboBox>(*w, "cbModelo")->setCurrentIndex(c.Modelo);
            auto* Porta = Controle<QComboBox>(*w, "cbPorta");
            // findText picks the entry when the port is in the list; otherwise the text is typed
            // into the combo's edit field.
            if (const int i = Porta->findText(c.Porta); i >= 0)
                Porta->setCurrentIndex(i);
            else
                Porta->setEditText(c.Porta);
            Controle<QLineEdit>(*w, "eAvanco")->setText(c.Avanco);
            // Saving raises no message box, checked by ComCaixas returning none.
            EXPECT_TRUE(ComCaixas([&] { Controle<QPushButton>(*w, "btnSalvar")->click(); }).empty());
            EXPECT_EQ(Controle<QComboBox>(*w, "cbPorta")->currentText(), c.Porta)
                << "the tab keeps its values";
        }
        // The first window has been destroyed at the closing brace; the file is read through a
        // fresh QSettings.
        EXPECT_EQ(Gravado("Temperatura").toInt(), c.TemperaturaGravada);
        EXPECT_EQ(Gravado("Porta").toInt(), c.PortaGravada);
        EXPECT_EQ(Gravado("Modelo").toInt(), c.Modelo);
        auto w = Abrir();
        EXPECT_EQ(Tela(*w), c.Depois);
    }
    // The connection settings in the same file are left alone.
    QSettings s(Arquivos.Configuracao, QSettings::IniFormat);
    // Its port still equals LojaTeste::Porta() after three saves.
    EXPECT_EQ(s.value("Conexao/Porta").toInt(), LojaTeste::Porta());
}

TEST_F(Configuracoes, StoredValuesThatDoNotFitGiveTheDefaults) {
    Gravar("Temperatura", "abc");
    Gravar("Modelo", "x");
    Gravar("Porta", 999);
    auto w = Abrir();
    // Port index 999 selects nothing (-1, empty text), unlike a first start, which selects the
    // first port; an unreadable temperature and model give 10 and index 1, and the advance is 600.
    EXPECT_EQ(Tela(*w), (TTela{"", -1, 1, "10", "600"}));
}

TEST_F(Configuracoes, AFileThatCannotBeWrittenIsReported) {
    auto w = Abrir();
    // A folder where the file should be: no one can write it, not even root.
    ASSERT_TRUE(QFile::remove(Arquivos.Configuracao));
    ASSERT_TRUE(QDir().mkdir(Arquivos.Configuracao));
    Controle<QLineEdit>(*w, "eTemperatura")->setText("33");
    // A real click: its error goes to the default error report.
    auto Vistas =
        ComCaixas([&] { QTest::mouseClick(Controle<QPushButton>(*w, "btnSalvar"), Qt::LeftButton); });
    ASSERT_EQ(Vistas.size(), 1u);
    // One critical box naming the file, and the typed 33 stays in the field.
    EXPECT_EQ(Vistas[0].Icone, QMessageBox::Critical);
    EXPECT_EQ(Vistas[0].Texto, "Não foi possível gravar o arquivo " + Arquivos.Configuracao);
    EXPECT_EQ(Controle<QLineEdit>(*w, "eTemperatura")->text(), "33");
}

TEST_F(Configuracoes, ActivationHandsEveryFieldToTheComponent) {
    auto w = Abrir();
    const QString Saida = Pasta.filePath("saida.prn");
    struct Caso {
        // Text typed into each field, then the integer the component must receive.
        QString Temperatura, Velocidade, Margem;
        int32_t ETemperatura, EVelocidade, EMargem;
    };
    // "quente" gives temperature 10, "abc" gives margin 0, an empty speed gives -1, and " 7 " is
    // trimmed to 7.
    const Caso Casos[] = {
        {"12", "4", "3", 12, 4, 3},
        {"quente", "-1", "abc", 10, -1, 0},
        {"", "", " 7 ", 10, -1, 7},
    };
    for (const Caso& c : Casos) {
        SCOPED_TRACE((c.Temperatura + "/" + c.Velocidade + "/" + c.Margem).toStdString());
        // Spaces around the typed port are dropped before it reaches the component.
        Controle<QComboBox>(*w, "cbPorta")->setEditText("  FILE:" + Saida + "  ");
        Controle<QComboBox>(*w, "cbDPI")->setCurrentIndex(1);
        // Index 3 of cbModelo is etqZPLII and index 6 of cbxPagCodigo is pce1252, following the
        // list order checked on first start.
        Controle<QComboBox>(*w, "cbModelo")->setCurrentIndex(3);
        Controle<QComboBox>(*w, "cbxPagCodigo")->setCurrentIndex(6);
        Controle<QCheckBox>(*w, "ckMemoria")->setChecked(false);
        Controle<QLineEdit>(*w, "eTemperatura")->setText(c.Temperatura);
        Controle<QLineEdit>(*w, "eVelocidade")->setText(c.Velocidade);
        Controle<QLineEdit>(*w, "eMargemEsquerda")->setText(c.Margem);
        w->AtivarVornETQ();
        TVornETQ& E = w->VornETQ();
        EXPECT_TRUE(E.Ativo());
        EXPECT_EQ(E.Modelo(), etqZPLII);
        EXPECT_EQ(E.DPI(), dpi300) << "the resolution survives the model change";
        EXPECT_EQ(E.Porta(), ("FILE:" + Saida).toStdString());
        EXPECT_FALSE(E.LimparMemoria());
        EXPECT_EQ(E.Temperatura(), c.ETemperatura);
        EXPECT_EQ(E.Velocidade(), c.EVelocidade);
        EXPECT_EQ(E.MargemEsquerda(), c.EMargem);
        EXPECT_EQ(E.Unidade(), etqMilimetros);
        // Back feed and origin have no selection on first start (index -1) and reach the component
        // as 255.
        EXPECT_EQ(static_cast<int>(E.BackFeed()), 255) << "no selection";
        EXPECT_EQ(static_cast<int>(E.Origem()), 255);
        EXPECT_EQ(E.PaginaDeCodigo(), pce1252);
        // The component's port goes back into the list's text.
        EXPECT_EQ(Controle<QComboBox>(*w, "cbPorta")->currentText(), "FILE:" + Saida);
        EXPECT_EQ(Controle<QComboBox>(*w, "cbModelo")->currentIndex(), 3);
    }
    // The next activation deactivates first, so the port can change; one that names nothing fails
    // with the component's message.
    Controle<QComboBox>(*w, "cbPorta")->setEditText("XYZ");
    try {
        w->AtivarVornETQ();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Porta não definida");
    }
}

TEST_F(Configuracoes, AvancoIsTheIntegerOfTheAdvanceField) {
    auto w = Abrir();
    // Parsing takes the whole text: "6OO" with the letter O gives 0 rather than 6, empty gives 0,
    // and a minus sign is kept.
    for (const auto& [Texto, Valor] :
         std::vector<std::pair<QString, int>>{{"600", 600}, {"", 0}, {"6OO", 0}, {"-3", -3}}) {
        Controle<QLineEdit>(*w, "eAvanco")->setText(Texto);
        EXPECT_EQ(w->Avanco(), Valor) << Texto.toStdString();
    }
}
