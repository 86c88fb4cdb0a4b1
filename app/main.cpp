// The program entry: the application, the main window, the message loop until the main window closes.

#include "app/VornApplication.h"
#include "app/uImpEtiquetas.h"

int main(int argc, char** argv) {
    TVornApplication App(argc, argv);
    TfrmImpEtiquetas Principal;
    if (App.Terminado()) return 0;
    Principal.show();
    return App.Executar();
}
