#pragma once
// Lines of the transport tests: a socat pseudo-terminal pair and the far end of a line.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/support/Arquivos.h"
#include "tests/support/Jobs.h"
#include "tests/support/Mensagens.h"

extern char** environ;

namespace transporte_teste {

// A pseudo-terminal pair made by socat: bytes written to one link come out of the other.
class TParPty {
public:
    TParPty(const std::string& linkA, const std::string& linkB) {
        const std::string a = "pty,raw,echo=0,link=" + linkA;
        const std::string b = "pty,raw,echo=0,link=" + linkB;
        const char* argv[] = {"socat", a.c_str(), b.c_str(), nullptr};
        posix_spawn_file_actions_t acoes;
        posix_spawn_file_actions_init(&acoes);
        posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
        const int r = posix_spawnp(&pid_, "socat", &acoes, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&acoes);
        if (r != 0) throw std::runtime_error("socat could not be started");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!(std::filesystem::exists(linkA) && std::filesystem::exists(linkB))) {
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("socat made no pty pair");
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~TParPty() { Desligar(); }
    // Ends socat: both lines hang up, as when a cable is pulled out.
    void Desligar() {
        if (pid_ < 0) return;
        ::kill(pid_, SIGTERM);
        int status;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    TParPty(const TParPty&) = delete;
    TParPty& operator=(const TParPty&) = delete;

private:
    pid_t pid_ = -1;
};

// The far end of a line (a pseudo-terminal), read and written by the test.
class TPontaRemota {
public:
    explicit TPontaRemota(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {
        if (fd_ < 0) throw std::runtime_error("cannot open " + path);
    }
    ~TPontaRemota() { ::close(fd_); }
    TPontaRemota(const TPontaRemota&) = delete;
    TPontaRemota& operator=(const TPontaRemota&) = delete;

    // Reads until `count` bytes came or `ms` passed without any byte.
    std::string Ler(size_t count, int ms = 3000) { return LerDescritor(fd_, count, ms); }
    void Escrever(const std::string& data) {
        size_t pos = 0;
        while (pos < data.size()) {
            const ssize_t n = ::write(fd_, data.data() + pos, data.size() - pos);
            if (n > 0)
                pos += static_cast<size_t>(n);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    int fd_;
};

} // namespace transporte_teste
