// etiquetas-lote: a print run of gondola labels from the command line, for schedulers, the store's
// management system and a central server printing to each store's queue.

#include "tools/lote/VornLote.h"
#include "tools/lote/VornLoteOpcoes.h"

#include <QCoreApplication>

#include <iostream>

int main(int argc, char** argv) {
    QCoreApplication App(argc, argv);
    TVornOpcoesLote Opcoes;
    try {
        Opcoes = LerOpcoes(QCoreApplication::arguments().mid(1));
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
    TVornAmbienteLote Ambiente;
    Ambiente.PastaPrograma = QCoreApplication::applicationDirPath();
    Ambiente.Entrada = &std::cin;
    return ExecutarLote(Opcoes, Ambiente, std::cout, std::cerr);
}
