#pragma once
// A file descriptor (a port, a socket, a file) owned by exactly one object: closed when its owner
// lets it go, never twice, and never left open by an early return or an exception.

#include <unistd.h>

#include <cerrno>
#include <utility>

class TVornDescritor {
public:
    TVornDescritor() = default;
    explicit TVornDescritor(int AFd) : fFd(AFd) {}
    ~TVornDescritor() { Fechar(); }
    TVornDescritor(TVornDescritor&& AOutro) noexcept : fFd(std::exchange(AOutro.fFd, -1)) {}
    TVornDescritor& operator=(TVornDescritor&& AOutro) noexcept {
        if (this != &AOutro) Reset(std::exchange(AOutro.fFd, -1));
        return *this;
    }
    TVornDescritor(const TVornDescritor&) = delete;
    TVornDescritor& operator=(const TVornDescritor&) = delete;

    int Get() const { return fFd; }
    bool Aberto() const { return fFd >= 0; }
    // Closes it now: 0, or the error close() reported (the descriptor is gone either way).
    int Fechar() {
        if (fFd < 0) return 0;
        const int fd = std::exchange(fFd, -1);
        return ::close(fd) == 0 || errno == EINTR ? 0 : errno;
    }
    // Takes AFd over, closing the one held before.
    void Reset(int AFd = -1) {
        Fechar();
        fFd = AFd;
    }

private:
    int fFd = -1;
};
