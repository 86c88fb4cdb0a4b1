#pragma once
// The command line of etiquetas-lote: GNU-style long options ("--porta RAW:GONDOLA" or
// "--porta=RAW:GONDOLA"), the help and the version. Parsing only: nothing is read or opened here.

#include "engine/VornETQTypes.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>

// The exit status of a run: what a scheduler or the store's management system acts on.
enum TVornSaidaLote : int {
    slImpresso = 0, // printed (or, with --simular, composed); also the help and the version
    slUso = 1,      // bad usage: an unknown option, a missing or malformed value, a list that cannot be read
    slBanco = 2,    // the store database could not be reached or a statement failed
    slImpressora = 3, // the printer could not be activated or did not take the job
    slDados = 4,      // invalid data: a row of the list, a product that does not exist
};

// A usage error; the message says what is wrong, in Portuguese.
class EUsoLote : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TVornOpcoesLote {
    enum TOrigem { orNenhuma, orSolicitacoes, orLista, orCodigos };
    TOrigem Origem = orNenhuma;
    QString Lista;            // --lista: a file, or "-" for standard input
    std::vector<int> Codigos; // --codigos
    int Quantidade = 1;       // --quantidade, labels per product of --codigos

    // Printer settings given on the command line, over the settings file's.
    std::optional<QString> Porta;
    std::optional<TVornETQModelo> Modelo;
    std::optional<TVornETQDPI> DPI;
    std::optional<TVornETQPaginaCodigo> PaginaDeCodigo;
    std::optional<int> Temperatura, Velocidade, Avanco;
    QString Saida;      // --saida: the job goes into this file instead of the printer
    QString Visualizar; // --visualizar: the labels are drawn into PNG files in this folder instead

    // The store connection.
    QString Servidor; // --servidor: instead of the connection file's server
    std::optional<int> PortaBanco;
    QString Configuracao; // --configuracao: the settings file instead of etiquetas.ini

    bool BaixarSolicitacoes = false;
    bool RecusarBarrasInvalidas = false; // a product with an invalid bar code: nothing is printed
    bool Simular = false;
    bool Ajuda = false;
    bool Versao = false;
};

// Reads the arguments (without the program's name). Throws EUsoLote for an unknown option, a missing
// or malformed value, a stray argument and options that do not go together.
TVornOpcoesLote LerOpcoes(const QStringList& Argumentos);

// The help, whose first line is the usage line that usage errors repeat.
QString TextoAjuda();
QString PrimeiraLinhaAjuda();
QString TextoVersao();

// The values the printer options take, also used for the settings' names: "zpl", "etqZPLII" or "3";
// "203" or "dpi203"; "850", "pce850" or "nenhuma". Empty when the text names none.
std::optional<TVornETQModelo> LerModelo(const QString& Texto);
std::optional<TVornETQDPI> LerDPI(const QString& Texto);
std::optional<TVornETQPaginaCodigo> LerPaginaCodigo(const QString& Texto);
