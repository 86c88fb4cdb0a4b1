/*
 * Runs ImprimirGondolas on its own std::thread and keeps the results until the window's thread
 * collects them after joining. Cancellation goes through an atomic flag that the printing loop
 * reads, and progress leaves the run's thread through Andou.
 */
#include "app/VornImpressaoSegundoPlano.h"

TVornImpressaoSegundoPlano::TVornImpressaoSegundoPlano(std::unique_ptr<TVornETQ> AETQ,
                                                       TVornListaEtiquetas ALista, int32_t AAvanco,
                                                       size_t APrimeira, QObject* AParent)
    : QObject(AParent), fETQ(std::move(AETQ)), fLista(std::move(ALista)), fAvanco(AAvanco),
      fPrimeira(APrimeira) {
    // The registration lets Andou's argument be queued to a receiver on another thread.
    qRegisterMetaType<TVornAndamentoImpressao>();
}

TVornImpressaoSegundoPlano::~TVornImpressaoSegundoPlano() {
    if (fThread.joinable()) {
        // The run is cancelled before the join, so the destructor does not wait for the whole run.
        Cancelar();
        fThread.join();
    }
}

void TVornImpressaoSegundoPlano::Iniciar() {
    fThread = std::thread([this] { Executar(); });
}

void TVornImpressaoSegundoPlano::Executar() {
    TVornControleImpressao Controle;
    Controle.Primeira = fPrimeira;
    Controle.Cancelar = &fCancelar;
    Controle.AoAndar = [this](const TVornAndamentoImpressao& a) { emit Andou(a); };
    fAndamento.Total = TVornEtiquetasImpressao(fLista).size();
    // A run started at label fPrimeira counts the labels before it as already sent and received;
    // these values stand if the run fails with any other exception.
    fAndamento.Primeira = fAndamento.Enviadas = fAndamento.Recebidas = fPrimeira;
    try {
        fAndamento = ImprimirGondolas(*fETQ, fLista, fAvanco, fEtiquetas, Controle);
    } catch (const EVornImpressaoInterrompida& e) {
        // The interruption carries how far the run got.
        fAndamento = e.Andamento();
        fErro = std::current_exception();
    } catch (...) {
        fErro = std::current_exception();
    }
    // fTerminada is set before Terminou, so a slot reading Terminada sees true.
    fTerminada = true;
    emit Terminou();
}

void TVornImpressaoSegundoPlano::Aguardar() {
    if (fThread.joinable()) fThread.join();
}

std::unique_ptr<TVornETQ> TVornImpressaoSegundoPlano::DevolverETQ() {
    Aguardar();
    // The component is moved out only after the join, once the run no longer uses it.
    return std::move(fETQ);
}
