// The device front: port grammar, port normalisation, activation, device type rules, parameters
// string, time-outs, positioned text and the log.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>

#include "device/VornDevice.h"
#include "tests/support/Arquivos.h"
#include "tests/support/Mensagens.h"

using ::testing::HasSubstr;

namespace {

// Printer list that returns exactly the names and default it was built with, so a test decides
// which port texts count as installed printers.
class TListaFixa : public TVornListaImpressoras {
public:
    explicit TListaFixa(std::vector<std::string> nomes, std::string padrao = "")
        : nomes_(std::move(nomes)), padrao_(std::move(padrao)) {}
    std::vector<std::string> Impressoras() override { return nomes_; }
    std::string ImpressoraPadrao() override { return padrao_; }

private:
    std::vector<std::string> nomes_;
    std::string padrao_;
};

} // namespace

// Each case pairs a port text with the kind DeduzirTipoPorta must pick. Prefixes such as TCP:,
// RAW:, FILE: and NULL match without regard to case ("tcp:impressora", "null:qualquer"), and a
// bare name ending in .txt is a file. Paths under /dev split into parallel (lp, usb/lp) and serial
// (ttyS, ttyUSB, pts, serial/by-id).
TEST(VornDeviceGrammar, PortTextsSelectTheirTransportKind) {
    TVornDevice dev;
    // Ownership of the list passes into the raw-printer part through the unique_ptr, and three of
    // the cases below match it by name.
    dev.Raw().SetListaImpressoras(std::make_unique<TListaFixa>(
        std::vector<std::string>{"Etiquetadora 1", "\\\\CAIXA\\zebra", "LPT9-impressora"}));
    const struct {
        const char* porta;
        TVornDeviceType tipo;
    } casos[] = {
        {"*", dtRawPrinter},
        {"NULL", dtNenhum},
        {"null:qualquer", dtNenhum},
        {"TCP:192.0.2.5:9100", dtTCP},
        {"tcp:impressora", dtTCP},
        {"RAW:Etiquetadora", dtRawPrinter},
        {"BTH:Printer", dtBlueTooth},
        {"etiquetas.txt", dtFile},
        {"SAIDA.TXT", dtFile},
        {"FILE:c:\\x.prn", dtFile},
        {"file:/tmp/etq.prn", dtFile},
        {"LPT1", dtParallel},
        {"/dev/lp0", dtParallel},
        {"/dev/usb/lp0", dtParallel},
        {"COM3", dtSerial},
        {"\\\\.\\COM10", dtSerial},
        {"/dev/ttyS0", dtSerial},
        {"/dev/ttyUSB0", dtSerial},
        {"/dev/pts/4", dtSerial},
        {"/dev/serial/by-id/usb-Elgin_L42-if00", dtSerial},
        {"DLL", dtHook},
        {"USB:Zebra, GC420t", dtUSB},
        {"\\\\?\\USB#VID_0A5F&PID_00D3#", dtUSB},
        {"\\\\?\\usb#vid_0a5f&pid_00d3#", dtUSB},
        // Installed printers, by name and without regard to case, before the path rule.
        {"Etiquetadora 1", dtRawPrinter},
        {"etiquetadora 1", dtRawPrinter},
        {"\\\\CAIXA\\zebra", dtRawPrinter},
        {"\\\\OUTRO\\zebra", dtFile},
        {"pasta/saida.prn", dtFile},
        // A rule earlier in the order wins over an installed printer of the same name.
        {"LPT9-impressora", dtParallel},
        {"XYZ", dtNenhum},
        {"", dtNenhum},
    };
    // Enum names are compared rather than raw values so a failure prints readable kinds, and the
    // streamed port text identifies the failing case.
    for (const auto& c : casos)
        EXPECT_EQ(EnumName(dev.DeduzirTipoPorta(c.porta)), EnumName(c.tipo)) << "port text: " << c.porta;
}

