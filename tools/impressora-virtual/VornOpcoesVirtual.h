#pragma once
// The command line of etiquetas-impressora-virtual.

#include "tools/impressora-virtual/VornImpressoraVirtual.h"

#include <optional>
#include <string>
#include <vector>

extern const char* const kUsoImpressoraVirtual;

struct TVornLinhaDeComando {
    TVornConfigImpressoraVirtual Config;
    bool Ajuda = false;
    // Set on a usage error: what is wrong, in Portuguese.
    std::optional<std::string> Erro;
};

// AArgs without the program name.
TVornLinhaDeComando LerLinhaDeComando(const std::vector<std::string>& AArgs);
