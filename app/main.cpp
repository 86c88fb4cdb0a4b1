// The program entry: the application, the main window, the message loop until the main window closes.
// "--porta TEXT" starts the window with that port text.

#include "app/VornApplication.h"
#include "app/uImpEtiquetas.h"

int main(int argc, char** argv) {
    TVornApplication App(argc, argv);
    TfrmImpEtiquetas Principal;
    if (App.Terminado()) return 0;
    // A port for this run only ("--porta FILE:/tmp/etiquetas.prn"), as if typed in the settings tab.
    if (const QString Porta = PortaDaLinhaDeComando(App.arguments()); !Porta.isEmpty())
        Principal.SetPorta(Porta);
    Principal.show();
    return App.Executar();
}
