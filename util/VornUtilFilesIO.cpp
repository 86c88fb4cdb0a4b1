/*
 * Writes files and logs through std::filesystem and std::ofstream, and adds helpers that make
 * bytes and errors readable. WriteLog is WriteToTXT in append mode with a trailing CR LF and no
 * folder creation, and it swallows every exception. The CRC is computed one bit at a time with no
 * table. The error helpers turn an errno value or an exception's dynamic type into text for
 * messages.
 */
#include "util/VornUtilFilesIO.h"

#include <cerrno>
#include <cstdio>
#include <cxxabi.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <typeinfo>

namespace fs = std::filesystem;

void WriteLog(const std::string& ArqTXT, const std::string& ABinaryString, bool Traduz) {
    if (ArqTXT.empty()) return;
    try {
        // ForceDirectory is false here, so a log whose folder is missing fails to open, and the
        // catch below drops that failure.
        WriteToTXT(ArqTXT, Traduz ? TranslateUnprintable(ABinaryString) : ABinaryString, true, true, false);
    } catch (...) {
        // A log that cannot be written must not stop what is being logged.
    }
}

void WriteToTXT(const std::string& ArqTXT, const std::string& ABinaryString, bool AppendIfExists,
                bool AddLineBreak, bool ForceDirectory) {
    if (ArqTXT.empty()) return;
    std::error_code ec;
    const fs::path path(ArqTXT);
    // The error_code overload does not throw. When the check fails it returns false, and the file
    // is treated as new.
    const bool exists = fs::exists(path, ec);
    // An existing file with nothing to write is left untouched, even by the CR LF. A new file with
    // an empty string is still created, holding just CR LF when AddLineBreak is set.
    if (exists && ABinaryString.empty()) return;
    // create_directories throws std::filesystem::filesystem_error, which derives from
    // std::system_error, so the promise of the header holds.
    if (!exists && ForceDirectory && path.has_parent_path()) fs::create_directories(path.parent_path());

    // Binary mode writes CR LF as given, with no translation. The file is truncated when it is new
    // or when appending is off.
    std::ofstream out(path,
                      std::ios::binary | ((AppendIfExists && exists) ? std::ios::app : std::ios::trunc));
    if (!out) throw std::system_error(errno, std::generic_category(), "Erro abrindo o arquivo " + ArqTXT);
    out.write(ABinaryString.data(), static_cast<std::streamsize>(ABinaryString.size()));
    if (AddLineBreak) out.write("\r\n", 2);
    // close flushes the buffer, so checking the stream after it also catches write errors reported
    // at the flush.
    out.close();
    if (!out) throw std::system_error(errno, std::generic_category(), "Erro gravando o arquivo " + ArqTXT);
}

std::string TranslateUnprintable(const std::string& ABinaryString) {
    std::string r;
    r.reserve(ABinaryString.size());
    for (unsigned char c : ABinaryString) {
        const char* name = nullptr;
        switch (c) {
        case 0:
            name = "[NUL]";
            break;
        case 1:
            name = "[SOH]";
            break;
        case 2:
            name = "[STX]";
            break;
        case 3:
            name = "[ETX]";
            break;
        case 5:
            name = "[ENQ]";
            break;
        case 6:
            name = "[ACK]";
            break;
        case 8:
            name = "[BS]";
            break;
        case 9:
            name = "[TAB]";
            break;
        case 10:
            name = "[LF]";
            break;
        case 12:
            name = "[FF]";
            break;
        case 13:
            name = "[CR]";
            break;
        case 17:
            name = "[WAK]";
            break;
        case 21:
            name = "[NAK]";
            break;
        case 27:
            name = "[ESC]";
            break;
        case 28:
            name = "[FS]";
            break;
        case 29:
            name = "[GS]";
            break;
        default:
            break;
        }
        // Named control bytes take precedence. Other bytes below 32, and 127 and above, become
        // decimal, so "\x02A\x7F" gives "[STX]A[127]".
        if (name)
            r += name;
        else if (c >= 32 && c <= 126)
            r += static_cast<char>(c);
        else
            r += "[" + std::to_string(c) + "]";
    }
    return r;
}

uint16_t StringCrcCCITT(const std::string& s, uint16_t initial, uint16_t polynomial) {
    uint16_t crc = initial;
    // An empty s returns `initial` unchanged.
    for (unsigned char c : s) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool in = (c >> bit) & 1;
            const bool out = (crc & 0x8000) != 0;
            crc = static_cast<uint16_t>(crc << 1);
            // Each input bit, most significant first, is compared with the bit shifted out of the
            // top. When they differ the polynomial is XORed in, which equals shifting the message
            // through the register unreflected.
            if (out != in) crc ^= polynomial;
        }
    }
    return crc;
}

std::string GetLastErrorAsHexaStr(int WinErro) {
    // errno is read at call time. The cast to unsigned prints a negative code as two's complement,
    // so -1 gives "FFFFFFFF".
    const unsigned code = static_cast<unsigned>(WinErro == 0 ? errno : WinErro);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", code);
    return buf;
}

std::string VornExceptionClassName(const std::exception& e) {
    // typeid on a reference to a polymorphic type yields the dynamic type. __cxa_demangle returns
    // a malloc'd buffer, which the unique_ptr frees with std::free, and on failure (status != 0)
    // the mangled name is returned as it is.
    const char* mangled = typeid(e).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}
