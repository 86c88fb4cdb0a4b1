#pragma once
// A listening socket on 127.0.0.1 at a port the kernel picks, for the printer stand-ins of the tests.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

// Listens with a backlog of Fila and returns the socket, its port in Porta. With Buffer, the receive
// buffer its connections get (set before listen, so that the window offered to the peer starts that
// small: a printer that does not read stops the sender soon).
inline int Escutar(int Fila, int& Porta, int Buffer = 0) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Buffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &Buffer, sizeof Buffer);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, Fila);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    Porta = ntohs(a.sin_port);
    return fd;
}
