#pragma once
// The main window, the program's only top-level window. It lives as long as the program and owns the
// store database connection.

#include "store/VornBancoDados.h"

#include <QMainWindow>
#include <QString>

#include <memory>

class TVornEnterTab;
namespace Ui {
class frmImpEtiquetas;
}

// The settings file: beside the program, named like it with ".ini".
QString ArquivoConfiguracao();

class TfrmImpEtiquetas : public QMainWindow {
    Q_OBJECT
public:
    // Where the window finds its files: by default beside the program, and the system-wide
    // connection file when there is none beside it.
    struct TArquivos {
        QString Configuracao = ArquivoConfiguracao();
        QString ConexaoLocal = ArquivoConexaoLocal();
        QString ConexaoSistema = ArquivoConexaoSistema();
    };

    explicit TfrmImpEtiquetas(QWidget* Parent = nullptr);
    explicit TfrmImpEtiquetas(TArquivos Arquivos, QWidget* Parent = nullptr);
    ~TfrmImpEtiquetas() override;

    const TArquivos& Arquivos() const { return fArquivos; }
    TVornBancoDados& Banco() { return *fBanco; }
    TVornEnterTab* EnterTab() const { return fEnterTab; }

protected:
    void showEvent(QShowEvent* Evento) override;

private:
    // The start-up, when the window is created; an error ends it and goes to the default error report.
    void FormCreate();

    std::unique_ptr<Ui::frmImpEtiquetas> ui;
    TArquivos fArquivos;
    std::unique_ptr<TVornBancoDados> fBanco;
    TVornEnterTab* fEnterTab = nullptr; // owned by the window
    bool fCentralizado = false;
};
