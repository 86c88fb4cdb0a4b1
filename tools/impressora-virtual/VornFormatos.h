#pragma once
// How the virtual printer writes numbers and sizes for people: Portuguese separators.

#include <cstdint>
#include <cstdio>
#include <string>

// 10000 -> "10.000".
inline std::string Milhar(uint64_t AValor) {
    const std::string d = std::to_string(AValor);
    std::string r;
    for (size_t i = 0; i < d.size(); ++i) {
        if (i > 0 && (d.size() - i) % 3 == 0) r += '.';
        r += d[i];
    }
    return r;
}

// "623 bytes", "11,2 KB", "25,7 MB" (1 KB = 1024 bytes).
inline std::string TamanhoLegivel(uint64_t ABytes) {
    if (ABytes < 1024) return Milhar(ABytes) + (ABytes == 1 ? " byte" : " bytes");
    const bool mega = ABytes >= 1024 * 1024;
    const double v = static_cast<double>(ABytes) / (mega ? 1024.0 * 1024.0 : 1024.0);
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", v);
    std::string s = b;
    for (char& c : s)
        if (c == '.') c = ',';
    return s + (mega ? " MB" : " KB");
}
