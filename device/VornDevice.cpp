/*
 * Keeps one object per transport, all made at construction and owned for the device's whole life,
 * plus a pointer fsDevice to the one in use, starting at the null transport. SetPorta deduces the
 * type from the port text and repoints fsDevice; SetDeviceType accepts only a type the port text
 * allows. Ativar connects the chosen transport. After that, sends go into the open job object
 * fsEnvio when one exists, otherwise straight to the transport, and reads always go to the
 * transport. Most calls write a log line first when a log file is set.
 */
#include "device/VornDevice.h"

#include <algorithm>
#include <stdexcept>

#include "device/VornDeviceText.h"
#include "util/VornUtilBase.h"

using namespace vorn_device;

// Each transport is given a pointer back to this device.
TVornDevice::TVornDevice()
    : fsNulo(std::make_unique<TVornDeviceClass>(this)), fsSerial(std::make_unique<TVornDeviceSerial>(this)),
      fsTCP(std::make_unique<TVornDeviceTCP>(this)), fsLPT(std::make_unique<TVornDeviceLPT>(this)),
      fsHook(std::make_unique<TVornDeviceHook>(this)), fsRaw(std::make_unique<TVornDeviceRaw>(this)),
      fsUSB(std::make_unique<TVornDeviceWinUSB>(this)),
      fsBlueTooth(std::make_unique<TVornDeviceBlueTooth>(this)) {
    // Until a port or type is set, the null transport is the active one.
    fsDevice = fsNulo.get();
    SetDefaultValues();
}

TVornDevice::~TVornDevice() {
    GravaLog("Destroy");
    // The job object refers to its transport: it goes first.
    fsEnvio.reset();
    // Each transport closes what it holds open when it is released.
}

void TVornDevice::SetDefaultValues() {
    GravaLog("SetDefaultValues");
    fsSerial->ValoresPadroes();
    fsPosImp = TVornPoint{};
}

void TVornDevice::SetAtivo(bool AValue) {
    if (AValue)
        Ativar();
    else
        Desativar();
}

void TVornDevice::Ativar() {
    if (fsAtivo) return;
    // For the log only: the enum name without its "dt" prefix.
    std::string tipo(EnumName(fsDeviceType));
    if (StartsWith(tipo, "dt")) tipo.erase(0, 2);
    GravaLog("Ativar - Porta " + tipo + ": " + fsPorta);
    // An empty port always fails. The null type is accepted only for a port beginning with NULL,
    // so a text that fell through every rule to dtNenhum (say "abc") is refused.
    if (fsPorta.empty() || (fsDeviceType == dtNenhum && !StartsWith(Upper(fsPorta), "NULL")))
        DoException(std::runtime_error("Porta não definida"));
    // fsAtivo is set only after Conectar returns, so a transport that throws leaves the device
    // inactive and Ativar can be tried again.
    fsDevice->Conectar(fsPorta, fsTimeOutMilissegundos);
    fsAtivo = true;
}

void TVornDevice::Desativar() {
    if (!fsAtivo) return;
    GravaLog("Desativar");
    // The open job is withdrawn before the transport closes beneath it.
    InterromperEnvio();
    // Inactive afterwards whatever the transport says while closing.
    fsAtivo = false;
    fsDevice->Desconectar(true);
}

void TVornDevice::SetPorta(const std::string& AValue) {
    // Compared before trimming: the same text again does nothing, even while active.
    if (AValue == fsPorta) return;
    GravaLog("SetPorta(" + AValue + ")");
    if (fsAtivo) DoException(std::runtime_error("Não é possível mudar a Porta com o Dispositivo Ativo"));
    std::string porta = Trim(AValue);
    const std::string upper = Upper(porta);
    // Only LPT and COM names are upper-cased, e.g. " com3 " becomes "COM3"; paths and other texts
    // keep their case.
    if (StartsWith(upper, "LPT") || StartsWith(upper, "COM")) porta = upper;
    fsPorta = porta;
    const TVornDeviceType tipo = DeduzirTipoPorta(fsPorta);
    // The active transport switches as soon as the port changes; nothing is connected here.
    if (tipo != fsDeviceType) {
        GravaLog("SetDeviceType(" + std::string(EnumName(tipo)) + ")");
        AplicarDeviceType(tipo);
    }
}

