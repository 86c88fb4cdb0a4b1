// The USB layer: identification list, enumeration through libudev on a fake bus, opening by name,
// writes and reads bounded by the time-out.

#include "device/VornWinUSBDevice.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/device/TransportSupport.h"
#include "tests/device/usb/BancadaUSB.h"

using namespace transporte_teste;
using namespace usb_teste;
using Relogio = std::chrono::steady_clock;

namespace {

// Returns whole milliseconds since t0 on the steady clock, truncated by duration_cast. The
// time-out tests compare it with a lower bound about 10 ms below the time-out they ask for, so
// truncation cannot make a correct wait fail.
long long MsDesde(Relogio::time_point t0) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Relogio::now() - t0).count();
}

// Collects DeviceName of each item in list order. One vector comparison then checks the names,
// their order and their count together.
std::vector<std::string> Nomes(TVornUSBWinDeviceList& l) {
    std::vector<std::string> r;
    for (int i = 0; i < l.Count(); ++i)
        r.push_back(l.Items(i).DeviceName());
    return r;
}

} // namespace

// ---- Identification list ----------------------------------------------------------------------

TEST(VornUSBIDDataBase, EmbeddedListGivesKindProtocolAndModel) {
    // One lookup row: the IDs given, whether FindDeviceByID should report a match, and the kind,
    // protocol, model and vendor it must leave in the outputs. A miss must leave htUnknown, 0 and
    // empty strings.
    struct Caso {
        const char* vid;
        const char* pid;
        bool achou;
        TVornUSBHardwareType tipo;
        int protocolo;
        const char* modelo;
        const char* fabricante;
    };
    const Caso casos[] = {
        {"0a5f", "00d3", true, htLabelPrinter, 0, "GC420t", "Zebra"},
        {"0A5F", "00D3", true, htLabelPrinter, 0, "GC420t", "Zebra"},
        {"154f", "1000", true, htLabelPrinter, 0, "Elgin, L42", "Shandong New"},
        {"0525", "a4a7", true, htFiscal, 2, "Tanca, TS-1000", "PLX Technology"},
        {"04b8", "0e03", true, htPOSPrinter, 1, "TM-T20", "Epson"},
        {"324f", "00d2", true, htPOSPrinter, 12, "NT312", "Sunmi"},
        {"1753", "0b00", true, htUnknown, 0, "G250", "Gertec"}, // no kind, no protocol
        {"067b", "2303", true, htUnknown, 0, "USB-to-Serial Comm Port", "Prolific"},
        {"0a5f", "9999", true, htUnknown, 0, "", "Zebra"}, // vendor known, product not
        {"ffff", "0001", false, htUnknown, 0, "", ""},
        {"", "", false, htUnknown, 0, "", ""},
    };
    TVornUSBIDDataBase db;
    // An empty file name makes lookups use the embedded list, even if a VornUSBID.ini sits beside
    // the test binary.
    db.SetFileName("");
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.vid) + ":" + c.pid);
        TVornUSBHardwareType tipo = htFiscal;
        // The outputs start at -1 and "x", which no row expects. So every row proves that
        // protocol, model and vendor were written, and a miss proves they were reset.
        int protocolo = -1;
        std::string modelo = "x", fabricante = "x";
        EXPECT_EQ(db.FindDeviceByID(c.vid, c.pid, tipo, protocolo, modelo, fabricante), c.achou);
        EXPECT_EQ(tipo, c.tipo);
        EXPECT_EQ(protocolo, c.protocolo);
        EXPECT_EQ(modelo, c.modelo);
        EXPECT_EQ(fabricante, c.fabricante);
    }
}

// Each ID must be hexadecimal. A non-hex digit or an embedded space raises runtime_error naming
// the field and echoing the text in brackets. TVornUSBWinDeviceList::New applies the same check to
// its vendor ID.
TEST(VornUSBIDDataBase, RejectsNumbersThatAreNotHexadecimal) {
    TVornUSBIDDataBase db;
    TVornUSBHardwareType tipo;
    int protocolo;
    std::string modelo, fabricante;
    ExpectRuntimeError([&] { db.FindDeviceByID("0a5g", "00d3", tipo, protocolo, modelo, fabricante); },
                       "VendorID inválido [0a5g]");
    ExpectRuntimeError([&] { db.FindDeviceByID("0a5f", "00 d3", tipo, protocolo, modelo, fabricante); },
                       "ProductID inválido [00 d3]");
    TVornUSBWinDeviceList lista;
    ExpectRuntimeError([&] { lista.New("zebra", "00d3"); }, "VendorID inválido [zebra]");
}

