/*
 * Maps each shared device enumeration to its enumerator's name for logs and lists, using a fixed
 * table indexed by the value.
 */
#include "device/VornDeviceTypes.h"

#include <array>

namespace {
// Any value past the end of the table gives an empty view instead of reading out of range.
template <size_t N> std::string_view pick(const std::array<std::string_view, N>& names, unsigned v) {
    return v < N ? names[v] : std::string_view{};
}
} // namespace

std::string_view EnumName(TVornDeviceType v) {
    // The table order must follow the ordinals: dtTCP is 4, so it reads n[4], "dtTCP", and a
    // stored 9 gives "".
    static constexpr std::array<std::string_view, 9> n{"dtNenhum", "dtFile",       "dtSerial",
                                                       "dtParallel", "dtTCP",     "dtRawPrinter",
                                                       "dtHook",   "dtUSB",       "dtBlueTooth"};
    return pick(n, v);
}

std::string_view EnumName(TVornTipoCodBarra v) {
    static constexpr std::array<std::string_view, 11> n{
        "barEAN13", "barEAN8",  "barSTANDARD", "barINTERLEAVED", "barCODE128", "barCODE39",
        "barCODE93", "barUPCA", "barCODABAR",  "barMSI",         "barCODE11"};
    return pick(n, v);
}

std::string_view EnumName(TVornSerialParity v) {
    static constexpr std::array<std::string_view, 5> n{"pNone", "pOdd", "pEven", "pMark", "pSpace"};
    return pick(n, v);
}

std::string_view EnumName(TVornSerialStop v) {
    static constexpr std::array<std::string_view, 3> n{"s1", "s1eMeio", "s2"};
    return pick(n, v);
}

std::string_view EnumName(TVornHandShake v) {
    static constexpr std::array<std::string_view, 4> n{"hsNenhum", "hsXON_XOFF", "hsRTS_CTS", "hsDTR_DSR"};
    return pick(n, v);
}

std::string_view EnumName(TVornUSBHardwareType v) {
    static constexpr std::array<std::string_view, 4> n{"htUnknown", "htPOSPrinter", "htLabelPrinter",
                                                       "htFiscal"};
    return pick(n, v);
}
