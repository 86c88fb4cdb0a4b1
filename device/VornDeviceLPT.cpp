#include "device/VornDeviceLPT.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

#include "device/VornDevice.h"
#include "device/VornDeviceText.h"

using namespace vorn_device;
namespace fs = std::filesystem;

namespace {

// The stream could not open the port.
class EAberturaStream : public std::system_error {
public:
    using std::system_error::system_error;
};

} // namespace

TVornDeviceLPT::TVornDeviceLPT(TVornDevice* AOwner) : TVornDeviceClass(AOwner) {}

TVornDeviceLPT::~TVornDeviceLPT() {
    FecharArquivo();
}

std::string TVornDeviceLPT::ObterNomeArquivo(const std::string& APorta) {
    const std::string u = Upper(APorta);
    if (StartsWith(u, "FILE:")) return APorta.substr(5);
    if (StartsWith(u, "LPT")) {
        std::string_view numero = std::string_view(u).substr(3);
        if (EndsWith(numero, ":")) numero.remove_suffix(1);
        if (const auto n = ParseInt(numero);
            n && *n >= 1 && std::isdigit(static_cast<unsigned char>(numero[0])))
            return "/dev/lp" + std::to_string(*n - 1);
    }
    return APorta;
}

bool TVornDeviceLPT::IsTXTFilePort() const {
    return Owner().DeviceType() == dtFile;
}

void TVornDeviceLPT::AbrirArquivo() {
    FecharArquivo();
    const std::string nome = ObterNomeArquivo(fpPorta);
    std::error_code ec;
    const bool existe = IsTXTFilePort() && fs::exists(nome, ec);
    // A device node is opened, never created.
    const int criar = StartsWith(nome, "/dev/") ? 0 : O_CREAT | O_TRUNC;
    int flags = O_NONBLOCK | O_CLOEXEC;
    if (fUsarStream)
        flags |= O_RDWR | (existe ? 0 : criar);
    else
        flags |= O_WRONLY | (existe ? O_APPEND : criar);
    const int fd = ::open(nome.c_str(), flags, 0666);
    if (fd < 0) {
        const int erro = errno;
        if (fUsarStream) throw EAberturaStream(erro, std::generic_category(), "Erro abrindo " + nome);
        throw std::system_error(erro, std::generic_category(), "Erro abrindo " + nome);
    }
    fArquivo.Reset(fd);
    if (fUsarStream) ::lseek(fd, 0, SEEK_END);
    fNomeAberto = nome;
}

void TVornDeviceLPT::FecharArquivo() {
    fArquivo.Fechar();
    fNomeAberto.clear();
    fRestoPedaco = 0;
}

void TVornDeviceLPT::LogEnvio() {
    GravaLog(std::string("  TVornDeviceLPT.EnviaString ") + (fUsarThread ? " - UsarThread" : ""));
}

void TVornDeviceLPT::IniciarTrabalho() {
    if (!fUsarThread) AbrirArquivo();
}

size_t TVornDeviceLPT::Escrever(std::string_view ABytes, int AEsperaMs) {
    size_t quer = ABytes.size();
    if (fUsarThread) {
        if (!fArquivo.Aberto()) {
            AbrirArquivo();
            fRestoPedaco = std::min<size_t>(256, ABytes.size());
            GravaLog("  BytesToSend:" + std::to_string(fRestoPedaco));
        }
        quer = std::min(quer, fRestoPedaco);
    }
    for (;;) {
        const ssize_t n = ::write(fArquivo.Get(), ABytes.data(), quer);
        if (n > 0) {
            if (fUsarThread && (fRestoPedaco -= static_cast<size_t>(n)) == 0) FecharArquivo();
            return static_cast<size_t>(n);
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The port is busy (a printer still printing, a pipe nobody reads yet): wait for it.
            pollfd pfd{fArquivo.Get(), POLLOUT, 0};
            ::poll(&pfd, 1, AEsperaMs);
            return 0;
        }
        DoException(std::system_error(n < 0 ? errno : EIO, std::generic_category(),
                                      "Erro gravando em " + fNomeAberto));
    }
}

void TVornDeviceLPT::ErroEscrita(const TVornDeviceEnvio&) {
    // A port that takes no byte for the device's time-out (a printer switched off, a pipe nobody
    // reads) fails the job: waiting on would freeze the caller for good.
    if (fUsarThread) DoException(std::runtime_error("Erro gravando em: " + fpPorta + " "));
    DoException(std::system_error(ETIMEDOUT, std::generic_category(), "Erro gravando em " + fNomeAberto));
}

void TVornDeviceLPT::Conectar(const std::string& APorta, int ATimeOutMilissegundos) {
    TVornDeviceClass::Conectar(APorta, ATimeOutMilissegundos);
    const std::string nomeArq = ObterNomeArquivo(APorta);
    GravaLog("  NomeArq: " + nomeArq);
    std::error_code ec;
    if (IsTXTFilePort() && fs::is_regular_file(fs::symlink_status(nomeArq, ec))) {
        // A plain file is removed and a link to one is emptied; a device node or a pipe is left alone.
        GravaLog("  DeleteFile(" + nomeArq + ")");
        fs::remove(nomeArq, ec);
    } else if (IsTXTFilePort() && fs::is_regular_file(fs::status(nomeArq, ec))) {
        GravaLog("  Truncate(" + nomeArq + ")");
        fs::resize_file(nomeArq, 0, ec);
    }
    // The port must open now: a job should not be the first to find it missing.
    try {
        AbrirArquivo();
        FecharArquivo();
    } catch (const EAberturaStream& e) {
        DoException(std::runtime_error(IsTXTFilePort() ? std::string(e.what())
                                                       : "Porta " + APorta + " não acessível"));
    } catch (const std::exception& e) {
        DoException(std::runtime_error(VornExceptionClassName(e) + ": " + e.what()));
    }
}

void TVornDeviceLPT::Desconectar(bool IgnorarErros) {
    TVornDeviceClass::Desconectar(IgnorarErros);
    FecharArquivo();
}