TVornDeviceType TVornDevice::DeduzirTipoPorta(const std::string& APorta) {
    GravaLog("DeduzirTipoPorta(" + APorta + ")");
    const std::string& P = APorta;
    const std::string U = Upper(P);
    TVornDeviceType r;
    // The order decides overlaps: "COM1.TXT" is a file, not serial, because .TXT is tested first,
    // and a spooler printer name containing a slash is raw because that lookup comes before the
    // path rule.
    if (P == "*")
        r = dtRawPrinter;
    else if (StartsWith(U, "NULL"))
        r = dtNenhum;
    else if (StartsWith(U, "TCP:"))
        r = dtTCP;
    else if (StartsWith(U, "RAW:"))
        r = dtRawPrinter;
    else if (StartsWith(U, "BTH:"))
        r = dtBlueTooth;
    else if (EndsWith(U, ".TXT") || StartsWith(U, "FILE:"))
        r = dtFile;
    else if (StartsWith(U, "LPT") || StartsWith(P, "/dev/lp") || StartsWith(P, "/dev/usb/lp"))
        r = dtParallel;
    else if (StartsWith(U, "COM") || StartsWith(P, "\\\\.\\") || StartsWith(P, "/dev/tty") ||
             StartsWith(P, "/dev/pts/") || StartsWith(P, "/dev/serial/"))
        r = dtSerial;
    else if (StartsWith(U, "DLL"))
        r = dtHook;
    else if (StartsWith(U, "USB") || Lower(P.substr(0, 7)) == "\\\\?\\usb")
        r = dtUSB;
    else if (fsRaw->GetLabelPrinterIndex(P) >= 0)
        r = dtRawPrinter;
    else if (P.find_first_of("\\/") != std::string::npos)
        r = dtFile;
    else
        r = dtNenhum;
    GravaLog("  " + std::string(EnumName(r)));
    return r;
}

void TVornDevice::SetDeviceType(TVornDeviceType AValue) {
    if (AValue == fsDeviceType) return;
    GravaLog("SetDeviceType(" + std::string(EnumName(AValue)) + ")");
    bool compativel = true;
    // Types from dtTCP to dtBlueTooth, in the enum's order, must be exactly what the port text
    // deduces to.
    if (AValue >= dtTCP && AValue <= dtBlueTooth) {
        compativel = DeduzirTipoPorta(fsPorta) == AValue;
    } else if (AValue == dtFile || AValue == dtSerial) {
        const TVornDeviceType deduzido = DeduzirTipoPorta(fsPorta);
        compativel = deduzido == dtFile || deduzido == dtSerial;
    } else {
        // Any other type is accepted only if it is dtNenhum or dtParallel, whatever the port says.
        compativel = AValue == dtNenhum || AValue == dtParallel;
    }
    if (!compativel)
        DoException(std::runtime_error("Tipo de dispositivo informado não condiz com o valor da Porta"));
    AplicarDeviceType(AValue);
}

void TVornDevice::AplicarDeviceType(TVornDeviceType AValue) {
    fsDeviceType = AValue;
    fsDevice = TransportePara(AValue);
}

TVornDeviceClass* TVornDevice::TransportePara(TVornDeviceType AValue) const {
    switch (AValue) {
    // File and parallel ports share one transport.
    case dtFile:
    case dtParallel:
        return fsLPT.get();
    case dtSerial:
        return fsSerial.get();
    case dtTCP:
        return fsTCP.get();
    case dtRawPrinter:
        return fsRaw.get();
    case dtHook:
        return fsHook.get();
    case dtUSB:
        return fsUSB.get();
    case dtBlueTooth:
        return fsBlueTooth.get();
    // Any type not listed, dtNenhum included, gets the null transport.
    default:
        return fsNulo.get();
    }
}

int TVornDevice::TimeOut() const {
    // Integer division floored at 1: 2500 ms reads as 2 s, 400 ms as 1 s.
    return std::max(1, fsTimeOutMilissegundos / 1000);
}

void TVornDevice::SetTimeOut(int AValue) {
    // Zero or negative becomes 1 s, so 0 stores 1000 ms. The comparison is in milliseconds, so
    // SetTimeOut(3) with the default 3000 ms logs nothing.
    const int ms = std::max(AValue, 1) * 1000;
    if (ms == fsTimeOutMilissegundos) return;
    GravaLog("SetTimeOut(" + std::to_string(AValue) + ")");
    SetTimeOutMilissegundos(ms);
}

