#pragma once
// A printer-language writer called directly, as the component creates it: with a component of its
// own as its owner, so that nothing one test sets on that component reaches another.

#include "engine/VornETQ.h"

namespace escritor_teste {

struct TDonoProprio {
    TVornETQ Dono;
};

} // namespace escritor_teste

// The owner is a base listed before the writer, so it exists before the writer's constructor sees it.
template <class TWriter> class TComDono : private escritor_teste::TDonoProprio, public TWriter {
public:
    TComDono() : TWriter(&static_cast<escritor_teste::TDonoProprio&>(*this).Dono) {}
};
