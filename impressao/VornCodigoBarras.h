#pragma once
// The bar codes a gondola label carries: EAN-13, EAN-8 and UPC-A, told apart by their number of
// digits and checked as a scanner reads them. A printer given a code with a wrong check digit prints
// its own check digit instead, and the label scans as another product: such a code is reported, never
// corrected, and the store's data stays as it is.

#include "engine/VornETQTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

enum TVornSituacaoBarras : uint8_t { sbValido, sbVazio, sbInvalido };

struct TVornVerificacaoBarras {
    TVornSituacaoBarras Situacao = sbValido;
    // The symbology of a valid code (barEAN13, barEAN8, barUPCA); barEAN13 otherwise.
    TVornTipoCodBarra Tipo = barEAN13;
    // Why the code is not valid, in Portuguese ("Código de barras 7896000000012 inválido: dígito
    // verificador deveria ser 9"); empty for a valid code.
    std::string Mensagem;
};

// Checks a bar code as stored (UTF-8): 13 digits an EAN-13, 12 a UPC-A, 8 an EAN-8, each with its
// check digit last; anything else, an empty code included, is not valid.
TVornVerificacaoBarras VerificarBarras(std::string_view Barras);

// The GS1 check digit ('0' to '9') of a code given without it: from the right, digits count three
// times and once in turn. Digitos holds digits only.
char DigitoVerificador(std::string_view Digitos);
