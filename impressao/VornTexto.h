#pragma once
// The clean-up the main window applies to product data before it goes on a label.

#include <QString>

// A copy of the text of the same length: the accented letters of Portuguese (À-Ü, à-ü, Ç, ç, Ñ, ñ)
// lose their accent, and the symbols # & ' < > | § ª ² ³ ´ ¹ º become a blank each; every other
// character stays as it is (Å, Æ, Ø, ý among them).
QString RetiraAcentuacao(const QString& Str);

// The digits '0' to '9' of the text, in their order; "000" when there is none.
QString SoNumeros(const QString& Texto);
