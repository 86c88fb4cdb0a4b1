/*
 * Validates a stored bar code by characters, length and GS1 check digit. VerificarBarras rejects
 * empty or non-digit text and picks the symbology from the length. It then recomputes the check
 * digit over all but the last digit with DigitoVerificador and compares it with the last one.
 */
#include "impressao/VornCodigoBarras.h"

#include <algorithm>

char DigitoVerificador(std::string_view Digitos) {
    int Soma = 0;
    // The rightmost digit given, the one beside the check digit, weighs three.
    bool Triplo = true;
    for (auto c = Digitos.rbegin(); c != Digitos.rend(); ++c, Triplo = !Triplo)
        Soma += (*c - '0') * (Triplo ? 3 : 1);
    // Worked example: "1234567" gives 7·3+6+5·3+4+3·3+2+1·3 = 60, so the digit is '0'. The outer %
    // 10 turns a remainder of 0 into 0 rather than 10.
    return static_cast<char>('0' + (10 - Soma % 10) % 10);
}

TVornVerificacaoBarras VerificarBarras(std::string_view Barras) {
    const std::string Codigo(Barras);
    // An empty code reports barEAN13 as its type, like every code that is not valid.
    if (Barras.empty()) return {sbVazio, barEAN13, "Código de barras vazio"};
    const auto Invalido = [&](const std::string& Motivo) {
        return TVornVerificacaoBarras{sbInvalido, barEAN13,
                                      "Código de barras " + Codigo + " inválido: " + Motivo};
    };
    if (!std::all_of(Barras.begin(), Barras.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return Invalido("deve ter só dígitos");
    TVornTipoCodBarra Tipo;
    switch (Barras.size()) {
    case 13:
        Tipo = barEAN13;
        break;
    case 12:
        Tipo = barUPCA;
        break;
    case 8:
        Tipo = barEAN8;
        break;
    default:
        return Invalido("deve ter 13 dígitos (EAN-13), 12 (UPC-A) ou 8 (EAN-8), tem " +
                        std::to_string(Barras.size()));
    }
    const char Digito = DigitoVerificador(Barras.substr(0, Barras.size() - 1));
    // The message names the digit expected, so the operator can correct the stored code.
    if (Barras.back() != Digito) return Invalido(std::string("dígito verificador deveria ser ") + Digito);
    return {sbValido, Tipo, {}};
}