// With no printer list set, the name that gave dtRawPrinter above matches no rule and gives
// dtNenhum, so matching by printer name depends on SetListaImpressoras.
TEST(VornDeviceGrammar, WithoutSpoolerPrintersAPrinterNameIsNoPort) {
    TVornDevice dev;
    EXPECT_EQ(dev.DeduzirTipoPorta("Etiquetadora 1"), dtNenhum);
}

TEST(VornDevicePorta, IsTrimmedAndUpperCasedForParallelAndSerialPorts) {
    TVornDevice dev;
    dev.SetPorta("lpt1");
    EXPECT_EQ(dev.Porta(), "LPT1");
    EXPECT_EQ(dev.DeviceType(), dtParallel);
    EXPECT_TRUE(dev.IsParallelPort());
    dev.SetPorta(" com3 ");
    EXPECT_EQ(dev.Porta(), "COM3");
    EXPECT_EQ(dev.DeviceType(), dtSerial);
    EXPECT_TRUE(dev.IsSerialPort());
    dev.SetPorta("Tcp:192.0.2.5");
    EXPECT_EQ(dev.Porta(), "Tcp:192.0.2.5");
    EXPECT_TRUE(dev.IsTCPPort());
    // Device() returns the transport object for the current kind, and comparing addresses checks
    // that it is the TCP member itself.
    EXPECT_EQ(&dev.Device(), &dev.TCP());
    dev.SetPorta("  saida.txt\t");
    EXPECT_EQ(dev.Porta(), "saida.txt");
    EXPECT_TRUE(dev.IsTXTFilePort());
    // A text-file port is served through the same object as parallel ports.
    EXPECT_EQ(&dev.Device(), &dev.LPT());
}

// "XYZ" deduces dtNenhum just as "NULL" does, yet Ativar refuses it. Whether activation is allowed
// therefore rests on the port text, not only on the deduced kind.
TEST(VornDeviceAtivar, EmptyOrUnknownPortIsNotDefinedAndStaysInactive) {
    for (const char* porta : {"", "XYZ"}) {
        TVornDevice dev;
        dev.SetPorta(porta);
        ExpectRuntimeError([&] { dev.Ativar(); }, "Porta não definida");
        EXPECT_FALSE(dev.Ativo()) << porta;
    }
}

// A NULL port is a sink: sends are dropped, reads give an empty string or zero, and EmLinha
// reports online even with a zero time-out.
TEST(VornDeviceAtivar, NullPortAcceptsEverySendAndReadsNothing) {
    TVornDevice dev;
    dev.SetPorta("NULL");
    dev.SetAtivo(true);
    EXPECT_TRUE(dev.Ativo());
    dev.EnviaString(std::string("\x02L\r\nE\r\n", 7));
    dev.EnviaByte(27);
    // Asks for five bytes within 100 ms and gets an empty string.
    EXPECT_EQ(dev.LeString(100, 5, ""), "");
    EXPECT_EQ(dev.LeByte(100), 0);
    EXPECT_EQ(dev.BytesParaLer(), 0);
    EXPECT_TRUE(dev.EmLinha(0));
    dev.Limpar();
    dev.SetAtivo(false);
    EXPECT_FALSE(dev.Ativo());
}

// While active, SetPorta accepts only the current text. Any other text throws and leaves both
// Porta and DeviceType unchanged until Desativar.
TEST(VornDeviceAtivar, PortCannotChangeWhileActive) {
    TVornDevice dev;
    dev.SetPorta("NULL");
    dev.Ativar();
    dev.SetPorta("NULL"); // the same text is accepted silently
    ExpectRuntimeError([&] { dev.SetPorta("LPT1"); }, "Não é possível mudar a Porta com o Dispositivo Ativo");
    EXPECT_EQ(dev.Porta(), "NULL");
    EXPECT_EQ(dev.DeviceType(), dtNenhum);
    dev.Desativar();
    dev.SetPorta("LPT1");
    EXPECT_EQ(dev.Porta(), "LPT1");
}

