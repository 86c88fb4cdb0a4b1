// etiquetas-impressora-virtual: a label printer that listens where a printer would (TCP, a
// pseudo-terminal used as a serial port) and shows each label it receives. Exit status 0 when it
// was closed, 1 when it could not listen, 2 on bad usage.

#include "tools/impressora-virtual/VornImpressoraVirtual.h"
#include "tools/impressora-virtual/VornOpcoesVirtual.h"

#include <QApplication>

#include <iostream>

int main(int argc, char** argv) {
    const TVornLinhaDeComando l = LerLinhaDeComando(std::vector<std::string>(argv + 1, argv + argc));
    if (l.Ajuda) {
        std::cout << kUsoImpressoraVirtual;
        return 0;
    }
    if (l.Erro) {
        std::cerr << "etiquetas-impressora-virtual: " << *l.Erro << "\n" << kUsoImpressoraVirtual;
        return 2;
    }
    // Headless, the fonts and pictures still need an application object, not a display.
    if (l.Config.SemJanela) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    TVornImpressoraVirtual impressora(l.Config, [](const std::string& ALinha) {
        // Line by line, as the jobs arrive: a script or a test reads them as they come.
        std::cout << ALinha << std::endl;
    });
    try {
        impressora.Iniciar();
    } catch (const std::exception& e) {
        std::cerr << "etiquetas-impressora-virtual: " << e.what() << "\n";
        return 1;
    }
    return app.exec();
}
