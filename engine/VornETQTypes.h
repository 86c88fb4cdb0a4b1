#pragma once
// Enumerations of the label engine. Ordinals are fixed: the settings window picks them by list
// position, and the settings file and the USB identification list store them as numbers.

#include <cstdint>
#include <string_view>

#include "device/VornDeviceTypes.h"

enum TVornETQModelo : uint8_t { etqNenhum, etqPpla, etqPplb, etqZPLII, etqEpl2, etqEscLabel };

enum TVornETQUnidade : uint8_t { etqMilimetros, etqPolegadas, etqDots, etqDecimoDeMilimetros };

enum TVornETQDPI : uint8_t { dpi203, dpi300, dpi600 };

enum TVornETQOrientacao : uint8_t { orNormal, or270, or180, or90 };

enum TVornETQOrigem : uint8_t { ogNone, ogTop, ogBottom };

enum TVornETQDeteccaoEtiqueta : uint8_t { mdeNone, mdeGap, mdeBlackMark };

enum TVornETQBackFeed : uint8_t { bfNone, bfOn, bfOff };

enum TVornETQPaginaCodigo : uint8_t { pceNone, pce437, pce850, pce852, pce860, pce1250, pce1252 };

enum TVornETQBarraExibeCodigo : uint8_t { becPadrao, becSIM, becNAO };

// The enumerator's own name ("etqZPLII", "dpi300", ...), for logs and lists;
// "" for a value outside the enumeration.
std::string_view EnumName(TVornETQModelo v);
std::string_view EnumName(TVornETQUnidade v);
std::string_view EnumName(TVornETQDPI v);
std::string_view EnumName(TVornETQOrientacao v);
std::string_view EnumName(TVornETQOrigem v);
std::string_view EnumName(TVornETQDeteccaoEtiqueta v);
std::string_view EnumName(TVornETQBackFeed v);
std::string_view EnumName(TVornETQPaginaCodigo v);
std::string_view EnumName(TVornETQBarraExibeCodigo v);

// Number of values of each enumeration, for filling lists in ordinal order.
template <typename E> constexpr int EnumCount();
template <> constexpr int EnumCount<TVornETQModelo>() {
    return 6;
}
template <> constexpr int EnumCount<TVornETQUnidade>() {
    return 4;
}
template <> constexpr int EnumCount<TVornETQDPI>() {
    return 3;
}
template <> constexpr int EnumCount<TVornETQOrientacao>() {
    return 4;
}
template <> constexpr int EnumCount<TVornETQOrigem>() {
    return 3;
}
template <> constexpr int EnumCount<TVornETQDeteccaoEtiqueta>() {
    return 3;
}
template <> constexpr int EnumCount<TVornETQBackFeed>() {
    return 3;
}
template <> constexpr int EnumCount<TVornETQPaginaCodigo>() {
    return 7;
}
template <> constexpr int EnumCount<TVornETQBarraExibeCodigo>() {
    return 3;
}