// SetDeviceType may override the deduced kind only in allowed pairs: a file port may become serial
// or parallel, and a serial port may become a file.
TEST(VornDeviceType, FollowsTheCompatibilityRules) {
    TVornDevice dev;
    dev.SetPorta("saida.txt");
    dev.SetDeviceType(dtSerial); // a file port may be declared serial
    EXPECT_EQ(dev.DeviceType(), dtSerial);
    // Changing the kind also switches Device() to that kind's transport object.
    EXPECT_EQ(&dev.Device(), &dev.Serial());
    dev.SetDeviceType(dtParallel); // accepted without a check
    EXPECT_EQ(&dev.Device(), &dev.LPT());

    // The compatibility check is made against the current port text, so from here on the rules for
    // COM1 apply.
    dev.SetPorta("COM1");
    dev.SetDeviceType(dtFile); // a serial port may be written as a file
    EXPECT_EQ(dev.DeviceType(), dtFile);
    // A refused change throws and keeps both the dtFile kind and the LPT transport it selected.
    ExpectRuntimeError([&] { dev.SetDeviceType(dtTCP); },
                       "Tipo de dispositivo informado não condiz com o valor da Porta");
    EXPECT_EQ(dev.DeviceType(), dtFile);
    EXPECT_EQ(&dev.Device(), &dev.LPT());
}

// DeviceToString(false) lists every setting with its value, defaults included, with an empty
// HANDSHAKE for none. ParamsString lists only settings that differ from the defaults, so a fresh
// device gives an empty string.
TEST(VornDeviceParams, DefaultsGiveTheFullLineAndAnEmptyParamsString) {
    TVornDevice dev;
    EXPECT_EQ(
        dev.DeviceToString(false),
        "BAUD=9600 DATA=8 PARITY=N STOP=1 HANDSHAKE= MAXBANDWIDTH=0 SENDBYTESCOUNT=0 SENDBYTESINTERVAL=0");
    EXPECT_EQ(dev.ParamsString(), "");
}

// SetParamsString reads key=value pairs in any case. ParamsString writes them back upper-cased in
// a fixed order, with parity as one letter and the flow flag the handshake implies: "even" becomes
// E, and rts/cts adds HARDFLOW.
TEST(VornDeviceParams, ParamsStringRoundTrips) {
    TVornDevice dev;
    dev.SetParamsString("baud=19200 parity=even stop=2 handshake=rts/cts");
    EXPECT_EQ(dev.Baud(), 19200);
    EXPECT_EQ(dev.Parity(), pEven);
    EXPECT_EQ(dev.Stop(), s2);
    EXPECT_EQ(dev.HandShake(), hsRTS_CTS);
    EXPECT_EQ(dev.ParamsString(), "BAUD=19200 PARITY=E STOP=2 HANDSHAKE=RTS/CTS HARDFLOW");

    // Each call first resets baud, data, parity, stop and handshake to their defaults, while the
    // pacing pair persists between calls. That is why the last case, whose values are all
    // unrecognised, reads back only the pacing set by the case before it. Stop bits of one and a
    // half are written "1,5".
    const struct {
        const char* entrada;
        const char* lido;
    } casos[] = {
        {"DATA=7 PARITY=O STOP=1,5", "DATA=7 PARITY=O STOP=1,5"},
        {" Handshake = xon/xoff ", "HANDSHAKE=XON/XOFF SOFTFLOW"},
        {"HARDFLOW", "HANDSHAKE=RTS/CTS HARDFLOW"},
        {"handshake=dtr/dsr SENDBYTESCOUNT=512 SENDBYTESINTERVAL=50",
         "HANDSHAKE=DTR/DSR SENDBYTESCOUNT=512 SENDBYTESINTERVAL=50"},
        // Unknown values leave the setting alone.
        {"BAUD=rapido PARITY=X STOP=3 DATA= HANDSHAKE=ABC", "SENDBYTESCOUNT=512 SENDBYTESINTERVAL=50"},
    };
    for (const auto& c : casos) {
        dev.SetParamsString(c.entrada);
        EXPECT_EQ(dev.ParamsString(), c.lido) << c.entrada;
        // A fresh device fed the full settings line must reproduce it, so DeviceToString and
        // SetParamsString agree on every key.
        TVornDevice copia;
        copia.SetParamsString(dev.DeviceToString(false));
        EXPECT_EQ(copia.DeviceToString(false), dev.DeviceToString(false)) << c.entrada;
    }
}

