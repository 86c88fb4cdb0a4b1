#pragma once
// A network printer stand-in on a loopback port: it takes one connection after another and keeps
// what each one brought. It may read slowly (a block every few milliseconds, with a small receive
// window, so that the sender has to wait for it), and may reset its first connection after so many
// bytes, as a printer that is switched off in the middle of a job.

#include "tests/support/Escuta.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TImpressoraTCP {
public:
    struct TOpcoes {
        size_t Bloco = 65536;               // bytes per read
        std::chrono::milliseconds Pausa{0}; // after each read
        size_t ReiniciarApos = 0;           // the first connection is reset after this many bytes
    };

    explicit TImpressoraTCP(TOpcoes Opcoes) : fOpcoes(Opcoes) {
        fEscuta = Escutar(4, fPorta, 4096);
        fThread = std::thread([this] { Atender(); });
    }
    ~TImpressoraTCP() {
        fParar = true;
        fThread.join();
        close(fEscuta);
    }
    std::string Porta() const { return "TCP:127.0.0.1:" + std::to_string(fPorta); }
    // What each connection brought so far.
    std::vector<std::string> Recebido() {
        std::lock_guard l(fMutex);
        return fConexoes;
    }
    // Waits until the connections have been quiet for Quieto (at most Limite).
    std::vector<std::string>
    RecebidoQuandoQuieto(std::chrono::milliseconds Quieto = std::chrono::milliseconds(500),
                         std::chrono::seconds Limite = std::chrono::seconds(30)) {
        const auto fim = std::chrono::steady_clock::now() + Limite;
        while (std::chrono::steady_clock::now() < fim &&
               std::chrono::steady_clock::now() - fUltimo.load() < Quieto)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return Recebido();
    }

private:
    void Atender() {
        std::vector<int> abertas;
        std::vector<pollfd> p;
        while (!fParar) {
            p.assign(1, pollfd{fEscuta, POLLIN, 0});
            for (int c : abertas)
                p.push_back(pollfd{c, POLLIN, 0});
            if (poll(p.data(), p.size(), 20) <= 0) continue;
            if (p[0].revents & POLLIN) {
                const int c = accept(fEscuta, nullptr, nullptr);
                abertas.push_back(c);
                std::lock_guard l(fMutex);
                fConexoes.emplace_back();
            }
            for (size_t i = 1; i < p.size(); ++i) {
                if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const int c = p[i].fd;
                const size_t indice =
                    static_cast<size_t>(std::find(abertas.begin(), abertas.end(), c) - abertas.begin());
                size_t quer = fOpcoes.Bloco;
                {
                    std::lock_guard l(fMutex);
                    if (indice == 0 && fOpcoes.ReiniciarApos > 0)
                        quer = std::min(quer, fOpcoes.ReiniciarApos - fConexoes[0].size());
                }
                std::string buf(quer, '\0');
                const ssize_t n = quer ? recv(c, buf.data(), quer, 0) : 0;
                if (n > 0) {
                    std::lock_guard l(fMutex);
                    fConexoes[indice].append(buf.data(), static_cast<size_t>(n));
                    fUltimo = std::chrono::steady_clock::now();
                }
                bool fechar = n <= 0;
                {
                    std::lock_guard l(fMutex);
                    if (indice == 0 && fOpcoes.ReiniciarApos > 0 &&
                        fConexoes[0].size() >= fOpcoes.ReiniciarApos) {
                        const linger l0{1, 0}; // reset: what the printer had not read is lost
                        setsockopt(c, SOL_SOCKET, SO_LINGER, &l0, sizeof l0);
                        fechar = true;
                    }
                }
                if (fechar) {
                    close(c);
                    abertas[indice] = -1;
                }
                if (fOpcoes.Pausa.count() > 0) std::this_thread::sleep_for(fOpcoes.Pausa);
            }
        }
        for (int c : abertas)
            if (c >= 0) close(c);
    }

    TOpcoes fOpcoes;
    int fEscuta = -1;
    int fPorta = 0;
    std::atomic<bool> fParar{false};
    std::atomic<std::chrono::steady_clock::time_point> fUltimo{std::chrono::steady_clock::now()};
    std::mutex fMutex;
    std::vector<std::string> fConexoes;
    std::thread fThread;
};
