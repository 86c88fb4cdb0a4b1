#pragma once
// Number routines shared by the engine and the device layer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Rounds to the nearest integer, exact halves to the even one (2.5 gives 2, 3.5 gives 4, -2.5
// gives -2). Values beyond the 64-bit range saturate; NaN gives 0.
int64_t RoundHalfEven(double AValue);

// The same, saturated to the 32-bit range.
int32_t RoundHalfEvenInt32(double AValue);

// The bytes of ABEStr read as one big-endian number; 0 for an empty string. Meant for at most four
// bytes: with more, the last four count.
int32_t BEStrToInt(std::string_view ABEStr);

// A decimal integer with an optional sign and no blanks that fits in 32 bits; nothing otherwise.
std::optional<int32_t> TryStrToInt(std::string_view S);

// TryStrToInt, or ADefault when S is not such a number.
int32_t StrToIntDef(std::string_view S, int32_t ADefault);