TEST(VornDeviceParams, EmptyStringResetsSerialSettingsAndKeepsPacing) {
    TVornDevice dev;
    dev.SetParamsString(
        "BAUD=115200 DATA=7 PARITY=M STOP=2 SOFTFLOW SENDBYTESCOUNT=100 SENDBYTESINTERVAL=20");
    // An empty text performs only the reset: serial settings return to their defaults (9600 baud,
    // no flow control) while the pacing pair stays.
    dev.SetParamsString("");
    EXPECT_EQ(dev.ParamsString(), "SENDBYTESCOUNT=100 SENDBYTESINTERVAL=20");
    EXPECT_EQ(dev.Baud(), 9600);
    EXPECT_FALSE(dev.SoftFlow());
}

// Range checks throw before storing, so a rejected value keeps the previous one. 4000000 is the
// top of the accepted range and 4000001 the first rejected. SetParamsString applies the same
// checks with the same message.
TEST(VornDeviceParams, OutOfRangeValuesFailAndKeepThePreviousValue) {
    TVornDevice dev;
    dev.SetBaud(19200);
    const std::string erroBaud =
        "Valor deve estar na faixa de 50 a 4000000.\nNormalmente os equipamentos Seriais utilizam: 9600";
    ExpectRuntimeError([&] { dev.SetBaud(49); }, erroBaud);
    EXPECT_EQ(dev.Baud(), 19200);
    dev.SetBaud(4000000);
    EXPECT_EQ(dev.Baud(), 4000000);
    ExpectRuntimeError([&] { dev.SetBaud(4000001); }, erroBaud);
    ExpectRuntimeError([&] { dev.SetParamsString("BAUD=49"); }, erroBaud);

    const std::string erroData =
        "Valor deve estar na faixa de 5 a 8.\nNormalmente os equipamentos Seriais utilizam: 7 ou 8";
    ExpectRuntimeError([&] { dev.SetData(9); }, erroData);
    ExpectRuntimeError([&] { dev.SetParamsString("DATA=4"); }, erroData);
    // Data is still the default 8 after both rejected values.
    EXPECT_EQ(dev.Data(), 8);
}

// HandShake and the HardFlow/SoftFlow flags are one setting seen two ways. Setting a handshake
// sets its flag, and SetSoftFlow(true) selects XON/XOFF. Clearing a flag drops the handshake to
// none only when that flag's handshake is the active one.
TEST(VornDeviceParams, HandshakeAndFlowFlagsFollowEachOther) {
    TVornDevice dev;
    dev.SetHandShake(hsRTS_CTS);
    EXPECT_TRUE(dev.HardFlow());
    EXPECT_FALSE(dev.SoftFlow());
    dev.SetHardFlow(false);
    EXPECT_EQ(dev.HandShake(), hsNenhum);
    EXPECT_FALSE(dev.HardFlow());
    dev.SetSoftFlow(true);
    EXPECT_EQ(dev.HandShake(), hsXON_XOFF);
    dev.SetHardFlow(false); // not the active handshake: nothing changes
    EXPECT_EQ(dev.HandShake(), hsXON_XOFF);
}