void TVornDevice::SetTimeOutMilissegundos(int AValue) {
    if (AValue == fsTimeOutMilissegundos) return;
    GravaLog("SetTimeOutMilissegundos(" + std::to_string(AValue) + ")");
    fsTimeOutMilissegundos = AValue;
    // Only the active transport is told; the value also stays here as the default for reads that
    // pass no time-out.
    fsDevice->SetTimeOutMilissegundos(AValue);
}

int TVornDevice::MaxBandwidth() const {
    return fsDevice->GetMaxSendBandwidth();
}

void TVornDevice::SetMaxBandwidth(int AValue) {
    GravaLog("SetMaxBandwidth(" + std::to_string(AValue) + ")");
    fsDevice->SetMaxSendBandwidth(AValue);
}

std::string TVornDevice::NomeDocumento() {
    // Empty, whether never set or set to blanks that Trim removed, falls back to the default name.
    if (fsNomeDocumento.empty()) fsNomeDocumento = "TVornDevice";
    return fsNomeDocumento;
}

void TVornDevice::SetNomeDocumento(const std::string& AValue) {
    GravaLog("SetNomeDocumento(" + AValue + ")");
    fsNomeDocumento = Trim(AValue);
}

void TVornDevice::ProcessarMensagens() const {
    if (fsProcessMessages && fsOnProcessMessages) fsOnProcessMessages();
}

void TVornDevice::SetArqLOG(const std::string& AValue) {
    if (AValue == fsArqLOG) return;
    fsArqLOG = AValue;
    // The USB API keeps its own log file name, so it is handed the same one.
    fsUSB->WinUSB().SetLogFile(AValue);
}

void TVornDevice::GravaLog(const std::string& AString, bool Traduz) const {
    // With no log file nothing is written, though the caller has already built the string.
    if (fsArqLOG.empty()) return;
    WriteLog(fsArqLOG, "-- " + FormatarDataHora("dd/mm hh:nn:ss:zzz") + " " +
                           (Traduz ? TranslateUnprintable(AString) : AString));
}

void TVornDevice::SetParamsString(const std::string& AValue) {
    GravaLog("SetParamsString(" + AValue + ")");
    fsSerial->SetParamsString(AValue);
}

std::string TVornDevice::DeviceToString(bool OnlyException) {
    const std::string r = fsSerial->ParametrosSerial(OnlyException);
    GravaLog("  DeviceToString: " + r);
    return r;
}

void TVornDevice::EnviaString(const std::string& AString) {
    // A job can be large: build its log line only when a log file is set.
    if (TemArqLog()) GravaLog("EnviaString(" + AString + ")", true);
    // While a job is open the string becomes one more part of it; otherwise the transport sends it
    // as a whole job.
    if (EnvioAberto())
        fsEnvio->Enviar(AString);
    else
        fsDevice->EnviaString(AString);
}

void TVornDevice::EnviaByte(uint8_t AByte) {
    GravaLog("EnviaByte(" + std::to_string(AByte) + ")");
    if (EnvioAberto())
        fsEnvio->Enviar(std::string(1, static_cast<char>(AByte)));
    else
        fsDevice->EnviaByte(AByte);
}

void TVornDevice::IniciarEnvio(TVornDeviceEnvio::TAoAndar AAoAndar, const std::atomic<bool>* ACancelar) {
    GravaLog("IniciarEnvio");
    // Any open job is withdrawn and its object destroyed before the new one is made, because each
    // job is given the device and the transport active at this moment.
    InterromperEnvio();
    fsEnvio.reset();
    fsEnvio = std::make_unique<TVornDeviceEnvio>(*this, *fsDevice, std::move(AAoAndar), ACancelar);
}

bool TVornDevice::EnviarParte(std::string_view AParte, std::span<const size_t> AFinsEtiquetas) {
    // Without an open job nothing is sent and the answer is false, the same answer a cancelled job
    // gives.
    if (!EnvioAberto()) return false;
    if (TemArqLog()) GravaLog("EnviarParte(" + std::string(AParte) + ")", true);
    return fsEnvio->Enviar(AParte, AFinsEtiquetas);
}

void TVornDevice::ConcluirEnvio() {
    if (!EnvioAberto()) return;
    GravaLog("ConcluirEnvio");
    fsEnvio->Concluir();
}