TEST(VornUSBIDDataBase, FileBesideTheProgramReplacesTheEmbeddedList) {
    // On Linux, /proc/self/exe links to the running test binary. The default database file is
    // expected to be VornUSBID.ini in that directory.
    const std::string pasta = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    const std::string arquivo = pasta + "/VornUSBID.ini";
    TVornUSBIDDataBase semArquivo;
    EXPECT_EQ(semArquivo.FileName(), arquivo);

    // The file uses CR LF lines, a leading ';' comment, mixed-case section and key names, and
    // blanks around '=', so the reader must accept all of them. The product value "Modelo X;1;7"
    // carries model, kind and protocol separated by ';', and kind 1 is expected to come back as
    // htPOSPrinter.
    WriteFile(arquivo, "; trocada\r\n[Vendors]\r\n0A5F=Marca Nova\r\n[0a5f]\r\n00D3 = Modelo X;1;7\r\n");
    // The destructor deletes the file even when an EXPECT fails. Otherwise the file would stay
    // beside the binary and replace the embedded list for later tests that keep the default file
    // name.
    struct Remove {
        std::string p;
        ~Remove() { std::filesystem::remove(p); }
    } remove{arquivo};

    TVornUSBWinDeviceList lista;
    // This list is created after the file exists, so its database reads the file. The name is
    // built as vendor, comma, space, model.
    TVornUSBWinDevice& d = lista.New("0a5f", "00d3");
    EXPECT_EQ(d.DeviceName(), "Marca Nova, Modelo X");
    EXPECT_EQ(d.DeviceKind(), htPOSPrinter);
    EXPECT_EQ(d.VornProtocol(), 7);
    // The replacement is the whole list: what it does not name is unknown.
    EXPECT_EQ(lista.New("154f", "1000").DeviceName(), "154f, 1000");
}

// SetFileName refuses a path that does not exist and names it in the message. ReadString below
// finds section [Vendors] as "vendors" and key 0a5f as "0A5F", so both lookups ignore case.
TEST(VornUSBIDDataBase, FileNameMustExist) {
    TempDir dir;
    TVornUSBIDDataBase db;
    ExpectRuntimeError([&] { db.SetFileName(dir / "nada.ini"); },
                       "Arquivo: " + (dir / "nada.ini") + " não encontrado");
    WriteFile(dir / "outra.ini", "[Vendors]\n0a5f=Outra\n");
    db.SetFileName(dir / "outra.ini");
    EXPECT_EQ(db.ReadString("vendors", "0A5F"), "Outra");
}

// DeviceName prefers the list: vendor + ", " + model. A model that already holds a comma is used
// alone (rows two and three). A vendor-only match gives the vendor name and ignores the friendly
// name. An unknown device uses its friendly name, or else "vid, pid" in lower case.
TEST(VornUSBWinDevice, NamesFromTheListOrTheFriendlyName) {
    struct Caso {
        const char* vid;
        const char* pid;
        const char* amigavel;
        const char* nome;
    };
    const Caso casos[] = {
        {"0a5f", "00d3", "ZTC GC420t", "Zebra, GC420t"}, // vendor, comma, model
        {"154f", "1000", "", "Elgin, L42"},              // the model holds a comma: alone
        {"0483", "5742", "", "Tec Toy,Q4"},
        {"1753", "0b00", "", "Gertec, G250"},
        {"0a5f", "9999", "Outra", "Zebra"}, // vendor only: still from the list
        {"ffff", "0001", "Acme Label Printer", "Acme Label Printer"},
        {"ffff", "0001", "", "ffff, 0001"},
        {"FFFF", "0001", "", "ffff, 0001"},
    };
    TVornUSBWinDeviceList lista;
    // The list owns its database; an empty file name here selects the embedded list, as in the
    // table test.
    lista.Database().SetFileName("");
    for (const auto& c : casos) {
        TVornUSBWinDevice& d = lista.New(c.vid, c.pid);
        d.SetFrendlyName(c.amigavel);
        EXPECT_EQ(d.DeviceName(), c.nome) << c.vid << ":" << c.pid;
    }
}

