#pragma once
// Small text routines of the device layer (ASCII upper case, blanks, integers), kept inline.

#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "util/VornUtilMath.h"

namespace vorn_device {

inline std::string Upper(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return r;
}

inline std::string Lower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

// Removes blanks and control characters at both ends.
inline std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return std::string(s.substr(b, e - b));
}

inline bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

inline bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

inline bool EqualsNoCase(std::string_view a, std::string_view b) {
    return Upper(a) == Upper(b);
}

// A count with '.' between thousands, as messages to the operator write it: 16384 -> "16.384".
inline std::string Milhares(unsigned long long n) {
    std::string r = std::to_string(n);
    for (int i = static_cast<int>(r.size()) - 3; i > 0; i -= 3)
        r.insert(static_cast<size_t>(i), 1, '.');
    return r;
}

// A whole decimal integer with an optional sign that fits 32 bits; nothing otherwise.
inline std::optional<int> ParseInt(std::string_view s) {
    return TryStrToInt(s);
}

} // namespace vorn_device
