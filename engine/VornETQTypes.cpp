/*
 * Turns each label enumeration value into its enumerator's name by indexing a fixed array with the
 * value's ordinal. Each array lists the names in declaration order. Adding, removing or reordering
 * an enumerator therefore needs the matching array and its EnumCount changed as well, or names
 * would shift onto the wrong values.
 */
#include "engine/VornETQTypes.h"

#include <array>

namespace {
// The bound check makes any ordinal at or past N give an empty view; for example, a TVornETQDPI of
// 3 with N = 3 returns empty rather than reading past the array.
template <size_t N> std::string_view pick(const std::array<std::string_view, N>& names, unsigned v) {
    return v < N ? names[v] : std::string_view{};
}
} // namespace

std::string_view EnumName(TVornETQModelo v) {
    // Index 4 is "etqEpl2" because the enumeration declares etqEpl2 after etqZPLII.
    static constexpr std::array<std::string_view, 6> n{"etqNenhum", "etqPpla", "etqPplb",
                                                       "etqZPLII",  "etqEpl2", "etqEscLabel"};
    return pick(n, v);
}

std::string_view EnumName(TVornETQUnidade v) {
    static constexpr std::array<std::string_view, 4> n{"etqMilimetros", "etqPolegadas", "etqDots",
                                                       "etqDecimoDeMilimetros"};
    return pick(n, v);
}

std::string_view EnumName(TVornETQDPI v) {
    static constexpr std::array<std::string_view, 3> n{"dpi203", "dpi300", "dpi600"};
    return pick(n, v);
}

std::string_view EnumName(TVornETQOrientacao v) {
    static constexpr std::array<std::string_view, 4> n{"orNormal", "or270", "or180", "or90"};
    return pick(n, v);
}

std::string_view EnumName(TVornETQOrigem v) {
    static constexpr std::array<std::string_view, 3> n{"ogNone", "ogTop", "ogBottom"};
    return pick(n, v);
}

std::string_view EnumName(TVornETQDeteccaoEtiqueta v) {
    static constexpr std::array<std::string_view, 3> n{"mdeNone", "mdeGap", "mdeBlackMark"};
    return pick(n, v);
}

std::string_view EnumName(TVornETQBackFeed v) {
    static constexpr std::array<std::string_view, 3> n{"bfNone", "bfOn", "bfOff"};
    return pick(n, v);
}

std::string_view EnumName(TVornETQPaginaCodigo v) {
    static constexpr std::array<std::string_view, 7> n{"pceNone", "pce437",  "pce850", "pce852",
                                                       "pce860",  "pce1250", "pce1252"};
    return pick(n, v);
}

std::string_view EnumName(TVornETQBarraExibeCodigo v) {
    static constexpr std::array<std::string_view, 3> n{"becPadrao", "becSIM", "becNAO"};
    return pick(n, v);
}
