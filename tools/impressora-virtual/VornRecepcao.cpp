#include "tools/impressora-virtual/VornRecepcao.h"

#include "preview/VornVisualizador.h"
#include "tools/impressora-virtual/VornFormatos.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

using Relogio = std::chrono::steady_clock;

std::string Erro(int e) {
    return std::strerror(e);
}

// A descriptor closed with its owner.
class TDescritor {
public:
    TDescritor() = default;
    explicit TDescritor(int fd) : fFd(fd) {}
    ~TDescritor() { Fechar(); }
    TDescritor(TDescritor&& o) noexcept : fFd(std::exchange(o.fFd, -1)) {}
    TDescritor& operator=(TDescritor&& o) noexcept {
        if (this != &o) {
            Fechar();
            fFd = std::exchange(o.fFd, -1);
        }
        return *this;
    }
    int Fd() const { return fFd; }
    void Fechar() {
        if (fFd >= 0) ::close(fFd);
        fFd = -1;
    }

private:
    int fFd = -1;
};

std::string EnderecoTexto(const sockaddr_storage& a) {
    char host[INET6_ADDRSTRLEN] = "?";
    uint16_t porta = 0;
    if (a.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&a);
        ::inet_ntop(AF_INET, &v4->sin_addr, host, sizeof host);
        porta = ntohs(v4->sin_port);
    } else if (a.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&a);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, host, sizeof host);
        porta = ntohs(v6->sin6_port);
    }
    return std::string(host) + ":" + std::to_string(porta);
}

// Complete lines only: a line still open at the end of the job is not yet a command.
template <class F> void CadaLinha(std::string_view AJob, size_t AInicio, F AFazer) {
    size_t p = AInicio;
    while (p < AJob.size()) {
        const size_t fim = AJob.find_first_of("\r\n", p);
        if (fim == std::string_view::npos) return;
        AFazer(AJob.substr(p, fim - p));
        p = fim + 1;
    }
}

bool TerminaEmLinha(std::string_view AJob) {
    return !AJob.empty() && (AJob.back() == '\r' || AJob.back() == '\n');
}

} // namespace

bool TerminaEmEtiqueta(std::string_view AJob) {
    switch (DetectarLinguagem(AJob)) {
    case lgZplII:
    case lgEscLabel: {
        // ^XA opens a label format, ^XZ closes it.
        const auto ultimo = [&](const char* a, const char* b) {
            const size_t x = AJob.rfind(a), y = AJob.rfind(b);
            if (x == std::string_view::npos) return y;
            if (y == std::string_view::npos) return x;
            return std::max(x, y);
        };
        const size_t abre = ultimo("^XA", "^xa");
        const size_t fecha = ultimo("^XZ", "^xz");
        return abre == std::string_view::npos || (fecha != std::string_view::npos && fecha > abre);
    }
    case lgPpla: {
        // STX L opens a label format; a line "E" closes it.
        const size_t abre = std::max(AJob.rfind("\x02L") + 1, AJob.rfind("\x02l") + 1); // npos + 1 == 0
        if (!TerminaEmLinha(AJob)) return false;
        if (abre == 0) return true;
        bool fechou = false;
        CadaLinha(AJob, abre - 1, [&](std::string_view l) { fechou = fechou || l == "E"; });
        return fechou;
    }
    case lgEpl2:
    case lgPplb: {
        // A label is what is drawn into the image buffer until P prints it; N alone (clearing the
        // buffer, as jobs end with) draws nothing.
        if (!TerminaEmLinha(AJob)) return false;
        bool aberta = false;
        CadaLinha(AJob, 0, [&](std::string_view l) {
            const auto comando = [&](std::string_view c) {
                return l.size() > c.size() && l.substr(0, c.size()) == c &&
                       std::isdigit(static_cast<unsigned char>(l[c.size()]));
            };
            if (comando("P"))
                aberta = false;
            else
                for (const char* c : {"A", "B", "b", "X", "LO", "LE", "LS", "LW", "GW", "GG"})
                    aberta = aberta || comando(c);
        });
        return !aberta;
    }
    default:
        return true;
    }
}

