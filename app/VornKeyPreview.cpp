#include "app/VornKeyPreview.h"

#include "app/VornApplication.h"

#include <QApplication>
#include <QKeyEvent>

TVornKeyPreview* TVornKeyPreview::Of(QWidget* Form) {
    QWidget* Janela = Form->window();
    auto* Existente = Janela->findChild<TVornKeyPreview*>(QString(), Qt::FindDirectChildrenOnly);
    return Existente ? Existente : new TVornKeyPreview(Janela);
}

TVornKeyPreview::TVornKeyPreview(QWidget* Form) : QObject(Form), fForm(Form) {
    // The application sees every key before the control it is meant for.
    qApp->installEventFilter(this);
}

bool TVornKeyPreview::eventFilter(QObject* Objeto, QEvent* Evento) {
    if (Evento->type() != QEvent::KeyPress || Evento == fEntregando || !fKeyPreview) return false;
    auto* Controle = qobject_cast<QWidget*>(Objeto);
    if (!Controle || Controle->window() != fForm) return false;
    auto* Tecla = static_cast<QKeyEvent*>(Evento);

    int Key = Tecla->key();
    if (fOnKeyDown) {
        // A failed handler ends the key as one it consumed.
        const bool Feito = ExecutarProtegido([&] { fOnKeyDown(fForm, Key, Tecla->modifiers()); });
        if (!Feito || Key == 0) {
            Tecla->accept();
            return true;
        }
    }
    QChar Caractere;
    if (Tecla->key() == Qt::Key_Return || Tecla->key() == Qt::Key_Enter)
        Caractere = QLatin1Char('\r');
    else if (!Tecla->text().isEmpty())
        Caractere = Tecla->text().at(0);
    if (!fOnKeyPress || Caractere.isNull()) return false;

    // Hand the key to the control now, so that the window's character handler comes after it.
    QPointer<TVornKeyPreview> Vivo(this);
    const QEvent* Anterior = fEntregando;
    fEntregando = Evento;
    struct Restaura {
        QPointer<TVornKeyPreview>& v;
        const QEvent* a;
        ~Restaura() {
            if (v) v->fEntregando = a;
        }
    } r{Vivo, Anterior};
    QPointer<QWidget> Alvo(Controle);
    const unsigned Relatos = RelatosDeExcecao();
    QCoreApplication::instance()->notify(Controle, Evento);
    // The key has reached the control and, through its parents, the window: it goes no further.
    Tecla->accept();
    // When the control's handling failed (a silent cancellation after a warning, say), the failure
    // ends the whole key here and the focus stays where that handling left it.
    if (RelatosDeExcecao() != Relatos) return true;
    if (Vivo && fOnKeyPress && Alvo) ExecutarProtegido([&] { fOnKeyPress(fForm, Caractere); });
    return true;
}
