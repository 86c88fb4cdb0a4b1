#pragma once
// File, log and checksum routines shared by the device layer and the label component's log.
// Byte strings hold raw bytes (one byte per character); they are written as they are.

#include <cstdint>
#include <exception>
#include <string>

// Appends ABinaryString and CR LF to ArqTXT (translated first when Traduz). Nothing happens when
// ArqTXT is empty; any error while writing is swallowed, so logging never makes an operation fail.
void WriteLog(const std::string& ArqTXT, const std::string& ABinaryString, bool Traduz = false);

// Writes ABinaryString to ArqTXT: appended when AppendIfExists and the file exists, else into a new
// empty file; CR LF follows when AddLineBreak. Nothing happens when ArqTXT is empty, or when the file
// exists and there is nothing to write. ForceDirectory creates the missing folders of a new file.
// Failures raise std::system_error.
void WriteToTXT(const std::string& ArqTXT, const std::string& ABinaryString, bool AppendIfExists = true,
                bool AddLineBreak = true, bool ForceDirectory = false);

// A readable form of a byte string: control bytes by name ("[STX]", "[ESC]", ...), bytes 32 to 126 as
// themselves, every other byte as its decimal value in brackets ("[4]", "[200]").
std::string TranslateUnprintable(const std::string& ABinaryString);

// 16-bit CRC of the bytes of s, most significant bit first, from `initial`, with no reflection and no
// final complement. The defaults give CRC-16/XMODEM.
uint16_t StringCrcCCITT(const std::string& s, uint16_t initial = 0, uint16_t polynomial = 0x1021);

// An operating-system error code (errno when WinErro is 0) as eight upper-case hexadecimal digits.
std::string GetLastErrorAsHexaStr(int WinErro = 0);

// The dynamic class name of an error ("std::runtime_error", "std::system_error"...), for the logs and
// for the messages that name the class of the underlying error.
std::string VornExceptionClassName(const std::exception& e);
