#pragma once
// The print run off the window's thread. The window activates the component on its own thread (the
// settings tab is read there) and then hands the component and a copy of the label list over to the
// run, which owns them on a thread of its own until it has ended; then the window takes the
// component back. Nothing is used from two threads at once.
//
// Threads: the constructor, Iniciar, the accessors and the destructor belong to the window's thread;
// Cancelar may be called from any thread. Andou and Terminou are emitted on the run's thread and,
// connected to an object of the window's thread, delivered there.

#include "impressao/VornImpressaoGondola.h"

#include <QObject>

#include <atomic>
#include <exception>
#include <memory>
#include <thread>

Q_DECLARE_METATYPE(TVornAndamentoImpressao)

class TVornImpressaoSegundoPlano : public QObject {
    Q_OBJECT
public:
    // The run of Lista from label Primeira on, with the advance, on AETQ (activated).
    TVornImpressaoSegundoPlano(std::unique_ptr<TVornETQ> AETQ, TVornListaEtiquetas ALista, int32_t AAvanco,
                               size_t APrimeira, QObject* AParent = nullptr);
    // A run still going is cancelled and waited for.
    ~TVornImpressaoSegundoPlano() override;

    void Iniciar();
    // The run stops at the next label end.
    void Cancelar() { fCancelar = true; }
    bool Terminada() const { return fTerminada; }

    // Waits for the end of the run's thread (at once after Terminou). The accessors below wait too.
    void Aguardar();
    // After the run: the component back, the per-label table, how far the run got, and its failure
    // (empty when it ended, cancelled or not).
    std::unique_ptr<TVornETQ> DevolverETQ();
    TVornEtiquetasImpressao& Etiquetas() {
        Aguardar();
        return fEtiquetas;
    }
    const TVornAndamentoImpressao& Andamento() {
        Aguardar();
        return fAndamento;
    }
    std::exception_ptr Erro() {
        Aguardar();
        return fErro;
    }

signals:
    void Andou(TVornAndamentoImpressao Andamento);
    void Terminou();

private:
    void Executar();

    std::unique_ptr<TVornETQ> fETQ;
    TVornListaEtiquetas fLista;
    int32_t fAvanco;
    size_t fPrimeira;
    TVornEtiquetasImpressao fEtiquetas;
    TVornAndamentoImpressao fAndamento;
    std::exception_ptr fErro;
    std::atomic<bool> fCancelar{false};
    std::atomic<bool> fTerminada{false};
    std::thread fThread;
};
