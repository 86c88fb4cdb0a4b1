#include "app/uImpEtiquetas.h"

#include "app/VornApplication.h"
#include "app/VornEnterTab.h"
#include "app/VornFormato.h"
#include "app/VornMensagens.h"
#include "ui_uImpEtiquetas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QSqlQuery>

QString ArquivoConfiguracao() {
    const QFileInfo Programa(QCoreApplication::applicationFilePath());
    return QDir(Programa.absolutePath()).filePath(Programa.completeBaseName() + QStringLiteral(".ini"));
}

TfrmImpEtiquetas::TfrmImpEtiquetas(QWidget* Parent) : TfrmImpEtiquetas(TArquivos{}, Parent) {}

TfrmImpEtiquetas::TfrmImpEtiquetas(TArquivos Arquivos, QWidget* Parent)
    : QMainWindow(Parent), ui(std::make_unique<Ui::frmImpEtiquetas>()), fArquivos(std::move(Arquivos)) {
    ui->setupUi(this);
    fEnterTab = new TVornEnterTab(this);
    fEnterTab->SetEnterAsTab(true);
    fBanco = std::make_unique<TVornBancoDados>(LerConfigConexao(fArquivos.Configuracao));
    try {
        FormCreate();
    } catch (...) {
        RelatarExcecao();
    }
}

TfrmImpEtiquetas::~TfrmImpEtiquetas() = default;

void TfrmImpEtiquetas::FormCreate() {
    // 1. The program-wide number and date format.
    AjustarFormatoRegional();

    // 2. The store database. Without a connection file the window opens as it is.
    switch (fBanco->IniciarConexao(fArquivos.ConexaoLocal, fArquivos.ConexaoSistema)) {
    case icSemArquivo:
        return;
    case icFalhou:
        // The company row below fails with the server's error, which the operator sees too; the
        // program ends as soon as its message loop would start.
        MensagemInformacao(QStringLiteral("Não foi possível conectar ao banco de dados"), this);
        TerminarPrograma();
        break;
    case icConectado:
        break;
    }

    // 3. The label list starts empty.

    // 4. The company in the caption.
    QSqlQuery Empresa = fBanco->Empresa();
    QString Cnpj, Fantasia;
    if (Empresa.next()) {
        Cnpj = Empresa.value(QStringLiteral("cnpj")).toString();
        Fantasia = Empresa.value(QStringLiteral("fantasia")).toString();
    }
    setWindowTitle(windowTitle() + QStringLiteral(" | ") + Cnpj + QStringLiteral(" | ") + Fantasia);

    // 5-7. The settings tab's lists, the print tab, the stored settings.
}

void TfrmImpEtiquetas::showEvent(QShowEvent* Evento) {
    if (!fCentralizado) {
        if (QScreen* Tela = screen()) {
            QRect r = frameGeometry();
            r.moveCenter(Tela->availableGeometry().center());
            move(r.topLeft());
        }
        fCentralizado = true;
    }
    QMainWindow::showEvent(Evento);
}
