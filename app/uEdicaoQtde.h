#pragma once
// The quantity editor: changes the number of labels of one row of the label list. "Salvar" or Enter
// stores the quantity (an empty field or 0 stores 1); Esc closes without a change.

#include "app/UModelo.h"

#include <memory>

class TVornListaModelo;
namespace Ui {
class frmEdicaoQtde;
}

class TfrmEdicaoQtde : public TfrmModelo {
    Q_OBJECT
public:
    // Shows the row's description and its number of labels.
    TfrmEdicaoQtde(TVornListaModelo& Lista, int Linha, QWidget* Pai);
    ~TfrmEdicaoQtde() override;

    // Stores the field's quantity in the row and closes. A quantity beyond a 32-bit integer is refused
    // with an error: the row keeps its quantity and the editor stays open.
    void Salvar();

protected:
    void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;

private:
    std::unique_ptr<Ui::frmEdicaoQtde> ui;
    TVornListaModelo& fLista;
    int fLinha;
};