// A port is found only as "(COMn)" in upper case with a closing parenthesis. Removing it replaces
// every occurrence of that port text with "VCOM": row two changes both "COM33". A name with no
// port comes back unchanged.
TEST(VornUSBWinDevice, SerialPortTextInDeviceNames) {
    struct Caso {
        const char* nome;
        const char* com;
        const char* semCom;
    };
    const Caso casos[] = {
        {"USB Serial Port (COM7)", "COM7", "USB Serial Port (VCOM)"},
        {"Prolific (COM33) COM33", "COM33", "Prolific (VCOM) VCOM"},
        {"Zebra, GC420t", "", "Zebra, GC420t"},
        {"Porta (COM3", "", "Porta (COM3"},
        {"porta (com3)", "", "porta (com3)"}, // case-sensitive
    };
    for (const auto& c : casos) {
        EXPECT_EQ(FindCOMPortInDeviceName(c.nome), c.com) << c.nome;
        EXPECT_EQ(DeviceNameWithoutCOMPort(c.nome), c.semCom) << c.nome;
    }
}

// ---- Enumeration ------------------------------------------------------------------------------

class USBBus : public ::testing::Test {
protected:
    void SetUp() override {
        // BarramentoDaLoja fills the fake bus with the five devices the fixture tests expect. The
        // API's own list is pointed at the embedded database so the names do not depend on a file
        // beside the binary.
        BarramentoDaLoja(bus);
        api.DeviceList().Database().SetFileName("");
    }
    // Members are built in declaration order and destroyed in reverse, so the bus exists before
    // api is built and outlives it.
    TBancadaUSB bus;
    TVornUSBWinDeviceAPI api;
};

// The class GUID tells which pass found each entry. Printer class goes with /dev/usb/lpN, serial
// class with /dev/ttyUSBn, and device class with a raw /dev/bus/usb/BBB/DDD node for a known
// device that has neither.
TEST_F(USBBus, FindsPrinterNodesSerialAdaptersAndKnownDevices) {
    EXPECT_EQ(api.FindUSBPrinters(), 5);
    TVornUSBWinDeviceList& l = api.DeviceList();
    EXPECT_EQ(Nomes(l), (std::vector<std::string>{"Zebra, GC420t", "Elgin, L42", "Acme Label Printer",
                                                  "USB Serial Port (COM33)", "Epson, TM-T20"}));
    TVornUSBWinDevice& zebra = l.Items(0);
    EXPECT_EQ(zebra.VendorID(), "0a5f");
    EXPECT_EQ(zebra.ProductID(), "00d3");
    EXPECT_EQ(zebra.DeviceKind(), htLabelPrinter);
    EXPECT_EQ(zebra.VornProtocol(), 0);
    EXPECT_EQ(zebra.DeviceInterface(), "/dev/usb/lp0");
    EXPECT_EQ(zebra.ClassGUID(), VORN_USB_CLASS_PRINTER);
    EXPECT_EQ(zebra.USBPort(), "1-1");
    EXPECT_EQ(zebra.FrendlyName(), "Zebra Technologies ZTC GC420t (EPL)");
    EXPECT_EQ(l.Items(3).DeviceInterface(), "/dev/ttyUSB0");
    EXPECT_EQ(l.Items(3).ClassGUID(), VORN_USB_CLASS_SERIAL);
    EXPECT_EQ(l.Items(4).DeviceKind(), htPOSPrinter);
    EXPECT_EQ(l.Items(4).ClassGUID(), VORN_USB_CLASS_DEVICE);
    EXPECT_EQ(l.Items(4).DeviceInterface(), "/dev/bus/usb/001/006");

    // A new search replaces the list.
    EXPECT_EQ(api.FindUSBPrinters(), 5);
}

// The label-printer filter removes only the fifth entry, the receipt printer reached through the
// known-device pass. Printer nodes and the serial adapter stay.
TEST_F(USBBus, LabelPrinterFilterDropsAReceiptPrinterFoundOnlyAsUSBDevice) {
    api.SetHardwareType(htLabelPrinter);
    api.FindUSBPrinters();
    EXPECT_EQ(Nomes(api.DeviceList()),
              (std::vector<std::string>{"Zebra, GC420t", "Elgin, L42", "Acme Label Printer",
                                        "USB Serial Port (COM33)"}));
}

TEST(USBReceiptPrinter, WithAPrinterNodeStaysListedForActivationToRefuse) {
    // The kind filter applies to the known-device pass only.
    TBancadaUSB bus;
    // The same kind of receipt printer, but with a printer node, so it comes from the printer pass
    // and the kind filter never sees it.
    bus.Adicionar({"1-1", "04b8", "0e27", "EPSON", "TM-T20X", "usb/lp0"});
    TVornUSBWinDeviceAPI api;
    api.SetHardwareType(htLabelPrinter);
    TVornUSBWinDeviceList lista;
    // Given a list pointer, FindUSBPrinters fills that list and returns its count.
    EXPECT_EQ(api.FindUSBPrinters(&lista), 1);
    EXPECT_EQ(lista.Items(0).DeviceName(), "Epson, TM-T20X");
    EXPECT_EQ(lista.Items(0).DeviceKind(), htPOSPrinter);
    EXPECT_EQ(api.DeviceList().Count(), 0); // the list given was filled, not the own one
}

