#include "device/VornDeviceSerial.h"

#include <stdexcept>

#include "device/VornDevice.h"
#include "device/VornDeviceText.h"

using namespace vorn_device;

namespace {

struct FaixaCOM {
    int primeira;
    int ultima;
    const char* prefixo;
};
// COMn -> device: a fixed table so that a port text always names the same device.
constexpr FaixaCOM kFaixas[] = {{1, 32, "/dev/ttyS"}, {33, 48, "/dev/ttyUSB"}, {49, 64, "/dev/ttyACM"}};

} // namespace

TVornDeviceSerial::TVornDeviceSerial(TVornDevice* AOwner) : TVornDeviceClass(AOwner) {}

void TVornDeviceSerial::Conectar(const std::string& APorta, int ATimeOutMilissegundos) {
    TVornDeviceClass::Conectar(APorta, ATimeOutMilissegundos);
    fDeadlockTimeout = ATimeOutMilissegundos;
    DoException(std::runtime_error("Transporte TVornDeviceSerial não implementado nesta versão"));
}

void TVornDeviceSerial::EnviaString(const std::string&) {
    DoException(std::runtime_error("Transporte TVornDeviceSerial não implementado nesta versão"));
}

std::string TVornDeviceSerial::CaminhoDispositivo(const std::string& APorta) {
    std::string u = Upper(Trim(APorta));
    if (StartsWith(u, "\\\\.\\")) u.erase(0, 4);
    if (!StartsWith(u, "COM")) return APorta;
    const auto n = ParseInt(std::string_view(u).substr(3));
    if (!n) return {};
    for (const auto& f : kFaixas)
        if (*n >= f.primeira && *n <= f.ultima) return f.prefixo + std::to_string(*n - f.primeira);
    return {};
}

std::string TVornDeviceSerial::PortaCOM(const std::string& ACaminho) {
    // Longest prefixes first: "/dev/ttyS" is a prefix of neither of the others, but keep it explicit.
    for (const auto& f : kFaixas) {
        const std::string_view prefixo = f.prefixo;
        if (!StartsWith(ACaminho, prefixo)) continue;
        const std::string_view resto = std::string_view(ACaminho).substr(prefixo.size());
        if (resto.empty() || resto[0] < '0' || resto[0] > '9') continue;
        const auto n = ParseInt(resto);
        if (n && *n >= 0 && *n <= f.ultima - f.primeira) return "COM" + std::to_string(f.primeira + *n);
    }
    return {};
}

void TVornDeviceSerial::ValoresPadroes() {
    fHardFlow = false;
    fSoftFlow = false;
    fHandShake = hsNenhum;
    fParity = 'N';
    fData = 8;
    fBaud = 9600;
    fStop = 0;
}

void TVornDeviceSerial::SetBaud(int AValue) {
    if (AValue == fBaud) return;
    GravaLog("SetBaud(" + std::to_string(AValue) + ")");
    if (AValue < 50 || AValue > 4000000)
        DoException(std::runtime_error("Valor deve estar na faixa de 50 a 4000000.\n"
                                       "Normalmente os equipamentos Seriais utilizam: 9600"));
    fBaud = AValue;
    ConfigurarSerial();
}

void TVornDeviceSerial::SetData(int AValue) {
    if (AValue == fData) return;
    GravaLog("SetData(" + std::to_string(AValue) + ")");
    if (AValue < 5 || AValue > 8)
        DoException(std::runtime_error("Valor deve estar na faixa de 5 a 8.\n"
                                       "Normalmente os equipamentos Seriais utilizam: 7 ou 8"));
    fData = AValue;
    ConfigurarSerial();
}

TVornSerialParity TVornDeviceSerial::Parity() const {
    switch (fParity) {
    case 'E':
        return pEven;
    case 'M':
        return pMark;
    case 'O':
        return pOdd;
    case 'S':
        return pSpace;
    default:
        return pNone;
    }
}

void TVornDeviceSerial::SetParity(TVornSerialParity AValue) {
    if (AValue == Parity()) return;
    GravaLog("SetParity(" + std::string(EnumName(AValue)) + ")");
    switch (AValue) {
    case pOdd:
        fParity = 'O';
        break;
    case pEven:
        fParity = 'E';
        break;
    case pMark:
        fParity = 'M';
        break;
    case pSpace:
        fParity = 'S';
        break;
    default:
        fParity = 'N';
        break;
    }
    ConfigurarSerial();
}

void TVornDeviceSerial::SetStop(TVornSerialStop AValue) {
    const int v = AValue == s1eMeio ? 1 : AValue == s2 ? 2 : 0;
    if (v == fStop) return;
    GravaLog("SetStop(" + std::string(EnumName(AValue)) + ")");
    fStop = v;
    ConfigurarSerial();
}

void TVornDeviceSerial::SetHandShake(TVornHandShake AValue) {
    GravaLog("SetHandShake(" + std::string(EnumName(AValue)) + ")");
    fHardFlow = AValue == hsRTS_CTS;
    fSoftFlow = AValue == hsXON_XOFF;
    fHandShake = AValue;
    ConfigurarSerial();
}

