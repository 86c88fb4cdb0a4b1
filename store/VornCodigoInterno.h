#pragma once
// Internal EAN-13 codes for products that have no bar code. The next number comes from the counter
// BarrasAtual of the store's parameters row; the code is that number followed by its EAN-13 check
// digit, without leading zeros. For a 12-digit counter it is a 13-digit EAN-13; a shorter counter
// gives a shorter code (7 -> 79), a longer one a longer code (13 digits -> 14 characters).
//
// Taking a number, writing the product's code and advancing the counter happen in one database
// transaction (TVornBancoDados::GravarCodigoInterno): two workstations never get the same number,
// and a number is used only when the product really received it.

#include <QString>

// The EAN-13 check digit ('0' to '9') of the first 12 characters of Cod: digits in odd positions
// count once, in even positions three times; the digit brings the sum up to a multiple of 10.
// Throws std::runtime_error when Cod does not start with 12 digits.
QString CalculaDigEAN13(const QString& Cod);

// S without trailing characters below 33 (blanks, control characters) and without leading characters
// below 33 or '0'; the last character is always kept: "000" -> "0", "0012300" -> "12300",
// " 00 45" -> "45", "12 34" stays, blanks only -> "".
QString RemoveZeros(const QString& S);

// The code for the counter's value as the database gives it (digits, optionally with a fraction
// after '.' or ','): the value rounded to an integer, written with at least 13 digits, then the check
// digit of the value written with at least 12, then RemoveZeros. Throws std::runtime_error for an
// empty, negative or non-numeric counter.
QString MontarCodigoInterno(const QString& Contador);
