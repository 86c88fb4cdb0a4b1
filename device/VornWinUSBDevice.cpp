/*
 * Reads a USB identification list from INI text and uses it to name the USB printers, serial
 * adapters and other known USB devices that libudev enumerates. It also opens the chosen node,
 * writes and reads it within time-outs, and logs each step. The API fills its own device list or a
 * caller's list, with the printer class first, then serial adapters, then known devices, because
 * the last pass drops a physical device already found. Each device looks up its vendor, model,
 * kind and protocol lazily through the database of the list that owns it. Reads go through a
 * buffer that keeps bytes beyond the answer for the next read.
 */
#include "device/VornWinUSBDevice.h"

#include <fcntl.h>
#include <libudev.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "device/VornDeviceSerial.h"
#include "device/VornDeviceText.h"
#include "util/VornUtilBase.h"
#include "util/VornUtilFilesIO.h"
#include "util/VornUtilStrings.h"

using namespace vorn_device;
using Relogio = std::chrono::steady_clock;

namespace {

// The folder of the running executable, from the /proc/self/exe link, with a trailing slash; empty
// when the link cannot be read, which leaves the default list name relative to the current
// directory.
std::string PastaDoPrograma() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path().string() + "/";
}

// Milliseconds left until deadline, at least 0.
int Restante(Relogio::time_point deadline) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Relogio::now()).count();
    // A passed deadline gives 0, so poll returns at once; a negative time-out would make poll wait
    // without limit.
    return static_cast<int>(std::max<int64_t>(ms, 0));
}

// vvvv,?pppp: the name of a device that is not in the identification list.
bool NomeSoDeNumeros(const std::string& s) {
    // Only the fallback form of DeviceVornName with two four-digit numbers passes, e.g. "1a2b,
    // 3c4d"; the character after the comma is not checked.
    if (s.size() != 10 || s[4] != ',') return false;
    return StrIsHexa(s.substr(0, 4)) && StrIsHexa(s.substr(6, 4));
}

// udev returns null for a missing attribute or property; that becomes an empty string, and other
// text is trimmed.
std::string Texto(const char* s) {
    return s ? Trim(s) : std::string();
}

// Joins the non-empty parts with one blank.
std::string Juntar(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + " " + b;
}

// One deleter for the three udev handle types, so each early return or continue in the enumeration
// drops the references it took.
struct UdevDeleter {
    void operator()(udev* u) const { udev_unref(u); }
    void operator()(udev_enumerate* e) const { udev_enumerate_unref(e); }
    void operator()(udev_device* d) const { udev_device_unref(d); }
};
template <class T> using UdevPtr = std::unique_ptr<T, UdevDeleter>;

} // namespace

// ---- Identification list ----------------------------------------------------------------------

TVornUSBIDDataBase::TVornUSBIDDataBase() : fFileName(PastaDoPrograma() + "VornUSBID.ini") {}

void TVornUSBIDDataBase::Clear() {
    fIni.clear();
    // Clear marks the list unloaded, so the next ReadString or FindDeviceByID reads it again.
    fLoaded = false;
}

bool TVornUSBIDDataBase::Load() {
    Clear();
    std::error_code ec;
    if (!fFileName.empty() && std::filesystem::is_regular_file(fFileName, ec))
        LoadFromFile(fFileName);
    else
        LoadFromResource(fResourceName);
    // Set even when nothing was read, so a missing list is not searched for again on every lookup.
    fLoaded = true;
    return !fIni.empty();
}

