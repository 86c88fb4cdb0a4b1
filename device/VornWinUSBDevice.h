#pragma once
// USB printer access: enumeration of the USB printers and USB serial adapters, their identification,
// and the open/read/write/close of one device.
//
// Only the settings exist yet; enumeration finds no device.

#include <string>

#include "device/VornDeviceTypes.h"

class TVornUSBWinDeviceAPI {
public:
    // Number of devices found.
    int FindUSBPrinters() { return 0; }

    int TimeOut() const { return fTimeOut; }
    void SetTimeOut(int AValue) { fTimeOut = AValue; }
    // The kind of device the caller looks for (the label component asks for label printers).
    TVornUSBHardwareType HardwareType() const { return fHardwareType; }
    void SetHardwareType(TVornUSBHardwareType AValue) { fHardwareType = AValue; }
    const std::string& LogFile() const { return fLogFile; }
    void SetLogFile(const std::string& AValue) { fLogFile = AValue; }

private:
    int fTimeOut = 1000;
    TVornUSBHardwareType fHardwareType = htUnknown;
    std::string fLogFile;
};