// The time-out is kept in milliseconds, and SetTimeOut(0) stores 1000 rather than zero. TimeOut is
// the whole-second view: 1500 ms gives 1, so it truncates, and 250 ms also gives 1, so it never
// goes below one.
TEST(VornDeviceTimeOut, SecondsAndMillisecondsViews) {
    TVornDevice dev;
    EXPECT_EQ(dev.TimeOutMilissegundos(), 3000);
    EXPECT_EQ(dev.TimeOut(), 3);
    dev.SetTimeOut(0);
    EXPECT_EQ(dev.TimeOutMilissegundos(), 1000);
    dev.SetTimeOutMilissegundos(1500);
    EXPECT_EQ(dev.TimeOut(), 1);
    dev.SetTimeOutMilissegundos(250);
    EXPECT_EQ(dev.TimeOut(), 1);
    dev.SetTimeOut(7);
    EXPECT_EQ(dev.TimeOutMilissegundos(), 7000);
}

// The setting is passed on to the serial transport chosen by COM2, and is read back from that
// object directly.
TEST(VornDeviceTimeOut, ReachesTheActiveTransport) {
    TVornDevice dev;
    dev.SetPorta("COM2");
    dev.SetTimeOutMilissegundos(1234);
    EXPECT_EQ(dev.Serial().GetTimeOutMilissegundos(), 1234);
}

// With no name set, the document name is the class name, and names that are set are trimmed.
TEST(VornDeviceNomeDocumento, DefaultsToTheClassNameAndIsTrimmed) {
    TVornDevice dev;
    EXPECT_EQ(dev.NomeDocumento(), "TVornDevice");
    dev.SetNomeDocumento("  Etiquetas 1 ");
    EXPECT_EQ(dev.NomeDocumento(), "Etiquetas 1");
}

// The log shows what each EnviaString carried, control bytes by name.
class VornDeviceLogged : public ::testing::Test {
protected:
    // The log file is set before SetPorta and Ativar so both are logged. The NULL port lets every
    // send succeed without hardware.
    void SetUp() override {
        dev.SetArqLOG(dir / "device.log");
        dev.SetPorta("NULL");
        dev.Ativar();
    }
    // Collects the argument of each logged EnviaString, in order, so tests can check exactly what
    // positioned printing sent.
    std::vector<std::string> Enviados() {
        std::vector<std::string> r;
        // Log lines start with "-- ", a day/month date and a time with milliseconds, and end in
        // CR. getline keeps that CR because it splits only on LF.
        static const std::regex linha(R"(-- \d\d/\d\d \d\d:\d\d:\d\d:\d{3} EnviaString\((.*)\)\r)");
        std::istringstream in(ReadFile(dir / "device.log"));
        for (std::string l; std::getline(in, l);) {
            std::smatch m;
            if (std::regex_match(l, m, linha)) r.push_back(m[1]);
        }
        return r;
    }
    TempDir dir;
    TVornDevice dev;
};

TEST_F(VornDeviceLogged, ImprimePosMovesWithLineFeedsReturnAndBlanks) {
    dev.ImprimePos(2, 5, "X");
    EXPECT_EQ(dev.PosImp().X, 2);
    EXPECT_EQ(dev.PosImp().Y, 6);
    dev.ImprimePos(2, 3, "AB"); // back on the same line: carriage return, then blanks
    EXPECT_EQ(dev.PosImp().Y, 5);
    dev.ImprimePos(1, 0, "Z"); // an earlier line: form feed first
    // A negative line and an empty text each send nothing and leave the position as it was.
    dev.ImprimePos(-1, 0, "nada");
    dev.ImprimePos(3, 0, "");
    EXPECT_THAT(Enviados(), ::testing::ElementsAre("[LF][LF]     X", "[CR]   AB", "[FF]", "[LF][CR]Z"));
    EXPECT_EQ(dev.PosImp().X, 1);
    EXPECT_EQ(dev.PosImp().Y, 1);
}

