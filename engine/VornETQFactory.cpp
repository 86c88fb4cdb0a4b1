/*
 * Builds the label writer for a printer language model: each model maps to its writer class, and
 * the new writer, owned by AOwner, is handed to the caller.
 */
#include "engine/VornETQFactory.h"

// One include and one case per language writer.
#include "engine/writers/VornETQEpl2.h"
#include "engine/writers/VornETQEscLabel.h"
#include "engine/writers/VornETQPpla.h"
#include "engine/writers/VornETQZplII.h"

std::unique_ptr<TVornETQClass> CriarWriterETQ(TVornETQModelo AModelo, TVornETQ* AOwner) {
    switch (AModelo) {
    case etqPpla:
        return std::make_unique<TVornETQPpla>(AOwner);
    case etqPplb: // PPLB printers speak EPL2
    case etqEpl2:
        return std::make_unique<TVornETQEpl2>(AOwner);
    case etqZPLII:
        return std::make_unique<TVornETQZplII>(AOwner);
    case etqEscLabel:
        return std::make_unique<TVornETQEscLabel>(AOwner);
    // etqNenhum lands here too and gets the base writer.
    default:
        return std::make_unique<TVornETQClass>(AOwner);
    }
}
