#pragma once
// The virtual printer's window: where it listens, then every job it received, newest on top: its
// line ("Trabalho 3: 40 etiquetas, ZPL II, 11,2 KB, 14:02:31"), its first labels (more on request;
// a click shows one at the printer's resolution), the renderer's findings and the commands it did
// not draw, and the job's bytes on request with control bytes visible.
//
// Window thread only.

#include "tools/impressora-virtual/VornTrabalhoVirtual.h"

#include <QFrame>
#include <QMainWindow>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QGridLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// One job in the window (object name "pnlTrabalhoN").
class TVornPainelTrabalho : public QFrame {
    Q_OBJECT
public:
    // AAvisos: every finding of the job, when all its labels were drawn already; without it the
    // panel lists the findings of the labels it shows.
    TVornPainelTrabalho(std::shared_ptr<const TVornTrabalhoVirtual> ATrabalho,
                        std::optional<std::vector<TVornAviso>> AAvisos, QWidget* AParent = nullptr);

    const TVornTrabalhoVirtual& Trabalho() const { return *fTrabalho; }
    int EtiquetasMostradas() const { return fMostradas; }

    // Labels shown at first and added by each click on "Mostrar mais".
    static constexpr int kPorVez = 6;

private:
    void MostrarMais();
    void AtualizarAvisos();
    void AlternarBytes(bool AVer);

    std::shared_ptr<const TVornTrabalhoVirtual> fTrabalho;
    bool fAvisosCompletos = false;
    std::vector<TVornAviso> fAvisos;
    std::vector<std::string> fNaoVisualizados;
    int fMostradas = 0;
    QGridLayout* fGrade = nullptr;
    QPushButton* btnMais = nullptr;
    QLabel* lblAvisos = nullptr;
    QPlainTextEdit* txtBytes = nullptr;
};

class TfrmImpressoraVirtual : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmImpressoraVirtual(QWidget* AParent = nullptr);

    // The line at the top: the port texts to type in a program, the label size and resolution,
    // and the faults switched on.
    void MostrarPortas(const QString& APortas, const QString& AFalhas);
    void Adicionar(std::shared_ptr<const TVornTrabalhoVirtual> ATrabalho,
                   std::optional<std::vector<TVornAviso>> AAvisos = std::nullopt);
    // The panels, newest first.
    std::vector<TVornPainelTrabalho*> Paineis() const;

private:
    void Limpar();

    QLabel* lblPortas = nullptr;
    QLabel* lblFalhas = nullptr;
    QLabel* lblVazio = nullptr;
    QVBoxLayout* fLista = nullptr;
};
