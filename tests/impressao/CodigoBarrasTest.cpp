// Bar codes as a scanner reads them: a table of stored codes and what the check says of each.

#include "impressao/VornCodigoBarras.h"

#include <gtest/gtest.h>

// Each row is a code as stored and the verdict expected for it. The message echoes the code
// exactly as given, so the trailing space in one row shows as a double space before "inválido".
TEST(VerificarBarras, EachStoredCodeAsAScannerReadsIt) {
    struct TCaso {
        const char* Barras;
        TVornSituacaoBarras Situacao;
        TVornTipoCodBarra Tipo;
        const char* Mensagem;
    };
    // Every invalid or empty row expects barEAN13 as its type, whatever its length; only a valid
    // 8- or 12-digit code gets barEAN8 or barUPCA. A 12-digit code is checked as a UPC-A: for
    // 036000291450 the odd positions 0,6,0,2,1,5 sum to 14, times 3 is 42, plus the even positions
    // 3,0,0,9,4 gives 58, so the check digit should be 2.
    const TCaso Casos[] = {
        {"7896000000019", sbValido, barEAN13, ""},
        {"7891000100103", sbValido, barEAN13, ""},
        {"96385074", sbValido, barEAN8, ""},
        {"036000291452", sbValido, barUPCA, ""},
        {"0000000000000", sbValido, barEAN13, ""},
        // An internal code whose counter had a leading zero lost it: the same number as a UPC-A.
        {"123456789012", sbValido, barUPCA, ""},
        {"7896000000012", sbInvalido, barEAN13,
         "Código de barras 7896000000012 inválido: dígito verificador deveria ser 9"},
        {"7891000000016", sbInvalido, barEAN13,
         "Código de barras 7891000000016 inválido: dígito verificador deveria ser 4"},
        {"96385070", sbInvalido, barEAN13,
         "Código de barras 96385070 inválido: dígito verificador deveria ser 4"},
        {"036000291450", sbInvalido, barEAN13,
         "Código de barras 036000291450 inválido: dígito verificador deveria ser 2"},
        {"789600000001", sbInvalido, barEAN13,
         "Código de barras 789600000001 inválido: dígito verificador deveria ser 8"},
        {"79", sbInvalido, barEAN13,
         "Código de barras 79 inválido: deve ter 13 dígitos (EAN-13), 12 (UPC-A) ou 8 (EAN-8), tem 2"},
        {"78960000000190", sbInvalido, barEAN13,
         "Código de barras 78960000000190 inválido: deve ter 13 dígitos (EAN-13), 12 (UPC-A) ou 8 (EAN-8), "
         "tem 14"},
        {"78960000A0019", sbInvalido, barEAN13,
         "Código de barras 78960000A0019 inválido: deve ter só dígitos"},
        {"789600000001 ", sbInvalido, barEAN13,
         "Código de barras 789600000001  inválido: deve ter só dígitos"},
        {"789600000001٩", sbInvalido, barEAN13,
         "Código de barras 789600000001٩ inválido: deve ter só dígitos"},
        {"", sbVazio, barEAN13, "Código de barras vazio"},
    };
    // An 8-digit code is checked as an EAN-8: for 96385070 the first seven digits weighted
    // 3,1,3,1,3,1,3 give 86, so the check digit should be 4, as in the valid 96385074.
    for (const TCaso& c : Casos) {
        SCOPED_TRACE(c.Barras);
        const TVornVerificacaoBarras v = VerificarBarras(c.Barras);
        EXPECT_EQ(v.Situacao, c.Situacao);
        EXPECT_EQ(v.Tipo, c.Tipo);
        EXPECT_EQ(v.Mensagem, c.Mensagem);
    }
}
