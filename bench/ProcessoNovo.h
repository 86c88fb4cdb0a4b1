#pragma once
// Runs this benchmark program again in a fresh process with the given arguments and returns what
// it prints: a figure such as peak memory is measured there, away from the earlier iterations and
// variants that the benchmark's own process has run.

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

inline std::string SaidaEmProcessoNovo(std::vector<std::string> Argumentos) {
    int canal[2];
    if (pipe(canal) != 0) return {};
    std::vector<char*> argv;
    for (std::string& a : Argumentos)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t filho = fork();
    if (filho == 0) {
        dup2(canal[1], STDOUT_FILENO);
        close(canal[0]);
        close(canal[1]);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    close(canal[1]);
    std::string saida;
    char buf[256];
    for (ssize_t n; (n = read(canal[0], buf, sizeof buf)) > 0;)
        saida.append(buf, static_cast<size_t>(n));
    close(canal[0]);
    if (filho > 0) waitpid(filho, nullptr, 0);
    return saida;
}
