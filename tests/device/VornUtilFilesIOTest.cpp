// File, log and checksum routines.

#include <gtest/gtest.h>

#include <cerrno>

#include "tests/support/Arquivos.h"
#include "util/VornUtilFilesIO.h"

// Bytes below space and from 127 up become a bracketed mnemonic where one is defined, else their
// decimal value in brackets: 0x04 gives [4] and 0xC8 gives [200]. Space through '~' pass
// unchanged.
TEST(VornFilesIO, TranslateUnprintableNamesControlBytes) {
    EXPECT_EQ(TranslateUnprintable(std::string("\x1b"
                                               "A\r\n",
                                               4)),
              "[ESC]A[CR][LF]");
    EXPECT_EQ(TranslateUnprintable(std::string("\0\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0b\x0c", 12)),
              "[NUL][SOH][STX][ETX][4][ENQ][ACK][7][BS][TAB][11][FF]");
    EXPECT_EQ(TranslateUnprintable("\x11\x15\x1c\x1d\x1f ~\x7f\xc8\xff"),
              "[WAK][NAK][FS][GS][31] ~[127][200][255]");
}

// The default start value and polynomial give the first check value, while start 0xFFFF with
// polynomial 0x1021 gives the second. Empty input gives 0 with the defaults.
TEST(VornFilesIO, CrcCcittIsXmodemByDefault) {
    EXPECT_EQ(StringCrcCCITT("123456789"), 0x31C3);
    EXPECT_EQ(StringCrcCCITT("123456789", 0xFFFF, 0x1021), 0x29B1); // CRC-16/CCITT-FALSE
    EXPECT_EQ(StringCrcCCITT(""), 0);
}

// The code prints as eight upper-case hex digits. With no argument it reads errno, so EACCES, 13,
// shows as 0000000D.
TEST(VornFilesIO, ErrorCodeAsEightHexDigits) {
    EXPECT_EQ(GetLastErrorAsHexaStr(2), "00000002");
    EXPECT_EQ(GetLastErrorAsHexaStr(0x1ab), "000001AB");
    errno = EACCES;
    EXPECT_EQ(GetLastErrorAsHexaStr(), "0000000D");
}

// The three flags are append, add CR LF and create missing folders. Traced: "um" is written with a
// line end, then the raw bytes without one, then "tres" overwrites the file. Without the last flag
// a missing folder throws system_error.
TEST(VornFilesIO, WriteToTxtAppendsCreatesAndForcesFolders) {
    TempDir dir;
    const std::string arq = dir / "a.txt";
    WriteToTXT(arq, "um", true, true, false);
    WriteToTXT(arq,
               std::string("\x02"
                           "dois",
                           5),
               true, false, false);
    EXPECT_EQ(ReadFile(arq), "um\r\n\x02"
                             "dois");
    WriteToTXT(arq, "", true, true, false); // existing file, nothing to write
    EXPECT_EQ(ReadFile(arq), "um\r\n\x02"
                             "dois");
    WriteToTXT(arq, "tres", false, false, false);
    EXPECT_EQ(ReadFile(arq), "tres");

    EXPECT_THROW(WriteToTXT(dir / "x/y/b.txt", "b", true, true, false), std::system_error);
    WriteToTXT(dir / "x/y/b.txt", "b", true, true, true);
    EXPECT_EQ(ReadFile(dir / "x/y/b.txt"), "b\r\n");
}

// WriteLog appends each entry with CR LF, and its third argument chooses whether control bytes are
// translated. Write failures, including a missing folder or an empty path, are swallowed.
TEST(VornFilesIO, WriteLogTranslatesOnRequestAndSwallowsErrors) {
    TempDir dir;
    WriteLog(dir / "log.txt",
             "\x1b"
             "A",
             true);
    WriteLog(dir / "log.txt",
             "\x1b"
             "A",
             false);
    EXPECT_EQ(ReadFile(dir / "log.txt"), "[ESC]A\r\n\x1b"
                                         "A\r\n");
    EXPECT_NO_THROW(WriteLog(dir / "sem-pasta/log.txt", "x"));
    EXPECT_FALSE(std::filesystem::exists(dir / "sem-pasta"));
    EXPECT_NO_THROW(WriteLog("", "x"));
}
