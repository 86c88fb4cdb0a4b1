#pragma once
// The writer of each printer language.

#include <memory>

#include "engine/VornETQClass.h"
#include "engine/VornETQTypes.h"

// A new writer for AModelo owned by AOwner; models without a writer of their own (and values
// outside the enumeration) get the base writer.
std::unique_ptr<TVornETQClass> CriarWriterETQ(TVornETQModelo AModelo, TVornETQ* AOwner);
