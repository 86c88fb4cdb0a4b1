#pragma once
// Text and byte-string routines shared by the engine and the device layer.
// Text is UTF-8; byte strings hold raw bytes (one byte per character, in a single-byte code page).

#include <string>

// Returns the text unchanged; every error message passes through it.
std::string VornStr(const std::string& s);
