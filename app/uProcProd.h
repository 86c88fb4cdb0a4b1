#pragma once
// The product search window: opened by the main window when its product search finds nothing. The
// operator types part of a description (each key runs the search), narrows the list with the two
// filters, and either chooses one product, which goes back into the main window's search, or imports
// the whole list into the label list with one label per unit in stock.

#include "app/UModelo.h"

#include <memory>

class TfrmImpEtiquetas;
class TVornGradeSql;
namespace Ui {
class frmProcProd;
}

class TfrmProcProd : public TfrmModelo {
    Q_OBJECT
public:
    // Principal: the main window, owner of the window and of the store connection. The search runs
    // at once, with an empty text.
    explicit TfrmProcProd(TfrmImpEtiquetas* Principal);
    ~TfrmProcProd() override;

    // The products whose description contains the typed text, with the marked filters, by description.
    void Pesquisar();
    // The current product into the main window's code field (its code for a search by internal code,
    // its bar code for the other search types), the main window's search, and the window closes.
    void EscolherProduto();
    // Every product of the list into the label list, one label per unit in stock (1 when there is
    // none), searched by internal code; the window closes at the end. A cancelled adding stops the
    // import at that row and leaves the window open.
    void ImportarTodos();

    TVornGradeSql* Grade() const { return fGrade; }

protected:
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

private:
    std::unique_ptr<Ui::frmProcProd> ui;
    TfrmImpEtiquetas* fPrincipal;
    TVornGradeSql* fGrade;
};