// A connection, or the serial line.
struct TVornRecepcao::TLinha {
    TDescritor Fd;
    TDescritor Escravo; // serial: the program's side, held open so that the line never hangs up
    bool Serial = false;
    std::string Origem;
    std::string Bytes;  // the job being received
    uint64_t Lidos = 0; // read from this connection or line so far
    bool Parada = false;
    bool Terminada = false;
    // Serial pacing: bytes that may be read now, and when that was last worked out.
    double Credito = 0;
    Relogio::time_point Calculado;
    Relogio::time_point UltimoByte;
};

struct TVornRecepcao::TEstado {
    TDescritor Acorda; // eventfd: the thread ends when it is written
    TDescritor Escuta; // the TCP port
    std::unique_ptr<TLinha> Serial;
    std::vector<std::unique_ptr<TLinha>> Conexoes;
};

TVornRecepcao::TVornRecepcao(TVornOpcoesRecepcao AOpcoes, TAoReceber AAoReceber,
                             TAoTrocarSerial AAoTrocarSerial)
    : fOpcoes(std::move(AOpcoes)), fAoReceber(std::move(AAoReceber)),
      fAoTrocarSerial(std::move(AAoTrocarSerial)), fEstado(std::make_unique<TEstado>()) {}

TVornRecepcao::~TVornRecepcao() {
    if (fThread.joinable()) {
        const uint64_t um = 1;
        (void)!::write(fEstado->Acorda.Fd(), &um, sizeof um);
        fThread.join();
    }
}

std::string TVornRecepcao::PortaTCP() const {
    std::lock_guard<std::mutex> g(fMutex);
    return fPortaTCP;
}

std::string TVornRecepcao::PortaSerial() const {
    std::lock_guard<std::mutex> g(fMutex);
    return fPortaSerial;
}

