#pragma once
// The virtual label printer: the receiving side hands each job over to the window's thread, which
// numbers it, writes it to the output folder when there is one, logs its line and shows it.

#include "preview/VornVisualizador.h"
#include "tools/impressora-virtual/VornRecepcao.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

class TfrmImpressoraVirtual;

struct TVornConfigImpressoraVirtual {
    TVornOpcoesRecepcao Recepcao;
    TVornParametrosVisualizacao Visualizacao;
    std::string Saida; // folder for the PNGs and raw jobs; empty: none
    bool SemJanela = false;
};

class TVornImpressoraVirtual : public QObject {
    Q_OBJECT
public:
    // ALog receives the lines for standard output ("Porta: ...", one line per job).
    explicit TVornImpressoraVirtual(TVornConfigImpressoraVirtual AConfig,
                                    std::function<void(const std::string&)> ALog);
    ~TVornImpressoraVirtual() override;

    // Opens the ports, logs them and shows the window (unless headless). Fails with a Portuguese
    // message.
    void Iniciar();

    TfrmImpressoraVirtual* Janela() const { return fJanela.get(); }
    // The port texts a program types to reach this printer.
    QStringList Portas() const;
    // "para de ler após 2.048 bytes; 9.600 baud", empty without faults.
    std::string Falhas() const;

signals:
    // On the window's thread, once the job is logged, written and shown.
    void TrabalhoProcessado(int ANumero);

private:
    void Processar(TVornTrabalhoRecebido ARecebido);
    void SerialTrocada(const std::string& ACaminho);
    void MostrarPortas();

    TVornConfigImpressoraVirtual fConfig;
    std::function<void(const std::string&)> fLog;
    int fNumero = 0;
    std::unique_ptr<TfrmImpressoraVirtual> fJanela;
    // Last, so that it stops receiving before the rest goes.
    std::unique_ptr<TVornRecepcao> fRecepcao;
};