// On an empty bus the two forms fail differently. "USB:" alone reports that no device exists.
// "USB:" with a name reports that name as not found.
TEST(USBEmptyBus, ConnectFindsNoDevice) {
    TBancadaUSB vazio;
    TVornUSBWinDeviceAPI api;
    ExpectRuntimeError([&] { api.Connect("USB:"); }, "Nenhum dispositivo USB encontrado");
    ExpectRuntimeError([&] { api.Connect("USB:Zebra"); }, "Erro, dispositivo [USB:Zebra] não encontrado");
}

// After "USB:" and trimming, the name is matched against device names ignoring case. The COM port
// inside a name does not count. An empty name opens the first device. A text without "USB:" is
// opened as a node path and leaves DeviceIndex at -1.
TEST_F(USBBus, OpensTheDeviceNamedByThePortText) {
    struct Caso {
        const char* porta;
        int indice;
        const char* no;
    };
    const Caso casos[] = {
        {"USB:Zebra, GC420t", 0, "/dev/usb/lp0"},
        {"usb:zebra", 0, "/dev/usb/lp0"},
        {"USB:", 0, "/dev/usb/lp0"}, // the first device
        {"  USB:ELGIN  ", 1, "/dev/usb/lp1"},
        {"USB:Acme", 2, "/dev/usb/lp2"},
        {"USB:USB Serial Port (COM3)", 3, "/dev/ttyUSB0"}, // the serial port number does not matter
        {"/dev/usb/lp1", -1, "/dev/usb/lp1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.porta);
        // Connect records the port text as given, blanks included, as InterfaceName. Close clears
        // it and Active, so the same api can connect again in the next case.
        api.Connect(c.porta);
        EXPECT_TRUE(api.Active());
        EXPECT_EQ(api.DeviceIndex(), c.indice);
        EXPECT_EQ(api.InterfaceName(), c.porta);
        const std::string job = std::string("^XA^FO10,10^FD") + c.porta + "^FS^XZ\r\n";
        EXPECT_EQ(api.SendData(job), static_cast<int>(job.size()));
        EXPECT_EQ(bus.Ler(c.no, job.size()), job);
        api.Close();
        EXPECT_FALSE(api.Active());
        EXPECT_EQ(api.InterfaceName(), "");
    }
}

// A missing node reports the errno value, 2 for a missing file, as eight digits. The check that
// follows shows the open did not create the node. SetDeviceIndex past the count, and any send or
// receive before Connect, raise their own messages.
TEST_F(USBBus, OpeningFailures) {
    ExpectRuntimeError([&] { api.Connect("USB:Datamax"); }, "Erro, dispositivo [USB:Datamax] não encontrado");
    ExpectRuntimeError([&] { api.Connect("/dev/usb/lp9"); },
                       "Erro 00000002 ao abrir o Porta USB /dev/usb/lp9");
    EXPECT_FALSE(std::filesystem::exists("/dev/usb/lp9")); // nothing was created in its place
    ExpectRuntimeError([&] { api.SetDeviceIndex(5); }, "Dispositivo USB num: 5 não existe");
    ExpectRuntimeError([&] { api.SendData("x"); }, "Dispositivo USB não está aberto");
    ExpectRuntimeError([&] { api.ReceivePacket(10); }, "Dispositivo USB não está aberto");
}

// ---- Writing and reading ----------------------------------------------------------------------

TEST_F(USBBus, JobArrivesByteForByte) {
    {
        // A serial line as the system leaves it: output processing turns LF into CR LF.
        const int fd = ::open("/dev/usb/lp0", O_RDWR | O_NOCTTY);
        // Before Connect, this opens the node directly and turns on OPOST and ONLCR, which would
        // turn each LF of the job into CR LF. The byte-for-byte comparison below then shows that
        // Connect puts the line in raw mode.
        ASSERT_GE(fd, 0);
        termios t{};
        ::tcgetattr(fd, &t);
        t.c_oflag |= OPOST | ONLCR;
        ::tcsetattr(fd, TCSANOW, &t);
        ::close(fd);
    }
    api.Connect("USB:Zebra");
    // The job is larger than the line buffers, so SendData can finish only while the reader
    // drains. The reader thread therefore starts first, and the 3000 ms time-out bounds the wait.
    const std::string job = JobDeTeste(20000); // every byte value, more than the line holds at once
    std::string recebido;
    std::thread leitor([&] { recebido = bus.Ler("/dev/usb/lp0", job.size()); });
    EXPECT_EQ(api.SendData(job, 3000), static_cast<int>(job.size()));
    leitor.join();
    EXPECT_TRUE(recebido == job) << "received " << recebido.size() << " of " << job.size() << " bytes";
    // An empty job sends nothing and returns 0 instead of failing.
    EXPECT_EQ(api.SendData(""), 0);
}

TEST_F(USBBus, WriteThatDoesNotDrainTimesOut) {
    api.Connect("USB:Zebra");
    // 1 << 20 is 1048576, the count the error message reports. Nothing is ever read, so the write
    // cannot complete.
    const std::string job(1 << 20, 'Z'); // the printer takes nothing: the line fills up
    const auto t0 = Relogio::now();
    ExpectRuntimeError([&] { api.SendData(job, 300); }, "Erro TimeOut, ao enviar 1048576 bytes para USB");
    const auto ms = MsDesde(t0);
    // The write must wait at least its time-out (300 ms, minus 10 ms slack) but stop well before 2
    // s.
    EXPECT_GE(ms, 290);
    EXPECT_LT(ms, 2000);
    // The time-out of the API is used for 0.
    api.SetTimeOut(200);
    const auto t1 = Relogio::now();
    ExpectRuntimeError([&] { api.SendData(job); }, "Erro TimeOut, ao enviar 1048576 bytes para USB");
    EXPECT_GE(MsDesde(t1), 190);
}

// Reads go through a buffer kept by the API. "OK\r\nRESTO" yields "OK", with the terminator
// consumed. Then "RES" comes from what was left, and a request for 10 returns the remaining "TO"
// once 200 ms pass without more.
TEST_F(USBBus, ReadsPacketsCountsAndTerminatorsThroughTheBuffer) {
    api.Connect("USB:Elgin");
    const std::string no = "/dev/usb/lp1";

    const auto t0 = Relogio::now();
    EXPECT_EQ(api.ReceivePacket(200), ""); // nothing came: not an error
    EXPECT_GE(MsDesde(t0), 190);

    bus.Escrever(no, "OK\r\nRESTO");
    EXPECT_EQ(api.ReceiveTerminated("\r\n", 1000), "OK");
    EXPECT_EQ(api.ReceiveNumBytes(3, 1000), "RES"); // left in the buffer by the previous read
    EXPECT_EQ(api.ReceiveNumBytes(10, 200), "TO");  // fewer arrived within the time-out

    bus.Escrever(no, "SEM FIM");
    // Without the terminator the call returns "" and keeps "SEM FIM" buffered. When "\r" arrives,
    // the whole line comes back.
    EXPECT_EQ(api.ReceiveTerminated("\r", 200), ""); // no terminator: nothing, and the bytes stay
    bus.Escrever(no, "\r");
    EXPECT_EQ(api.ReceiveTerminated("\r", 1000), "SEM FIM");
    // A zero count and an empty terminator both return "".
    EXPECT_EQ(api.ReceiveNumBytes(0), "");
    EXPECT_EQ(api.ReceiveTerminated(""), "");

    bus.Escrever(no, "velho");
    // The pause lets "velho" reach the api's side before Purge discards it, so the next packet
    // holds only "novo".
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    api.Purge();
    bus.Escrever(no, "novo");
    EXPECT_EQ(api.ReceivePacket(1000), "novo");
}

TEST_F(USBBus, LogLinesCarryTheTimeAndADash) {
    TempDir dir;
    api.SetLogFile(dir / "usb.log");
    api.Connect("USB:Zebra");
    // Byte 0x06 is logged by name as [ACK]. Each logged line is expected to contain " - " after
    // its time stamp, and the file starts with "-- ".
    bus.Escrever("/dev/usb/lp0", "\x06");
    api.ReceivePacket(1000);
    const std::string log = ReadFile(dir / "usb.log");
    EXPECT_NE(log.find(" - ReceivePacket: TimeOut: 1000\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" -   Buffer Lido: [ACK]\r\n"), std::string::npos) << log;
    EXPECT_EQ(log.substr(0, 3), "-- ");

    std::string recebidas;
    // Once the hook sets tratado to true, the message goes only to the hook. Purge logs three
    // messages: "Purge", then "  RX" and "  TX".
    api.SetOnLog([&](const std::string& m, bool& tratado) {
        recebidas += m + "|";
        tratado = true;
    });
    api.Purge();
    EXPECT_EQ(recebidas, "Purge|  RX|  TX|");
    EXPECT_EQ(ReadFile(dir / "usb.log"), log); // taken over by the hook: nothing more in the file
}
