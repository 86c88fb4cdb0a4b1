#pragma once
// Enumerations shared by the device front, its transports and the label engine.
// Ordinals are fixed: settings files, lists and the USB identification list store them as numbers.

#include <cstdint>
#include <string_view>

enum TVornDeviceType : uint8_t {
    dtNenhum,
    dtFile,
    dtSerial,
    dtParallel,
    dtTCP,
    dtRawPrinter,
    dtHook,
    dtUSB,
    dtBlueTooth
};

enum TVornTipoCodBarra : uint8_t {
    barEAN13,
    barEAN8,
    barSTANDARD,
    barINTERLEAVED,
    barCODE128,
    barCODE39,
    barCODE93,
    barUPCA,
    barCODABAR,
    barMSI,
    barCODE11
};

enum TVornSerialParity : uint8_t { pNone, pOdd, pEven, pMark, pSpace };

enum TVornSerialStop : uint8_t { s1, s1eMeio, s2 };

enum TVornHandShake : uint8_t { hsNenhum, hsXON_XOFF, hsRTS_CTS, hsDTR_DSR };

enum TVornUSBHardwareType : uint8_t { htUnknown, htPOSPrinter, htLabelPrinter, htFiscal };

// The enumerator's own name ("dtSerial", "barEAN13", ...), for logs and lists;
// "" for a value outside the enumeration.
std::string_view EnumName(TVornDeviceType v);
std::string_view EnumName(TVornTipoCodBarra v);
std::string_view EnumName(TVornSerialParity v);
std::string_view EnumName(TVornSerialStop v);
std::string_view EnumName(TVornHandShake v);
std::string_view EnumName(TVornUSBHardwareType v);