void TVornRecepcao::Iniciar() {
    const std::string onde = fOpcoes.HostTCP + ":" + std::to_string(fOpcoes.PortaTCP);
    addrinfo dicas{};
    dicas.ai_family = AF_UNSPEC;
    dicas.ai_socktype = SOCK_STREAM;
    dicas.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* lista = nullptr;
    const std::string porta = std::to_string(fOpcoes.PortaTCP);
    if (const int r = ::getaddrinfo(fOpcoes.HostTCP.c_str(), porta.c_str(), &dicas, &lista); r != 0)
        throw std::runtime_error("Endereço TCP inválido: " + onde + " (" + ::gai_strerror(r) + ")");
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> guarda(lista, &::freeaddrinfo);

    TDescritor escuta(::socket(lista->ai_family, lista->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (escuta.Fd() < 0)
        throw std::runtime_error("Não foi possível abrir a porta TCP " + onde + ": " + Erro(errno));
    const int um = 1;
    ::setsockopt(escuta.Fd(), SOL_SOCKET, SO_REUSEADDR, &um, sizeof um);
    // Accepted connections inherit the buffer; it must be small before the first byte arrives, so
    // that the sender feels a printer that reads slowly or not at all.
    if (fOpcoes.PararDeLerApos || fOpcoes.Baud > 0) {
        const int tamanho = kBufferRecepcao;
        ::setsockopt(escuta.Fd(), SOL_SOCKET, SO_RCVBUF, &tamanho, sizeof tamanho);
    }
    if (::bind(escuta.Fd(), lista->ai_addr, lista->ai_addrlen) != 0)
        throw std::runtime_error("Não foi possível abrir a porta TCP " + onde + ": " + Erro(errno));
    // Refusing: the port stays bound, so nothing else takes it, but a connection to it is refused.
    if (!fOpcoes.Recusar && ::listen(escuta.Fd(), 16) != 0)
        throw std::runtime_error("Não foi possível abrir a porta TCP " + onde + ": " + Erro(errno));
    sockaddr_storage local{};
    socklen_t tam = sizeof local;
    ::getsockname(escuta.Fd(), reinterpret_cast<sockaddr*>(&local), &tam);

    std::string caminho;
    std::unique_ptr<TLinha> serial;
    if (fOpcoes.Serial) serial = NovaLinhaSerial(fOpcoes.Recusar, caminho);

    TDescritor acorda(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (acorda.Fd() < 0) throw std::runtime_error("Erro iniciando a impressora virtual: " + Erro(errno));

    {
        std::lock_guard<std::mutex> g(fMutex);
        fPortaTCP = "TCP:" + EnderecoTexto(local);
        fPortaSerial = caminho;
    }
    fEstado->Escuta = std::move(escuta);
    fEstado->Serial = std::move(serial);
    fEstado->Acorda = std::move(acorda);
    fThread = std::thread([this] { Laco(); });
}

std::unique_ptr<TVornRecepcao::TLinha> TVornRecepcao::NovaLinhaSerial(bool ARecusar, std::string& ACaminho) {
    auto l = std::make_unique<TLinha>();
    l->Serial = true;
    l->Fd = TDescritor(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    char nome[128] = {};
    if (l->Fd.Fd() < 0 || ::grantpt(l->Fd.Fd()) != 0 || ::unlockpt(l->Fd.Fd()) != 0 ||
        ::ptsname_r(l->Fd.Fd(), nome, sizeof nome) != 0)
        throw std::runtime_error(std::string("Não foi possível criar a porta serial: ") + Erro(errno));
    ACaminho = nome;
    l->Origem = "serial " + ACaminho;
    // Holding the program's side open keeps the line up between the programs that open and close
    // it: the master never reads a hang-up, only bytes.
    l->Escravo = TDescritor(::open(nome, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    if (l->Escravo.Fd() < 0)
        throw std::runtime_error("Não foi possível abrir a porta serial " + ACaminho + ": " + Erro(errno));
    termios t{};
    if (::tcgetattr(l->Escravo.Fd(), &t) == 0) {
        // Bytes pass as they are, whatever the program that opens the line sets.
        ::cfmakeraw(&t);
        ::tcsetattr(l->Escravo.Fd(), TCSANOW, &t);
    }
    // A port another program holds: the serial transport locks the port it opens, and so finds
    // this one taken.
    if (ARecusar) ::flock(l->Escravo.Fd(), LOCK_EX | LOCK_NB);
    l->UltimoByte = l->Calculado = Relogio::now();
    return l;
}

void TVornRecepcao::Laco() {
    TEstado& e = *fEstado;
    const double porSegundo = fOpcoes.Baud / 10.0; // start bit, 8 data bits, stop bit
    // The pacing grants at most 20 ms of bytes at once, so the line never bursts ahead.
    const double rajada = std::max(1.0, porSegundo / 50.0);
    std::vector<char> buffer(64 * 1024);

    const bool pausadaDesdeOInicio = fOpcoes.PararDeLerApos && *fOpcoes.PararDeLerApos == 0;
    if (e.Serial) e.Serial->Parada = pausadaDesdeOInicio;

    const auto publicar = [&](TLinha& l, std::string AInterrupcao) {
        // A connection that brought nothing is no job (a port probe, a program that gave up).
        if (l.Bytes.empty()) return;
        TVornTrabalhoRecebido t;
        t.Bytes = std::move(l.Bytes);
        l.Bytes.clear();
        t.Origem = l.Origem;
        t.Fim = std::chrono::system_clock::now();
        t.Interrupcao = std::move(AInterrupcao);
        if (fAoReceber) fAoReceber(std::move(t));
    };
    const auto desligarSerial = [&](TLinha& l, const std::string& AMotivo) {
        publicar(l, AMotivo);
        l.Terminada = true;
        std::string caminho;
        // Closing the master (with the old line) hangs it up for the program that has it open.
        try {
            e.Serial = NovaLinhaSerial(fOpcoes.Recusar, caminho);
            e.Serial->Parada = pausadaDesdeOInicio;
        } catch (const std::exception&) {
            e.Serial.reset();
            caminho.clear();
        }
        {
            std::lock_guard<std::mutex> g(fMutex);
            fPortaSerial = caminho;
        }
        if (fAoTrocarSerial) fAoTrocarSerial(caminho);
    };
    // What the line may read now: bounded by the pacing and by the fault limits.
    const auto recarregar = [&](TLinha& l, Relogio::time_point agora) {
        if (porSegundo <= 0 || agora <= l.Calculado) return;
        const double passou = std::chrono::duration<double>(agora - l.Calculado).count();
        l.Credito = std::min(rajada, l.Credito + passou * porSegundo);
        l.Calculado = agora;
    };
    const auto permitido = [&](TLinha& l, Relogio::time_point agora) -> size_t {
        size_t n = buffer.size();
        if (porSegundo > 0) {
            recarregar(l, agora);
            n = std::min(n, static_cast<size_t>(std::floor(l.Credito)));
        }
        if (fOpcoes.PararDeLerApos)
            n = std::min<uint64_t>(n, *fOpcoes.PararDeLerApos - std::min(*fOpcoes.PararDeLerApos, l.Lidos));
        if (fOpcoes.FecharApos)
            n = std::min<uint64_t>(n, *fOpcoes.FecharApos - std::min(*fOpcoes.FecharApos, l.Lidos));
        return n;
    };
    const auto limitesAtingidos = [&](TLinha& l) {
        if (fOpcoes.FecharApos && l.Lidos >= *fOpcoes.FecharApos) {
            const std::string quanto = Milhar(l.Lidos) + " bytes";
            if (l.Serial) return desligarSerial(l, "linha desligada após " + quanto);
            // A reset, as a printer that drops the connection: nothing more is taken.
            const linger l0{1, 0};
            ::setsockopt(l.Fd.Fd(), SOL_SOCKET, SO_LINGER, &l0, sizeof l0);
            l.Fd.Fechar();
            l.Terminada = true;
            return publicar(l, "conexão encerrada após " + quanto);
        }
        if (fOpcoes.PararDeLerApos && l.Lidos >= *fOpcoes.PararDeLerApos && !l.Parada) {
            // The job so far is shown now: a paused printer holds the rest, and its sender may
            // wait for a long time before it gives up.
            l.Parada = true;
            publicar(l, "leitura parada após " + Milhar(l.Lidos) + " bytes");
        }
    };
    // AFinal: the connection reported an error or its end, which only a read tells apart.
    const auto ler = [&](TLinha& l, Relogio::time_point agora, bool AFinal) {
        size_t n = permitido(l, agora);
        if (AFinal && n == 0 && !l.Parada) n = 1;
        if (n == 0) return;
        const ssize_t r = ::read(l.Fd.Fd(), buffer.data(), n);
        if (r > 0) {
            l.Bytes.append(buffer.data(), static_cast<size_t>(r));
            l.Lidos += static_cast<uint64_t>(r);
            l.Credito -= static_cast<double>(r);
            l.UltimoByte = agora;
            limitesAtingidos(l);
            return;
        }
        if (r < 0 && (errno == EAGAIN || errno == EINTR)) return;
        if (l.Serial) {
            // Only an outside hang-up gets here (the line is held open): start a new line.
            return desligarSerial(l, r < 0 ? "linha desligada: " + Erro(errno) : std::string());
        }
        l.Terminada = true;
        l.Fd.Fechar();
        publicar(l, r < 0 ? "conexão interrompida: " + Erro(errno) : std::string());
    };

    for (;;) {
        const auto agora = Relogio::now();
        std::vector<pollfd> pf;
        std::vector<TLinha*> dono;
        pf.push_back({e.Acorda.Fd(), POLLIN, 0});
        dono.push_back(nullptr);
        if (!fOpcoes.Recusar) {
            pf.push_back({e.Escuta.Fd(), POLLIN, 0});
            dono.push_back(nullptr);
        }
        int espera = -1;
        const auto esperarAte = [&](Relogio::time_point t) {
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(t - agora).count();
            const int v = static_cast<int>(std::clamp<long long>(ms, 0, 60000));
            espera = espera < 0 ? v : std::min(espera, v);
        };
        const auto vigiar = [&](TLinha& l) {
            short eventos = 0;
            if (!l.Parada) {
                recarregar(l, agora);
                if (porSegundo <= 0 || l.Credito >= 1) {
                    eventos = POLLIN;
                } else {
                    const double falta = (1 - l.Credito) / porSegundo;
                    esperarAte(l.Calculado + std::chrono::duration_cast<Relogio::duration>(
                                                 std::chrono::duration<double>(falta)));
                }
            } else if (!l.Serial) {
                eventos = POLLRDHUP; // the sender giving up ends the connection
            }
            if (l.Serial && !l.Bytes.empty() && !l.Parada) {
                const auto pausa = l.UltimoByte + fOpcoes.PausaSerial;
                esperarAte(pausa > agora ? pausa : l.UltimoByte + fOpcoes.PausaMaxima);
            }
            pf.push_back({l.Fd.Fd(), eventos, 0});
            dono.push_back(&l);
        };
        if (e.Serial) vigiar(*e.Serial);
        for (auto& c : e.Conexoes)
            vigiar(*c);

        if (::poll(pf.data(), pf.size(), espera) < 0 && errno != EINTR) return;
        if (pf[0].revents) return;
        const auto depois = Relogio::now();

        if (!fOpcoes.Recusar && (pf[1].revents & POLLIN)) {
            for (;;) {
                sockaddr_storage par{};
                socklen_t tam = sizeof par;
                const int fd = ::accept4(e.Escuta.Fd(), reinterpret_cast<sockaddr*>(&par), &tam,
                                         SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0) break;
                auto c = std::make_unique<TLinha>();
                c->Fd = TDescritor(fd);
                c->Origem = "TCP " + EnderecoTexto(par);
                c->Calculado = c->UltimoByte = depois;
                TLinha& nova = *c;
                e.Conexoes.push_back(std::move(c));
                limitesAtingidos(nova); // a limit of 0 bytes applies at once
            }
        }
        for (size_t i = 0; i < pf.size(); ++i) {
            TLinha* l = dono[i];
            if (!l || l->Terminada) continue;
            const short r = pf[i].revents;
            if (l->Parada) {
                if (r & (POLLRDHUP | POLLHUP | POLLERR)) {
                    l->Terminada = true;
                    l->Fd.Fechar();
                }
                continue;
            }
            if (r & (POLLIN | POLLHUP | POLLERR)) ler(*l, depois, (r & (POLLHUP | POLLERR)) != 0);
        }
        // The serial line's job ends after a pause, at a label boundary or, failing one, later.
        if (e.Serial && !e.Serial->Terminada && !e.Serial->Parada && !e.Serial->Bytes.empty()) {
            TLinha& s = *e.Serial;
            const auto parado = depois - s.UltimoByte;
            if (parado >= fOpcoes.PausaMaxima)
                publicar(s, "trabalho incompleto: a linha parou no meio de uma etiqueta");
            else if (parado >= fOpcoes.PausaSerial && TerminaEmEtiqueta(s.Bytes))
                publicar(s, {});
        }
        std::erase_if(e.Conexoes, [](const std::unique_ptr<TLinha>& c) { return c->Terminada; });
    }
}
