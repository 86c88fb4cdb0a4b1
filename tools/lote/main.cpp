// etiquetas-lote: a print run of gondola labels from the command line, for schedulers, the store's
// management system and a central server printing to each store's queue.

#include "tools/lote/VornLote.h"
#include "tools/lote/VornLoteOpcoes.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

#include <iostream>

#include <unistd.h>

int main(int argc, char** argv) {
    QStringList Argumentos;
    for (int i = 1; i < argc; ++i)
        Argumentos << QString::fromLocal8Bit(argv[i]);
    TVornOpcoesLote Opcoes;
    try {
        Opcoes = LerOpcoes(Argumentos);
    } catch (const EUsoLote& e) {
        std::cerr << "etiquetas-lote: " << e.what() << '\n'
                  << PrimeiraLinhaAjuda().toStdString() << '\n'
                  << "Veja etiquetas-lote --ajuda.\n";
        return slUso;
    }
    if (Opcoes.Ajuda) {
        std::cout << TextoAjuda().toStdString();
        return slImpresso;
    }
    if (Opcoes.Versao) {
        std::cout << TextoVersao().toStdString() << '\n';
        return slImpresso;
    }
    // Pictures need fonts, which need a GUI application; no display is needed for it.
    std::unique_ptr<QCoreApplication> App;
    if (Opcoes.Visualizar.isEmpty()) {
        App = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        App = std::make_unique<QGuiApplication>(argc, argv);
    }
    TVornAmbienteLote Ambiente;
    Ambiente.PastaPrograma = QCoreApplication::applicationDirPath();
    Ambiente.Entrada = &std::cin;
    Ambiente.ErrosNoTerminal = ::isatty(STDERR_FILENO) == 1;
    return ExecutarLote(Opcoes, Ambiente, std::cout, std::cerr);
}
