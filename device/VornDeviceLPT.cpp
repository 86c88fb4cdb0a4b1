#include "device/VornDeviceLPT.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <poll.h>
#include <stdexcept>
#include <system_error>
#include <thread>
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

// A write given up because the threaded send stopped waiting for it.
class EEnvioInterrompido : public std::runtime_error {
public:
    EEnvioInterrompido() : std::runtime_error("Envio interrompido") {}
};

} // namespace

class TVornThreadEnviaLPT {
public:
    TVornThreadEnviaLPT(TVornDeviceLPT* AOwner, std::string ATexto)
        : fpOwner(AOwner), fTexto(std::move(ATexto)) {
        if (!AOwner) throw std::runtime_error("Uso Inválido da TVornThreadEnviaLPT");
        fThread = std::thread([this] { Execute(); });
    }
    ~TVornThreadEnviaLPT() {
        Parar();
        if (fThread.joinable()) fThread.join();
    }

    int BytesSent() const { return fBytesSent.load(); }
    // Waits up to ATempo for the end of the thread; true when it has ended.
    bool EsperarFim(std::chrono::milliseconds ATempo) {
        std::unique_lock lock(fMutex);
        return fFimAviso.wait_for(lock, ATempo, [this] { return fTerminado; });
    }
    // Asks the thread to stop after the piece it is writing; a write waiting for the port gives up.
    void Parar() {
        fParar = true;
        fpOwner->fParar = true;
    }
    void Aguardar() {
        if (fThread.joinable()) fThread.join();
    }
    std::exception_ptr Erro() const { return fErro; }

private:
    void Execute() {
        try {
            for (size_t p = 0; p < fTexto.size() && !fParar; p += 256) {
                fpOwner->EnviarStringNormal(fTexto.substr(p, 256));
                fBytesSent += 256;
            }
        } catch (const EEnvioInterrompido&) {
        } catch (...) {
            fErro = std::current_exception();
        }
        std::lock_guard lock(fMutex);
        fTerminado = true;
        fFimAviso.notify_all();
    }

    TVornDeviceLPT* fpOwner;
    std::string fTexto;
    std::atomic<int> fBytesSent{0};
    std::atomic<bool> fParar{false};
    std::exception_ptr fErro;
    std::mutex fMutex;
    std::condition_variable fFimAviso;
    bool fTerminado = false;
    std::thread fThread;
};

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
    if (fUsarStream) ::lseek(fd, 0, SEEK_END);
    fArquivo = fd;
    fNomeAberto = nome;
}

void TVornDeviceLPT::EnviarDados(const std::string& ABuffer) {
    if (fArquivo < 0) {
        if (fUsarStream) return;
        throw std::system_error(EBADF, std::generic_category(),
                                "Erro gravando em " + ObterNomeArquivo(fpPorta));
    }
    using Relogio = std::chrono::steady_clock;
    // A port that takes no byte for the device's time-out (a printer switched off, a pipe nobody
    // reads) fails the send: waiting on would freeze the caller for good.
    const auto paciencia = std::chrono::milliseconds(std::max(Owner().TimeOutMilissegundos(), 1));
    auto ultimoProgresso = Relogio::now();
    const char* p = ABuffer.data();
    size_t resta = ABuffer.size();
    bool esperou = false;
    while (resta > 0) {
        const ssize_t n = ::write(fArquivo, p, resta);
        if (n > 0) {
            p += n;
            resta -= static_cast<size_t>(n);
            esperou = false;
            ultimoProgresso = Relogio::now();
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The port is busy: wait for it, a little at a time so that a stop request is seen.
            if (fParar) throw EEnvioInterrompido();
            if (Relogio::now() - ultimoProgresso >= paciencia)
                throw std::system_error(ETIMEDOUT, std::generic_category(),
                                        "Erro gravando em " + fNomeAberto);
            if (esperou) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            pollfd pfd{fArquivo, POLLOUT, 0};
            ::poll(&pfd, 1, 50);
            esperou = true;
            continue;
        }
        throw std::system_error(n < 0 ? errno : EIO, std::generic_category(),
                                "Erro gravando em " + fNomeAberto);
    }
}

void TVornDeviceLPT::FecharArquivo() {
    if (fArquivo < 0) return;
    ::close(fArquivo);
    fArquivo = -1;
    fNomeAberto.clear();
}

void TVornDeviceLPT::EnviarStringNormal(const std::string& AString) {
    TVornDevice& dev = Owner();
    const size_t tamanho =
        dev.SendBytesCount() > 0 ? static_cast<size_t>(dev.SendBytesCount()) : AString.size();
    AbrirArquivo();
    try {
        for (size_t p = 0; p < AString.size(); p += tamanho) {
            GravaLog("  BytesToSend:" + std::to_string(tamanho));
            EnviarDados(AString.substr(p, tamanho));
            if (dev.SendBytesInterval() > 0) {
                GravaLog("  Sleep(" + std::to_string(dev.SendBytesInterval()) + ")");
                std::this_thread::sleep_for(std::chrono::milliseconds(dev.SendBytesInterval()));
            }
        }
    } catch (...) {
        FecharArquivo();
        throw;
    }
    FecharArquivo();
}

void TVornDeviceLPT::EnviarStringThread(const std::string& AString) {
    using Relogio = std::chrono::steady_clock;
    fParar = false;
    bool esgotado = false;
    std::exception_ptr erro;
    {
        TVornThreadEnviaLPT envio(this, AString);
        int ultimo = -1;
        auto limite = Relogio::now() - std::chrono::milliseconds(1);
        while (!envio.EsperarFim(std::chrono::milliseconds(0))) {
            if (envio.BytesSent() != ultimo) {
                ultimo = envio.BytesSent();
                limite = Relogio::now() + std::chrono::milliseconds(GetTimeOutMilissegundos());
            }
            Owner().ProcessarMensagens();
            if (Relogio::now() > limite) {
                esgotado = true;
                break;
            }
            envio.EsperarFim(std::chrono::milliseconds(200));
        }
        envio.Parar();
        envio.Aguardar();
        erro = envio.Erro();
    }
    fParar = false;
    if (esgotado) DoException(std::runtime_error("Erro gravando em: " + fpPorta + " "));
    if (erro) {
        try {
            std::rethrow_exception(erro);
        } catch (const std::exception& e) {
            GravaLog(VornExceptionClassName(e) + ": " + e.what());
        }
        std::rethrow_exception(erro);
    }
}

void TVornDeviceLPT::EnviaString(const std::string& AString) {
    GravaLog(std::string("  TVornDeviceLPT.EnviaString ") + (fUsarThread ? " - UsarThread" : ""));
    try {
        if (fUsarThread) {
            EnviarStringThread(AString);
        } else {
            EnviarStringNormal(AString);
        }
    } catch (const std::system_error& e) {
        DoException(e);
    }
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
    try {
        EnviarStringNormal("");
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
