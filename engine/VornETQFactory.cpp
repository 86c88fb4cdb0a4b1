#include "engine/VornETQFactory.h"

// One line per language writer: its include above the switch and its case inside.

std::unique_ptr<TVornETQClass> CriarWriterETQ(TVornETQModelo AModelo, TVornETQ* AOwner) {
    switch (AModelo) {
    // case etqPpla:     return std::make_unique<TVornETQPpla>(AOwner);
    // case etqPplb:     return std::make_unique<TVornETQEpl2>(AOwner);   // PPLB speaks EPL2
    // case etqZPLII:    return std::make_unique<TVornETQZplII>(AOwner);
    // case etqEpl2:     return std::make_unique<TVornETQEpl2>(AOwner);
    // case etqEscLabel: return std::make_unique<TVornETQEscLabel>(AOwner);
    default:
        return std::make_unique<TVornETQClass>(AOwner);
    }
}
