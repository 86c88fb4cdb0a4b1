/*
 * Number helpers: half-to-even rounding with saturation, big-endian byte decoding, and strict
 * decimal parsing built on std::from_chars.
 */
#include "util/VornUtilMath.h"

#include <charconv>
#include <cmath>
#include <limits>

int64_t RoundHalfEven(double AValue) {
    if (std::isnan(AValue)) return 0;
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    // -2^63 itself fits and passes through, so only values below it saturate low.
    if (AValue >= kLimit) return std::numeric_limits<int64_t>::max();
    if (AValue < -kLimit) return std::numeric_limits<int64_t>::min();
    double r = std::round(AValue); // halves away from zero
    // An exact half is rounded to the even neighbour through 2 * round(x / 2). 2.5 gives 2 *
    // round(1.25) = 2, 3.5 gives 2 * round(1.75) = 4, and -2.5 gives 2 * round(-1.25) = -2.
    if (std::fabs(AValue - std::trunc(AValue)) == 0.5) r = 2.0 * std::round(AValue / 2.0);
    return static_cast<int64_t>(r);
}

int32_t RoundHalfEvenInt32(double AValue) {
    const int64_t r = RoundHalfEven(AValue);
    if (r > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (r < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(r);
}

int32_t BEStrToInt(std::string_view ABEStr) {
    uint32_t r = 0;
    for (unsigned char c : ABEStr)
        r = (r << 8) | c;
    return static_cast<int32_t>(r);
}

std::optional<int32_t> TryStrToInt(std::string_view S) {
    const char* first = S.data();
    const char* last = S.data() + S.size();
    // from_chars rejects a leading '+', so it is skipped here. "+-5" is refused because from_chars
    // would accept the '-'.
    if (first != last && *first == '+') {
        ++first;
        if (first != last && *first == '-') return std::nullopt;
    }
    if (first == last) return std::nullopt;
    int32_t v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v);
    // An overflow gives result_out_of_range. Trailing characters leave ptr before last, so "12a"
    // fails, and a leading blank fails from_chars outright.
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return v;
}

int32_t StrToIntDef(std::string_view S, int32_t ADefault) {
    return TryStrToInt(S).value_or(ADefault);
}
