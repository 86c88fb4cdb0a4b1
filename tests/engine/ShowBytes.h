#pragma once
// Makes control bytes and bytes above 126 visible in test failure messages: CR LF as "<CR><LF>" and a
// new line, other bytes as "<HH>".

#include <string>

inline std::string ShowBytes(const std::string& s) {
    static const char* d = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b == '\r') {
            out += "<CR>";
        } else if (b == '\n') {
            out += "<LF>\n";
        } else if (b < 32 || b > 126) {
            out += '<';
            out += d[b >> 4];
            out += d[b & 15];
            out += '>';
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

// Compares whole byte strings, showing both sides readably when they differ.
#define EXPECT_BYTES_EQ(actual, expected) EXPECT_EQ(ShowBytes(actual), ShowBytes(expected))
