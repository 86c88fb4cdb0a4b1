#pragma once
// The purchase-invoice search window: the invoices entered in a period (the last seven days up to
// today when it opens), filtered by supplier name; a double click on an invoice puts each of its items
// into the label list, one label each.

#include "app/UModelo.h"

#include <QCalendarWidget>

#include <memory>

class QLabel;
class TfrmImpEtiquetas;
class TVornGradeSql;
namespace Ui {
class frmProcuraNota;
}

// The drop-down calendar of the period's date fields: weeks from Monday, Portuguese day names
// ("seg" to "dom") and month names ("jan" to "dez").
class TVornCalendario : public QCalendarWidget {
    Q_OBJECT
public:
    explicit TVornCalendario(QWidget* Parent = nullptr);
    // The month shown, as "mai 2023".
    QString TituloMes() const;
    // The platform's calendar sizes itself without the two rows put above its days; the pop-up of a
    // date field takes this size, and with less room it would cut the last weeks of the month.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

private:
    QLabel* fMes;
    QWidget* fNavegacao;
    QWidget* fSemana;
};

class TfrmProcuraNota : public TfrmModelo {
    Q_OBJECT
public:
    explicit TfrmProcuraNota(TfrmImpEtiquetas* Principal);
    ~TfrmProcuraNota() override;

    // The invoices of the period whose supplier's legal or trade name contains the typed text, by entry
    // date. A first date after the last one is refused with a warning and the list stays as it was.
    void Pesquisar();
    // The current invoice's items into the label list, searched by internal code, one label each;
    // the window closes at the end. A cancelled adding stops the import there, the window stays open.
    void ImportarNota();

    TVornGradeSql* Grade() const { return fGrade; }

protected:
    bool eventFilter(QObject* Objeto, QEvent* Evento) override;

private:
    std::unique_ptr<Ui::frmProcuraNota> ui;
    TfrmImpEtiquetas* fPrincipal;
    TVornGradeSql* fGrade;
};
