#pragma once
// Message boxes seen while an action runs: each one is recorded and answered, so that a test can
// drive the real windows through their modal boxes.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <vector>

struct TCaixaVista {
    QString Titulo;
    QString Texto;
    QMessageBox::Icon Icone;
    QStringList Botoes;
};

// Runs Acao; every message box it opens is answered with the first of Respostas not yet used, or
// with its default button when they have run out.
inline std::vector<TCaixaVista> ComCaixas(const std::function<void()>& Acao,
                                          std::vector<QMessageBox::StandardButton> Respostas = {}) {
    std::vector<TCaixaVista> Vistas;
    QTimer Vigia;
    Vigia.setInterval(5);
    QObject::connect(&Vigia, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* Caixa = qobject_cast<QMessageBox*>(w);
            if (!Caixa || !Caixa->isVisible() || Caixa->property("vista").toBool()) continue;
            Caixa->setProperty("vista", true);
            TCaixaVista v{Caixa->windowTitle(), Caixa->text(), Caixa->icon(), {}};
            for (QAbstractButton* b : Caixa->buttons())
                v.Botoes << b->text();
            Vistas.push_back(v);
            QAbstractButton* Botao = Caixa->defaultButton();
            if (Vistas.size() <= Respostas.size()) Botao = Caixa->button(Respostas[Vistas.size() - 1]);
            if (!Botao && !Caixa->buttons().isEmpty()) Botao = Caixa->buttons().first();
            QPointer<QAbstractButton> b(Botao);
            QTimer::singleShot(0, Caixa, [b] {
                if (b) b->click();
            });
        }
    });
    Vigia.start();
    Acao();
    Vigia.stop();
    return Vistas;
}
