#include "app/uEdicaoQtde.h"

#include "app/VornApplication.h"
#include "app/VornListaModelo.h"
#include "impressao/VornFormato.h"
#include "ui_uEdicaoQtde.h"

#include <QRegularExpressionValidator>

TfrmEdicaoQtde::TfrmEdicaoQtde(TVornListaModelo& Lista, int Linha, QWidget* Pai)
    : TfrmModelo(Pai, TSemPaineis{}), ui(std::make_unique<Ui::frmEdicaoQtde>()), fLista(Lista),
      fLinha(Linha) {
    ui->setupUi(this);
    LigarBotaoSair(ui->btnSair);
    ui->edtQtde->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ui->edtQtde));
    connect(ui->btnSalvar, &QToolButton::clicked, this, Protegido([this] { Salvar(); }));

    const TVornRegistroEtiqueta& Registro = fLista[fLinha];
    ui->lblDescricao->setText(Registro.DESCRICAO);
    if (Registro.QTIMPRESSAO) ui->edtQtde->setText(QString::number(*Registro.QTIMPRESSAO));
    // The operator opens the editor to type a number: the field has the focus when the window shows,
    // its text selected so that the first digit replaces it.
    ui->edtQtde->setFocus();
    ui->edtQtde->selectAll();
}

TfrmEdicaoQtde::~TfrmEdicaoQtde() = default;

void TfrmEdicaoQtde::Salvar() {
    // Digits only: an empty field, or zeros, is no quantity.
    if (ui->edtQtde->text().toDouble() == 0) ui->edtQtde->setText(QStringLiteral("1"));
    fLista.SetQtImpressao(fLinha, StrToInt(ui->edtQtde->text()));
    close();
}

void TfrmEdicaoQtde::FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
    TfrmModelo::FormKeyDown(Key, Shift);
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && ui->edtQtde->hasFocus()) {
        Key = 0;
        Salvar();
    }
}