void TVornDevice::InterromperEnvio() noexcept {
    // Raises nothing, so Desativar and IniciarEnvio can call it before closing or replacing a job.
    if (EnvioAberto()) fsEnvio->Interromper();
}

std::string TVornDevice::LeString(int ATimeOutMilissegundos, int NumBytes, const std::string& Terminador) {
    // A time-out below 1 means the device's own, e.g. 0 uses fsTimeOutMilissegundos, which is 3000
    // unless changed.
    const int tempo = ATimeOutMilissegundos < 1 ? fsTimeOutMilissegundos : ATimeOutMilissegundos;
    GravaLog("LeString(" + std::to_string(tempo) + ", " + std::to_string(NumBytes) + ", " + Terminador + ")",
             true);
    std::string r = fsDevice->LeString(tempo, NumBytes, Terminador);
    if (TemArqLog()) GravaLog("  " + r, true);
    return r;
}

uint8_t TVornDevice::LeByte(int ATimeOutMilissegundos) {
    const int tempo = ATimeOutMilissegundos < 1 ? fsTimeOutMilissegundos : ATimeOutMilissegundos;
    GravaLog("LeByte(" + std::to_string(tempo) + ")");
    const uint8_t r = fsDevice->LeByte(tempo);
    GravaLog("  " + std::to_string(r));
    return r;
}

void TVornDevice::Limpar() {
    GravaLog("Limpar");
    fsDevice->Limpar();
}

int TVornDevice::BytesParaLer() {
    const int r = fsDevice->BytesParaLer();
    GravaLog("BytesParaLer: " + std::to_string(r));
    return r;
}

bool TVornDevice::EmLinha(int ATimeOutSegundos) {
    GravaLog("EmLinha(" + std::to_string(ATimeOutSegundos) + ")");
    // The transport takes milliseconds: 0 or less becomes 1 s, and 2 becomes 2000.
    const bool r = fsDevice->EmLinha(std::max(ATimeOutSegundos, 1) * 1000);
    GravaLog(std::string("  ") + (r ? "True" : "False"));
    return r;
}

void TVornDevice::ImprimePos(int Linha, int Coluna, const std::string& AString) {
    // Nothing is sent for empty text or for a negative line or column.
    if (AString.empty() || Linha < 0 || Coluna < 0) return;
    std::string prefixo;
    if (Linha < fsPosImp.X) Eject();
    if (Linha > fsPosImp.X) {
        prefixo.append(static_cast<size_t>(Linha - fsPosImp.X), '\n');
        fsPosImp.X = Linha;
    }
    if (Coluna < fsPosImp.Y) {
        prefixo += '\r';
        fsPosImp.Y = 0;
    }
    if (Coluna > fsPosImp.Y) {
        prefixo.append(static_cast<size_t>(Coluna - fsPosImp.Y), ' ');
        fsPosImp.Y = Coluna;
    }
    EnviaString(prefixo + AString);
    fsPosImp.Y += static_cast<int32_t>(AString.size());
}

void TVornDevice::Eject() {
    EnviaString("\f");
    fsPosImp.X = 0;
}

void TVornDevice::AcharPortasSeriais(TVornStringList& AStringList, int UltimaPorta) {
    fsSerial->AcharPortasSeriais(AStringList, UltimaPorta);
}

void TVornDevice::AcharPortasRAW(TVornStringList& AStringList) {
    fsRaw->AcharPortasRAW(AStringList);
}

void TVornDevice::AcharPortasUSB(TVornStringList& AStringList) {
    fsUSB->AcharPortasUSB(AStringList);
}

void TVornDevice::AcharPortasBlueTooth(TVornStringList& AStringList, bool TodasPortas) {
    fsBlueTooth->AcharPortasBlueTooth(AStringList, TodasPortas);
}

void TVornDevice::DetectarTipoEProtocoloDispositivoUSB(TVornUSBHardwareType& TipoHardware,
                                                       int& ProtocoloVorn) {
    // ProtocoloVorn is reset to 0 for every port type, while TipoHardware is touched only for
    // serial and USB ports; for other types the caller's value stays.
    ProtocoloVorn = 0;
    if (fsDeviceType == dtSerial || fsDeviceType == dtUSB)
        fsUSB->DetectarTipoEProtocoloDispositivoUSB(fsPorta, TipoHardware, ProtocoloVorn);
}
