#pragma once
// The requested-labels window: the label requests that the store's management system has recorded,
// each added to the label list with one label (the requested number is shown only). The requests
// stay in the database as they are.

#include "app/UModelo.h"

#include <memory>

class TfrmImpEtiquetas;
class TVornGradeSql;
namespace Ui {
class frmSolicitacao;
}

class TfrmSolicitacao : public TfrmModelo {
    Q_OBJECT
public:
    explicit TfrmSolicitacao(TfrmImpEtiquetas* Principal);
    ~TfrmSolicitacao() override;

    // The current request's product into the label list, searched by internal code, one label;
    // the window stays open. Nothing without a current row.
    void AdicionarAtual();
    // After the operator's yes, every request's product, in order; the window closes at the end.
    // A cancelled adding stops the import there and the window stays open.
    void ImportarTodos();

    TVornGradeSql* Grade() const { return fGrade; }

protected:
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    void Adicionar(const QString& CodProd);

    std::unique_ptr<Ui::frmSolicitacao> ui;
    TfrmImpEtiquetas* fPrincipal;
    TVornGradeSql* fGrade;
};
