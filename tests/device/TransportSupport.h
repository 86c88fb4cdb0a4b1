#pragma once
// Helpers of the transport tests: a socat pseudo-terminal pair, the far end of a line, the exact
// error of a call, and a wait for a file to hold a job.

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

#include "TestSupport.h"

extern char** environ;

namespace transporte_teste {

// Expects `f` to raise std::runtime_error carrying exactly `message`.
template <class F> void ExpectRuntimeError(F&& f, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << "no error, expected: " << message;
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), message);
    }
}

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
    ~TParPty() {
        ::kill(pid_, SIGTERM);
        int status;
        ::waitpid(pid_, &status, 0);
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
    std::string Ler(size_t count, int ms = 3000) {
        std::string r;
        while (r.size() < count) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, ms) <= 0) break;
            char buf[65536];
            const ssize_t n = ::read(fd_, buf, std::min(sizeof buf, count - r.size()));
            if (n > 0)
                r.append(buf, static_cast<size_t>(n));
            else if (n == 0 || errno != EAGAIN)
                break;
        }
        return r;
    }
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

// A job with every byte value, `size` bytes long.
inline std::string JobDeTeste(size_t size) {
    std::string r(size, '\0');
    for (size_t i = 0; i < size; ++i)
        r[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    return r;
}

// Waits until the file holds at least `size` bytes (at most `ms`), then returns its contents.
inline std::string EsperarArquivo(const std::string& path, size_t size, int ms = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::error_code ec;
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::filesystem::exists(path, ec) && std::filesystem::file_size(path, ec) >= size) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ReadFile(path);
}

// Counts the occurrences of `what` in `text`.
inline size_t Ocorrencias(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size()))
        ++n;
    return n;
}

} // namespace transporte_teste