void TVornDeviceSerial::SetHardFlow(bool AValue) {
    GravaLog(std::string("SetHardFlow(") + (AValue ? "True" : "False") + ")");
    if (AValue)
        SetHandShake(hsRTS_CTS);
    else if (fHandShake == hsRTS_CTS)
        SetHandShake(hsNenhum);
}

void TVornDeviceSerial::SetSoftFlow(bool AValue) {
    GravaLog(std::string("SetSoftFlow(") + (AValue ? "True" : "False") + ")");
    if (AValue)
        SetHandShake(hsXON_XOFF);
    else if (fHandShake == hsXON_XOFF)
        SetHandShake(hsNenhum);
}

void TVornDeviceSerial::ConfigurarSerial() {
    // No port is ever open until the port input and output exist; settings wait for the next Conectar.
}

std::string TVornDeviceSerial::ParametrosSerial(bool ApenasExcecoes) {
    TVornDevice& dev = Owner();
    std::string r;
    auto item = [&r](const std::string& s) { r += " " + s; };
    if (!ApenasExcecoes || fBaud != 9600) item("BAUD=" + std::to_string(fBaud));
    if (!ApenasExcecoes || fData != 8) item("DATA=" + std::to_string(fData));
    if (!ApenasExcecoes || fParity != 'N') item(std::string("PARITY=") + fParity);
    if (!ApenasExcecoes || fStop != 0)
        item(std::string("STOP=") + (fStop == 1 ? "1,5" : fStop == 2 ? "2" : "1"));
    if (!ApenasExcecoes || fHandShake != hsNenhum) {
        const char* hs = fHandShake == hsXON_XOFF  ? "XON/XOFF"
                         : fHandShake == hsRTS_CTS ? "RTS/CTS"
                         : fHandShake == hsDTR_DSR ? "DTR/DSR"
                                                   : "";
        item(std::string("HANDSHAKE=") + hs);
    }
    if (fHardFlow) item("HARDFLOW");
    if (fSoftFlow) item("SOFTFLOW");
    const int banda = dev.MaxBandwidth();
    if (!ApenasExcecoes || banda > 0) item("MAXBANDWIDTH=" + std::to_string(banda));
    if (!ApenasExcecoes || dev.SendBytesCount() > 0)
        item("SENDBYTESCOUNT=" + std::to_string(dev.SendBytesCount()));
    if (!ApenasExcecoes || dev.SendBytesInterval() > 0)
        item("SENDBYTESINTERVAL=" + std::to_string(dev.SendBytesInterval()));
    return Trim(r);
}

namespace {

// The value of a key in a parameters line: after the key's first occurrence, an optional "=",
// up to the next blank.
std::string ValorChave(const std::string& L, const std::string& chave) {
    const size_t p = L.find(chave);
    if (p == std::string::npos) return {};
    std::string v = Trim(std::string_view(L).substr(p + chave.size(), 200));
    if (!v.empty() && v[0] == '=') v = Trim(std::string_view(v).substr(1));
    const size_t fim = v.find(' ');
    return fim == std::string::npos ? v : v.substr(0, fim);
}

} // namespace

void TVornDeviceSerial::SetParamsString(const std::string& AValue) {
    TVornDevice& dev = Owner();
    ValoresPadroes();
    const std::string L = Upper(Trim(AValue));

    if (auto v = ParseInt(ValorChave(L, "BAUD"))) SetBaud(*v);

    const std::string paridade = ValorChave(L, "PARITY");
    if (!paridade.empty() && std::string_view("EMNOS").find(paridade[0]) != std::string_view::npos) {
        switch (paridade[0]) {
        case 'E':
            SetParity(pEven);
            break;
        case 'M':
            SetParity(pMark);
            break;
        case 'O':
            SetParity(pOdd);
            break;
        case 'S':
            SetParity(pSpace);
            break;
        default:
            SetParity(pNone);
            break;
        }
    }

    if (auto v = ParseInt(ValorChave(L, "DATA"))) SetData(*v);

    const std::string stop = ValorChave(L, "STOP");
    if (stop == "1")
        SetStop(s1);
    else if (stop == "1,5")
        SetStop(s1eMeio);
    else if (stop == "2")
        SetStop(s2);

    SetHardFlow(L.find("HARDFLOW") != std::string::npos);
    SetSoftFlow(L.find("SOFTFLOW") != std::string::npos);

    const std::string hs = ValorChave(L, "HANDSHAKE");
    if (hs == "XON/XOFF")
        SetHandShake(hsXON_XOFF);
    else if (hs == "DTR/DSR")
        SetHandShake(hsDTR_DSR);
    else if (hs == "RTS/CTS")
        SetHandShake(hsRTS_CTS);

    if (auto v = ParseInt(ValorChave(L, "MAXBANDWIDTH"))) dev.SetMaxBandwidth(*v);
    if (auto v = ParseInt(ValorChave(L, "SENDBYTESCOUNT"))) dev.SetSendBytesCount(*v);
    if (auto v = ParseInt(ValorChave(L, "SENDBYTESINTERVAL"))) dev.SetSendBytesInterval(*v);
}

void TVornDeviceSerial::AcharPortasSeriais(TVornStringList&, int UltimaPorta) {
    GravaLog("AcharPortasSeriais(" + std::to_string(UltimaPorta) + ")");
}
