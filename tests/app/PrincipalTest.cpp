// The main window's start-up against the private store: connection file, passwords, caption.

#include "app/VornApplication.h"
#include "app/uImpEtiquetas.h"
#include "tests/app/Caixas.h"
#include "tests/app/JanelaPrincipal.h"
#include "tests/support/LojaTeste.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The start-up itself: the tests create the real window, not the fixture's stand-in.
class Inicio : public JanelaPrincipal {};

// The caption the window is expected to show when the store answers: the program's name, then the
// company's tax number and name as the test store holds them, joined by " | ".
const QString kComEmpresa =
    QStringLiteral("IMPRESSÃO DE ETIQUETAS | 12.345.678/0001-90 | SUPERMERCADO BOA ESPERANÇA");

} // namespace

// ArquivoConexao writes a connection file pointing at the local store. ComCaixas runs the
// construction and returns every message box it raised, so an empty list means the start-up asked
// the operator nothing.
TEST_F(Inicio, TheCaptionShowsTheCompanyOfTheStore) {
    ArquivoConexao("127.0.0.1");
    std::unique_ptr<TfrmImpEtiquetas> w;
    auto Vistas = ComCaixas([&] { w = std::make_unique<TfrmImpEtiquetas>(Arquivos); });
    EXPECT_TRUE(Vistas.empty());
    EXPECT_EQ(w->windowTitle(), kComEmpresa);
    EXPECT_TRUE(w->Banco().Conectado());
    EXPECT_FALSE(App()->Terminado());
}

TEST_F(Inicio, ARefusedFirstPasswordAndAnAcceptedSecondStartSilently) {
    ArquivoConexao("127.0.0.1");
    // With the first password refused, the constructor must fall back to the second. Success shows
    // only as the full caption and no message boxes.
    qputenv("ETIQUETAS_SENHA_BANCO", "recusada"); // the test store's root has the usual second password
    std::unique_ptr<TfrmImpEtiquetas> w;
    auto Vistas = ComCaixas([&] { w = std::make_unique<TfrmImpEtiquetas>(Arquivos); });
    EXPECT_TRUE(Vistas.empty());
    EXPECT_EQ(w->windowTitle(), kComEmpresa);
    EXPECT_FALSE(App()->Terminado());
}

// Without ArquivoConexao no connection file exists, so the window is built unconnected and keeps
// the bare program name as its caption.
TEST_F(Inicio, NoConnectionFileLeavesTheCaptionAlone) {
    std::unique_ptr<TfrmImpEtiquetas> w;
    auto Vistas = ComCaixas([&] { w = std::make_unique<TfrmImpEtiquetas>(Arquivos); });
    EXPECT_TRUE(Vistas.empty());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("IMPRESSÃO DE ETIQUETAS"));
    EXPECT_FALSE(w->Banco().Conectado());
    EXPECT_FALSE(App()->Terminado());
}

TEST_F(Inicio, BothPasswordsRefusedInformTheOperatorReportTheErrorAndEndTheProgram) {
    ArquivoConexao("127.0.0.1");
    qputenv("ETIQUETAS_SENHA_BANCO", "recusada");
    {
        // The inner scope destroys QSettings before the window is built, so the alternative
        // password is in the file when the constructor reads it.
        QSettings s(Arquivos.Configuracao, QSettings::IniFormat);
        s.setValue("Conexao/SenhaAlternativa", "tambem-recusada");
    }
    std::unique_ptr<TfrmImpEtiquetas> w;
    auto Vistas = ComCaixas([&] { w = std::make_unique<TfrmImpEtiquetas>(Arquivos); });
    // The boxes come in a fixed order: first an information box for the operator, then a critical
    // one carrying the server's error text.
    ASSERT_EQ(Vistas.size(), 2u);
    EXPECT_EQ(Vistas[0].Texto, QStringLiteral("Não foi possível conectar ao banco de dados"));
    EXPECT_EQ(Vistas[0].Icone, QMessageBox::Information);
    EXPECT_EQ(Vistas[1].Icone, QMessageBox::Critical);
    EXPECT_NE(Vistas[1].Texto.indexOf("Access denied"), -1) << Vistas[1].Texto.toStdString();
    EXPECT_FALSE(Vistas[1].Texto.contains("tambem-recusada")) << "no password in a message";
    EXPECT_EQ(w->windowTitle(), QStringLiteral("IMPRESSÃO DE ETIQUETAS"));
    EXPECT_TRUE(App()->Terminado());
    EXPECT_EQ(App()->Executar(), 0) << "the message loop does not start";
}
