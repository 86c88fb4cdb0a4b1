#pragma once
// Jobs as the transport tests send and read them: a job with every byte value, a wait for a file to
// hold a job, reading the far end of a link, counting a record in a job or log, and the variables the
// test wrappers pass.

#include "tests/support/Arquivos.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

// A job with every byte value, `size` bytes long; a shorter job is the start of a longer one.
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

// Reads from `fd` (blocking or not) until `count` bytes came, the other end closed, or `ms` passed
// without any byte.
inline std::string LerDescritor(int fd, size_t count, int ms = 3000) {
    std::string r;
    while (r.size() < count) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) break;
        char buf[65536];
        const ssize_t n = ::read(fd, buf, std::min(sizeof buf, count - r.size()));
        if (n > 0)
            r.append(buf, static_cast<size_t>(n));
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            break;
    }
    return r;
}

// Counts the occurrences of `what` in `text`, without overlaps.
inline size_t Ocorrencias(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size()))
        ++n;
    return n;
}

// An environment variable, empty when it is not set.
inline std::string Env(const char* nome) {
    const char* v = std::getenv(nome);
    return v ? v : "";
}