// The log records each operation with its arguments: Ativar with the kind name and port, and
// property sets such as SetBaud. The ^ without a multiline flag proves the SetPorta made in SetUp
// is the file's first line.
TEST_F(VornDeviceLogged, LinesCarryTheTimeStampAndTheOperations) {
    dev.SetBaud(19200);
    const std::string log = ReadFile(dir / "device.log");
    EXPECT_THAT(log, HasSubstr(" Ativar - Porta Nenhum: NULL\r\n"));
    EXPECT_THAT(log, HasSubstr(" SetBaud(19200)\r\n"));
    EXPECT_TRUE(
        std::regex_search(log, std::regex(R"(^-- \d\d/\d\d \d\d:\d\d:\d\d:\d{3} SetPorta\(NULL\)\r\n)")))
        << log;
}

// Ativar with no port throws, but first writes the message to the log, prefixed with the
// exception's class name.
TEST(VornDeviceLog, FailuresAreLoggedWithTheirClassBeforeTheyAreRaised) {
    TempDir dir;
    TVornDevice dev;
    dev.SetArqLOG(dir / "device.log");
    EXPECT_THROW(dev.Ativar(), std::runtime_error);
    EXPECT_THAT(ReadFile(dir / "device.log"), HasSubstr(" std::runtime_error: Porta não definida\r\n"));
}

// A log path whose folder does not exist is skipped quietly: operations go on, and no folder is
// created for it.
TEST(VornDeviceLog, LogInAMissingFolderWritesNothingAndRaisesNothing) {
    TempDir dir;
    const std::string arq = dir / "nao-existe/device.log";
    TVornDevice dev;
    dev.SetArqLOG(arq);
    dev.SetPorta("NULL");
    EXPECT_NO_THROW(dev.Ativar());
    EXPECT_NO_THROW(dev.EnviaString("ABC"));
    EXPECT_FALSE(std::filesystem::exists(dir / "nao-existe"));
}

// The transport base class requires a device owner, and a null owner throws from its constructor.
TEST(VornDeviceClassBase, NeedsAnOwner) {
    ExpectRuntimeError([] { TVornDeviceClass t(nullptr); }, "Dono de TVornDeviceClass deve ser TVornDevice");
}

// COM1–COM32 map to ttyS0–ttyS31, COM33–COM48 to ttyUSB0–ttyUSB15 and COM49–COM64 to
// ttyACM0–ttyACM15; COM33 gives ttyUSB0. A "\\.\" prefix is dropped, numbers outside 1–64 and
// non-numbers give an empty path, and /dev paths pass through unchanged.
TEST(VornDeviceSerialPorts, ComNamesMapToFixedDevices) {
    const struct {
        const char* porta;
        const char* caminho;
    } casos[] = {
        {"COM1", "/dev/ttyS0"},
        {"com32", "/dev/ttyS31"},
        {"COM33", "/dev/ttyUSB0"},
        {"COM48", "/dev/ttyUSB15"},
        {"COM49", "/dev/ttyACM0"},
        {"COM64", "/dev/ttyACM15"},
        {"\\\\.\\COM10", "/dev/ttyS9"},
        {"COM65", ""},
        {"COM0", ""},
        {"COMX", ""},
        {"/dev/pts/3", "/dev/pts/3"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(TVornDeviceSerial::CaminhoDispositivo(c.porta), c.caminho) << c.porta;
        // For every tty node, PortaCOM must give back a COM name that maps to the same node. pts
        // nodes and ttyUSB16, outside the blocks, have no COM name, as the last two checks show.
        if (*c.caminho && std::string(c.caminho).rfind("/dev/tty", 0) == 0) {
            const std::string com = TVornDeviceSerial::PortaCOM(c.caminho);
            EXPECT_EQ(TVornDeviceSerial::CaminhoDispositivo(com), c.caminho) << c.porta;
        }
    }
    EXPECT_EQ(TVornDeviceSerial::PortaCOM("/dev/ttyUSB16"), "");
    EXPECT_EQ(TVornDeviceSerial::PortaCOM("/dev/pts/3"), "");
}