void TVornUSBIDDataBase::LoadFromFile(const std::string& AFileName) {
    // The whole file is read at once and parsed like the resource text; a file that cannot be
    // opened throws before the list is touched.
    std::ifstream in(AFileName, std::ios::binary);
    if (!in) throw std::runtime_error(VornStr("Arquivo: " + AFileName + " não encontrado"));
    const std::string texto((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LoadFromText(texto);
}

void TVornUSBIDDataBase::LoadFromResource(const std::string& AResourceName) {
    LoadFromText(VornResourceText(AResourceName));
}

void TVornUSBIDDataBase::LoadFromText(std::string_view AText) {
    fIni.clear();
    std::string secao;
    size_t pos = 0;
    // Lines end at each CR or LF, so CRLF yields an empty line that is skipped; the <= lets a last
    // line with no line break be read, and pos = size + 1 ends the loop.
    while (pos <= AText.size()) {
        size_t fim = AText.find_first_of("\r\n", pos);
        if (fim == std::string_view::npos) fim = AText.size();
        const std::string linha = Trim(AText.substr(pos, fim - pos));
        pos = fim + 1;
        if (linha.empty() || linha[0] == ';') continue;
        if (linha.front() == '[') {
            const size_t fecha = linha.find(']');
            // A section name is the text between '[' and the first ']', or the rest of the line
            // when there is none, lower-cased; pairs before any section go into the "" section.
            secao = Lower(Trim(linha.substr(1, fecha == std::string::npos ? std::string::npos : fecha - 1)));
            continue;
        }
        // A line with no '=' is ignored; e.g. "[Vendors]" then "1A2B = Maker" stores
        // fIni["vendors"]["1a2b"] = "Maker".
        const size_t igual = linha.find('=');
        if (igual == std::string::npos) continue;
        // The first occurrence of a key counts, as a reader of INI files finds it.
        fIni[secao].emplace(Lower(Trim(linha.substr(0, igual))), Trim(linha.substr(igual + 1)));
    }
}

void TVornUSBIDDataBase::SetFileName(const std::string& AValue) {
    // The same name returns without reloading; a failed check throws before the name changes, so
    // the old name and list stay.
    if (AValue == fFileName) return;
    std::error_code ec;
    // Only existence is checked here; Load still reads the resource when the name is not a regular
    // file, and an empty name always reads the resource.
    if (!AValue.empty() && !std::filesystem::exists(AValue, ec))
        throw std::runtime_error(VornStr("Arquivo: " + AValue + " não encontrado"));
    fFileName = AValue;
    Load();
}

std::string TVornUSBIDDataBase::ReadString(const std::string& ASection, const std::string& AKey) {
    if (!fLoaded) Load();
    // Sections and keys were stored lower-cased, so lowering the arguments makes the lookup ignore
    // case.
    const auto s = fIni.find(Lower(ASection));
    if (s == fIni.end()) return {};
    const auto k = s->second.find(Lower(AKey));
    return k == s->second.end() ? std::string() : k->second;
}

bool TVornUSBIDDataBase::FindDeviceByID(const std::string& AVendorID, const std::string& AProductID,
                                        TVornUSBHardwareType& ADeviceKind, int& AVornProtocol,
                                        std::string& AProductModel, std::string& AVendorName) {
    ADeviceKind = htUnknown;
    AVornProtocol = 0;
    AProductModel.clear();
    AVendorName.clear();
    // The outputs are already cleared, so a caller catching this exception sees empty results.
    if (!StrIsHexa(AVendorID)) throw std::runtime_error(VornStr("VendorID inválido [" + AVendorID + "]"));
    if (!StrIsHexa(AProductID)) throw std::runtime_error(VornStr("ProductID inválido [" + AProductID + "]"));
    if (!fLoaded) Load();

    AVendorName = ReadString("Vendors", AVendorID);
    // A product's section is named by its vendor number; its value is "model;kind;protocol", e.g.
    // "L42;3;2" gives model "L42", kind 3 when within htUnknown..htFiscal, and protocol 2.
    const std::string valor = ReadString(AVendorID, AProductID);
    std::vector<std::string> campos;
    size_t pos = 0;
    // The loop pushes at least one field, so campos[0] exists even for a missing product, whose
    // empty value gives an empty model.
    for (;;) {
        const size_t fim = valor.find(';', pos);
        campos.push_back(valor.substr(pos, fim == std::string::npos ? std::string::npos : fim - pos));
        if (fim == std::string::npos) break;
        pos = fim + 1;
    }
    AProductModel = campos[0];
    if (campos.size() > 1) {
        const auto tipo = ParseInt(Trim(campos[1]));
        if (tipo && *tipo >= htUnknown && *tipo <= htFiscal)
            ADeviceKind = static_cast<TVornUSBHardwareType>(*tipo);
    }
    // A kind or protocol that is not a number leaves htUnknown or 0.
    if (campos.size() > 2) AVornProtocol = ParseInt(Trim(campos[2])).value_or(0);
    return !AVendorName.empty() || !AProductModel.empty();
}

// ---- One device -------------------------------------------------------------------------------

TVornUSBWinDevice::TVornUSBWinDevice(TVornUSBWinDeviceList* AOwner) : fpOwner(AOwner) {}

void TVornUSBWinDevice::LoadDescriptions() {
    if (fDescriptionsLoaded) return;
    // Set before the lookup, so a lookup that throws is not repeated; a device without an owner
    // keeps its empty names and htUnknown.
    fDescriptionsLoaded = true;
    if (fpOwner)
        fpOwner->Database().FindDeviceByID(fVendorID, fProductID, fDeviceKind, fVornProtocol, fProductModel,
                                           fVendorName);
}

// Each of these four getters runs the lookup on first use and after a vendor or product number
// changes.
int TVornUSBWinDevice::VornProtocol() {
    LoadDescriptions();
    return fVornProtocol;
}

TVornUSBHardwareType TVornUSBWinDevice::DeviceKind() {
    LoadDescriptions();
    return fDeviceKind;
}

const std::string& TVornUSBWinDevice::VendorName() {
    LoadDescriptions();
    return fVendorName;
}

const std::string& TVornUSBWinDevice::ProductModel() {
    LoadDescriptions();
    return fProductModel;
}

void TVornUSBWinDevice::SetVendorID(const std::string& AValue) {
    if (!StrIsHexa(AValue)) throw std::runtime_error(VornStr("VendorID inválido [" + AValue + "]"));
    // Lower case matches the keys the list stores; clearing the flag makes the next getter look
    // the new pair up.
    fVendorID = Lower(AValue);
    fDescriptionsLoaded = false;
}

void TVornUSBWinDevice::SetProductID(const std::string& AValue) {
    if (!StrIsHexa(AValue)) throw std::runtime_error(VornStr("ProductID inválido [" + AValue + "]"));
    fProductID = Lower(AValue);
    fDescriptionsLoaded = false;
}

void TVornUSBWinDevice::SetClassGUID(const std::string& AValue) {
    // Lower-cased like FindDeviceByGUID's argument, so the comparison there ignores case.
    fClassGUID = Lower(AValue);
}

void TVornUSBWinDevice::SetGUID(const std::string& AValue) {
    fGUID = Lower(AValue);
}

std::string TVornUSBWinDevice::DeviceVornName() {
    LoadDescriptions();
    std::string r;
    // A model that holds a comma carries its own vendor, so the vendor name is left out: vendor
    // "Maker" and model "L42" give "Maker, L42", while model "Other, X1" gives "Other, X1".
    if (fProductModel.find(',') == std::string::npos) r = Trim(fVendorName);
    const std::string modelo = Trim(fProductModel);
    if (!modelo.empty()) r = r.empty() ? fProductModel : r + ", " + fProductModel;
    // Neither name found: the numbers, e.g. "1a2b, 3c4d", which NomeSoDeNumeros recognises.
    if (r.empty()) r = fVendorID + ", " + fProductID;
    return r;
}

std::string TVornUSBWinDevice::DeviceName() {
    std::string r = DeviceVornName();
    // The friendly name from udev replaces only the numbers-only fallback; a name from the list
    // always wins.
    if (!fFrendlyName.empty() && NomeSoDeNumeros(r)) r = fFrendlyName;
    return r;
}

// ---- The list ---------------------------------------------------------------------------------

TVornUSBWinDevice& TVornUSBWinDeviceList::New(const std::string& AVendorID, const std::string& AProductID) {
    // The device keeps this list as owner so its getters reach fDatabase; the setters throw on
    // non-hex numbers before the push, leaving the list unchanged. The returned reference stays
    // valid while the vector grows, until Delete or Clear removes the device.
    auto d = std::make_unique<TVornUSBWinDevice>(this);
    d->SetVendorID(AVendorID);
    d->SetProductID(AProductID);
    fItems.push_back(std::move(d));
    return *fItems.back();
}

int TVornUSBWinDeviceList::FindDeviceByGUID(const std::string& AGUID) const {
    const std::string g = Lower(AGUID);
    // Linear search, so when two entries share a GUID the earlier index is returned.
    for (int i = 0; i < Count(); ++i)
        if (Items(i).GUID() == g) return i;
    return -1;
}

int TVornUSBWinDeviceList::FindDeviceByDescription(const std::string& ADeviceName) {
    if (fItems.empty()) return -1;
    if (ADeviceName.empty()) return 0;
    // Both names have their port text replaced by "VCOM" before a prefix test, so "Adapter (COM5)"
    // finds a device named "Adapter (COM7)"; an empty name returns the first device.
    const std::string procurado = Upper(DeviceNameWithoutCOMPort(ADeviceName));
    for (int i = 0; i < Count(); ++i) {
        const std::string nome = Upper(DeviceNameWithoutCOMPort(Items(i).DeviceName()));
        if (nome.substr(0, procurado.size()) == procurado) return i;
    }
    return -1;
}

// ---- Enumeration ------------------------------------------------------------------------------

int TVornUSBWinDeviceAPI::FindUSBDevicesByGUID(const std::string& AGUID, TVornUSBWinDeviceList* ADeviceList,
                                               const std::string& DeviceSufix) {
    // AGUID is a udev subsystem name, one of the VORN_USB_CLASS_* values; the result is -1 when
    // udev or the scan fails.
    TVornUSBWinDeviceList& lista = ADeviceList ? *ADeviceList : fDeviceList;
    const std::string classe = Lower(AGUID);
    // The udev context and enumeration are released by UdevPtr on every return.
    UdevPtr<udev> u(udev_new());
    if (!u) return -1;
    UdevPtr<udev_enumerate> e(udev_enumerate_new(u.get()));
    if (!e || udev_enumerate_add_match_subsystem(e.get(), classe.c_str()) < 0 ||
        udev_enumerate_scan_devices(e.get()) < 0)
        return -1;

    int adicionados = 0;
    udev_list_entry* item;
    udev_list_entry_foreach(item, udev_enumerate_get_list_entry(e.get())) {
        UdevPtr<udev_device> dev(udev_device_new_from_syspath(u.get(), udev_list_entry_get_name(item)));
        if (!dev) continue;
        udev_device* usb = nullptr; // the physical USB device (not owned: lives as long as dev)
        // In the "usb" class only whole devices count; their interface entries, which have another
        // devtype, are skipped.
        if (classe == VORN_USB_CLASS_DEVICE) {
            const char* tipo = udev_device_get_devtype(dev.get());
            if (!tipo || std::string_view(tipo) != "usb_device") continue;
            usb = dev.get();
        } else {
            // The printer class also lists other usbmisc nodes; only sysnames beginning with "lp"
            // are taken.
            if (classe == VORN_USB_CLASS_PRINTER &&
                !StartsWith(Texto(udev_device_get_sysname(dev.get())), "lp"))
                continue;
            usb = udev_device_get_parent_with_subsystem_devtype(dev.get(), "usb", "usb_device");
            if (!usb) continue; // a built-in serial port, a pseudo-terminal, ...
        }
        const std::string no = Texto(udev_device_get_devnode(dev.get()));
        const std::string vid = Texto(udev_device_get_sysattr_value(usb, "idVendor"));
        const std::string pid = Texto(udev_device_get_sysattr_value(usb, "idProduct"));
        // A device with no node to open, or with vendor and product text that is not hexadecimal,
        // is not added.
        if (no.empty() || vid.empty() || pid.empty() || !StrIsHexa(vid) || !StrIsHexa(pid)) continue;

        std::string nome = Juntar(Texto(udev_device_get_sysattr_value(usb, "manufacturer")),
                                  Texto(udev_device_get_sysattr_value(usb, "product")));
        // When the device gives no manufacturer or product strings, the names udev takes from its
        // hardware database are used.
        if (nome.empty())
            nome = Juntar(Texto(udev_device_get_property_value(usb, "ID_VENDOR_FROM_DATABASE")),
                          Texto(udev_device_get_property_value(usb, "ID_MODEL_FROM_DATABASE")));
        if (classe == VORN_USB_CLASS_SERIAL) {
            // A serial node gets its port text, e.g. "(COM33)", which FindDeviceByDescription and
            // FindCOMPortInDeviceName work with.
            const std::string com = TVornDeviceSerial::PortaCOM(no);
            if (!com.empty()) nome = Juntar(nome, "(" + com + ")");
        }

        TVornUSBWinDevice& d = lista.New(vid, pid);
        d.SetClassGUID(classe);
        d.SetDeviceInterface(no + DeviceSufix);
        d.SetUSBPort(Texto(udev_device_get_sysname(usb)));
        // The sysfs path of the physical device is the same for its printer node, its tty node and
        // its "usb" entry, which lets FindUSBKnownDevices find duplicates.
        d.SetGUID(Texto(udev_device_get_devpath(usb)));
        d.SetFrendlyName(nome);
        // E.g. vid "1a2b" and pid "3c4d" give "usb:v1A2Bp3C4D".
        d.SetHardwareID("usb:v" + Upper(vid) + "p" + Upper(pid));
        ++adicionados;
    }
    return adicionados;
}

int TVornUSBWinDeviceAPI::FindUSBPrinters(TVornUSBWinDeviceList* ADeviceList) {
    TVornUSBWinDeviceList& lista = ADeviceList ? *ADeviceList : fDeviceList;
    // A refilled list: the old index would name another device. An open handle stays open.
    if (&lista == &fDeviceList) fDeviceIndex = -1;
    lista.Clear();
    // The order matters: the known-device pass keeps only the first entry of a physical device, so
    // a printer or serial entry keeps its node; -1 results are not passed on.
    FindUSBDevicesByGUID(VORN_USB_CLASS_PRINTER, &lista);
    FindUSBDevicesByGUID(VORN_USB_CLASS_SERIAL, &lista);
    FindUSBKnownDevices(&lista);
    return lista.Count();
}

int TVornUSBWinDeviceAPI::FindUSBKnownDevices(TVornUSBWinDeviceList* ADeviceList) {
    TVornUSBWinDeviceList& lista = ADeviceList ? *ADeviceList : fDeviceList;
    // Only entries added by this call are filtered; earlier ones stay even when they fail the
    // test.
    const int inicio = lista.Count();
    // A failed or empty enumeration adds nothing, so 0 is returned.
    if (FindUSBDevicesByGUID(VORN_USB_CLASS_DEVICE, &lista) <= 0) return 0;
    int i = inicio;
    while (i < lista.Count()) {
        TVornUSBWinDevice& d = lista.Items(i);
        const bool tipoServe = fHardwareType == htUnknown || d.DeviceKind() == fHardwareType;
        const bool fabricanteConhecido = !lista.Database().ReadString("Vendors", d.VendorID()).empty();
        // primeiro != i means an earlier entry has the same physical device, e.g. lp0 at 0 and the
        // "usb" entry at 3 with its GUID: it is deleted.
        const int primeiro = lista.FindDeviceByGUID(d.GUID());
        // Delete shifts the next entry into i, so i advances only when the entry is kept; d is not
        // used after the delete.
        if (tipoServe && fabricanteConhecido && primeiro == i)
            ++i;
        else
            lista.Delete(i);
    }
    return lista.Count() - inicio;
}

// ---- Open, close ------------------------------------------------------------------------------

TVornUSBWinDeviceAPI::~TVornUSBWinDeviceAPI() = default;

void TVornUSBWinDeviceAPI::SetDeviceIndex(int AValue) {
    // The same index returns without closing; an index past the end throws before anything closes.
    if (AValue == fDeviceIndex) return;
    if (AValue >= fDeviceList.Count())
        throw std::runtime_error(VornStr("Dispositivo USB num: " + std::to_string(AValue) + " não existe"));
    // Any change closes the open handle first; a failing Close throws and leaves the old index.
    // Every negative value becomes -1.
    Close();
    fDeviceIndex = AValue < 0 ? -1 : AValue;
}

void TVornUSBWinDeviceAPI::Connect(const std::string& AInterfaceName) {
    if (Active()) Close();
    std::string porta = Trim(AInterfaceName);
    // "USB:" and three more characters of any case are cut: "usb:Maker, L42" gives "Maker, L42",
    // while "USB" or "USB:" alone give empty, the first device.
    if (Upper(porta.substr(0, 3)) == "USB") porta = porta.size() > 4 ? porta.substr(4) : std::string();
    // The list is filled only when empty, so later devices are not seen until FindUSBPrinters runs
    // again.
    if (fDeviceList.Count() == 0) FindUSBPrinters();

    if (porta.empty()) {
        if (fDeviceList.Count() == 0) throw std::runtime_error("Nenhum dispositivo USB encontrado");
        SetDeviceIndex(0);
    } else if (StartsWith(porta, "\\\\") || StartsWith(porta, "/")) {
        SetDeviceIndex(-1); // a node path, opened as given
    } else {
        const int i = fDeviceList.FindDeviceByDescription(porta);
        if (i < 0) throw std::runtime_error("Erro, dispositivo [" + AInterfaceName + "] não encontrado");
        SetDeviceIndex(i);
    }
    // A chosen device is opened through its node; a path given directly is opened as it stands.
    if (fDeviceIndex >= 0) porta = fDeviceList.Items(fDeviceIndex).DeviceInterface();

    // Never created: a missing node must fail here, not turn into a file that swallows the job.
    const int fd = ::open(porta.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw std::runtime_error("Erro " + GetLastErrorAsHexaStr(errno) + " ao abrir o Porta USB " +
                                 AInterfaceName);
    // A serial adapter's line discipline would rewrite the job's line breaks: pass bytes unchanged.
    termios t{};
    // Printer class nodes are not terminals, so only serial adapters are set raw; a failed
    // tcgetattr or tcsetattr leaves the line as it was.
    if (::isatty(fd) && ::tcgetattr(fd, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(fd, TCSANOW, &t);
    }
    fHandle.Reset(fd);
    // Bytes buffered from an earlier device must not be returned as this device's answer.
    fBuffer.Clear();
    // The name as the caller gave it, not the node that was opened.
    fInterfaceName = AInterfaceName;
}

void TVornUSBWinDeviceAPI::Close() {
    if (!fHandle.Aberto()) return;
    // The name is cleared before closing, so it is empty even when the close fails; the message
    // uses the saved copy.
    const std::string nome = fInterfaceName;
    fInterfaceName.clear();
    if (const int e = fHandle.Fechar(); e != 0)
        throw std::runtime_error("Erro " + GetLastErrorAsHexaStr(e) + " ao fechar a Porta USB " + nome);
}

void TVornUSBWinDeviceAPI::CheckOpen() const {
    if (!fHandle.Aberto()) throw std::runtime_error("Dispositivo USB não está aberto");
}

void TVornUSBWinDeviceAPI::PurgeRX() {
    // A terminal's input queue is flushed by the kernel; other nodes are drained by reading until
    // read returns 0 or fails, which the non-blocking open makes end when nothing waits.
    if (::isatty(fHandle.Get())) {
        ::tcflush(fHandle.Get(), TCIFLUSH);
        return;
    }
    char lixo[1024];
    while (::read(fHandle.Get(), lixo, sizeof lixo) > 0) {
    }
}

void TVornUSBWinDeviceAPI::PurgeTX() {
    // Only a terminal has a queue tcflush can drop; for other nodes nothing is discarded.
    if (::isatty(fHandle.Get())) ::tcflush(fHandle.Get(), TCOFLUSH);
}

void TVornUSBWinDeviceAPI::Purge() {
    DoLog("Purge");
    // The first line is logged even when nothing is open.
    if (!fHandle.Aberto()) return;
    DoLog("  RX");
    PurgeRX();
    // Bytes already read into the buffer are dropped with the input queue.
    fBuffer.Clear();
    DoLog("  TX");
    PurgeTX();
}

// ---- Write, read ------------------------------------------------------------------------------

int TVornUSBWinDeviceAPI::EscreverAlgo(std::string_view AData, int AEsperaMs, size_t APedaco) {
    CheckOpen();
    // One write, and after EAGAIN one poll of at most AEsperaMs and one more write, then 0; EINTR
    // retries without counting as the wait, and a partial write returns its count.
    for (bool esperou = false;;) {
        const ssize_t n = ::write(fHandle.Get(), AData.data(), AData.size());
        if (n > 0) return static_cast<int>(n);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN)
            throw std::runtime_error("Erro " + GetLastErrorAsHexaStr(errno) + ", ao enviar " +
                                     std::to_string(APedaco) + " bytes para USB");
        if (esperou) return 0;
        pollfd p{fHandle.Get(), POLLOUT, 0};
        ::poll(&p, 1, std::max(AEsperaMs, 0));
        esperou = true;
    }
}

void TVornUSBWinDeviceAPI::DescartarSaida() {
    if (fHandle.Aberto()) PurgeTX();
}

int TVornUSBWinDeviceAPI::SendData(const std::string& AData, int ATimeout) {
    CheckOpen();
    // One deadline for the whole job, so the time-out bounds the total, not each piece; 0 means
    // fTimeOut, 1000 ms by default.
    const auto deadline = Relogio::now() + std::chrono::milliseconds(Prazo(ATimeout));
    const std::string total = std::to_string(AData.size());
    size_t enviados = 0;
    while (enviados < AData.size()) {
        const ssize_t n = ::write(fHandle.Get(), AData.data() + enviados, AData.size() - enviados);
        if (n > 0) {
            enviados += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN)
            throw std::runtime_error("Erro " + GetLastErrorAsHexaStr(errno) + ", ao enviar " + total +
                                     " bytes para USB");
        // The node is full: wait for room until the deadline, then write again; a poll interrupted
        // by a signal waits again.
        pollfd p{fHandle.Get(), POLLOUT, 0};
        const int r = ::poll(&p, 1, Restante(deadline));
        if (r < 0 && errno == EINTR) continue;
        if (r == 0) {
            PurgeTX(); // the rest of the job must not reach the printer later
            throw std::runtime_error("Erro TimeOut, ao enviar " + total + " bytes para USB");
        }
    }
    return static_cast<int>(enviados);
}

std::string TVornUSBWinDeviceAPI::ReceivePacket(int ATimeOut) {
    CheckOpen();
    // The buffer returns what it holds first and calls LerPacote only when it is empty.
    return fBuffer.Pacote(ATimeOut, [this](int t) { return LerPacote(t); });
}

std::string TVornUSBWinDeviceAPI::LerPacote(int ATimeOut) {
    CheckOpen();
    // Resolved once, so the log shows the time-out actually used.
    const int prazo = Prazo(ATimeOut);
    DoLog("ReceivePacket: TimeOut: " + std::to_string(prazo));
    const auto deadline = Relogio::now() + std::chrono::milliseconds(prazo);
    std::string r;
    for (;;) {
        char buf[1024];
        // At most 1024 bytes per call; longer answers come through further calls from the buffer.
        const ssize_t n = ::read(fHandle.Get(), buf, sizeof buf);
        // errno is kept before DoLog, whose hook or file write could change it.
        const int erro = n < 0 ? errno : 0;
        DoLog("  ReadFile: Err: " + std::to_string(erro));
        if (n < 0 && erro == EAGAIN) {
            pollfd p{fHandle.Get(), POLLIN, 0};
            // Only EAGAIN waits; the next read takes what arrived, and a poll error also goes back
            // to read.
            if (::poll(&p, 1, Restante(deadline)) == 0) {
                DoLog("  ReadFile: TimeOut");
                break;
            }
            continue;
        }
        if (n < 0 && erro == EINTR) continue;
        DoLog("  Err: " + std::to_string(erro) + ", BytesReaded: " + std::to_string(std::max<ssize_t>(n, 0)));
        if (n > 0) {
            const std::string lido(buf, static_cast<size_t>(n));
            DoLog("  Buffer Lido: " + lido, true);
            r += lido;
        }
        // Bytes arrived, or the node reports an error or its end: nothing more will come in time.
        break;
    }
    return r;
}

std::string TVornUSBWinDeviceAPI::ReceiveNumBytes(int BytesToRead, int ATimeout) {
    // A count of zero or less returns empty without logging or touching the buffer.
    if (BytesToRead <= 0) return {};
    const int prazo = Prazo(ATimeout);
    DoLog("ReceiveNumBytes: BytesToRead: " + std::to_string(BytesToRead) +
          ", TimeOut: " + std::to_string(prazo));
    // The time-out is resolved here, so the buffer receives milliseconds, never 0.
    return fBuffer.Quantidade(static_cast<size_t>(BytesToRead), prazo,
                              [this](int t) { return LerPacote(t); });
}

std::string TVornUSBWinDeviceAPI::ReceiveTerminated(const std::string& ATerminator, int ATimeOut) {
    // An empty terminator returns empty without logging or reading.
    if (ATerminator.empty()) return {};
    const int prazo = Prazo(ATimeOut);
    // Translate is set so a terminator such as CR LF shows in the log as printable text.
    DoLog("ReceiveTerminated: Terminator: " + ATerminator + ", TimeOut: " + std::to_string(prazo), true);
    return fBuffer.Terminado(ATerminator, prazo, [this](int t) { return LerPacote(t); });
}

// ---- Log --------------------------------------------------------------------------------------

void TVornUSBWinDeviceAPI::DoLog(const std::string& AMessage, bool Translate, bool AddTimeStamp) {
    // Nothing is built when there is neither a hook nor a file.
    if (!fOnLog && fLogFile.empty()) return;
    const std::string msg = Translate ? TranslateUnprintable(AMessage) : AMessage;
    bool tratado = false;
    // The hook runs first; when it sets the flag, the file is not written.
    if (fOnLog) fOnLog(msg, tratado);
    if (tratado || fLogFile.empty()) return;
    // The time-stamped line reads "-- dd/mm hh:nn:ss:zzz - message".
    WriteLog(fLogFile, AddTimeStamp ? "-- " + FormatarDataHora("dd/mm hh:nn:ss:zzz") + " - " + msg : msg);
}

// ---- Serial port texts in device names --------------------------------------------------------

std::string FindCOMPortInDeviceName(const std::string& ADeviceName) {
    // Only the first "(COM" counts; the text up to the next ')' is returned without checking its
    // digits, and a missing ')' gives empty.
    const size_t inicio = ADeviceName.find("(COM");
    if (inicio == std::string::npos) return {};
    const size_t fim = ADeviceName.find(')', inicio);
    if (fim == std::string::npos) return {};
    return ADeviceName.substr(inicio + 1, fim - inicio - 1);
}

std::string DeviceNameWithoutCOMPort(const std::string& ADeviceName) {
    // After "(COM" is found the text holds at least "COM", so it is never empty and each match
    // moves pos forward.
    const std::string com = FindCOMPortInDeviceName(ADeviceName);
    if (com.empty()) return ADeviceName;
    std::string r;
    size_t pos = 0;
    for (;;) {
        // Every occurrence is replaced, not only the one in parentheses: "Printer COM3 (COM3)"
        // gives "Printer VCOM (VCOM)".
        const size_t achado = ADeviceName.find(com, pos);
        if (achado == std::string::npos) break;
        r.append(ADeviceName, pos, achado - pos);
        r += "VCOM";
        pos = achado + com.size();
    }
    r.append(ADeviceName, pos, std::string::npos);
    return r;
}
