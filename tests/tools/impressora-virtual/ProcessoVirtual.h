#pragma once
// etiquetas-impressora-virtual run headless as a program of its own, as a store's server or a
// script runs it: its port texts and job lines read from its standard output as they come.

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

class TProcessoVirtual {
public:
    // Starts the program with --sem-janela, listening on a free TCP port, and waits for its ports.
    explicit TProcessoVirtual(const QStringList& AArgs) {
        fProcesso.setProcessChannelMode(QProcess::SeparateChannels);
        fProcesso.start(QStringLiteral(VORN_IMPRESSORA_VIRTUAL),
                        QStringList{QStringLiteral("--sem-janela"), QStringLiteral("--tcp"),
                                    QStringLiteral("127.0.0.1:0")} +
                            AArgs);
        const bool serial = AArgs.contains(QStringLiteral("--serial"));
        while (PortaTCP.isEmpty() || (serial && PortaSerial.isEmpty())) {
            const QString l = Linha(10000);
            if (l.isNull()) {
                ADD_FAILURE() << "the virtual printer gave no port: "
                              << fProcesso.readAllStandardError().toStdString();
                return;
            }
            if (l.startsWith(QStringLiteral("Porta: TCP:")))
                PortaTCP = l.mid(7);
            else if (l.startsWith(QStringLiteral("Porta: /dev/")))
                PortaSerial = l.mid(7);
        }
    }
    ~TProcessoVirtual() {
        fProcesso.terminate();
        if (!fProcesso.waitForFinished(5000)) fProcesso.kill();
        fProcesso.waitForFinished(5000);
    }

    // The next line of standard output; a null string when none came within AMs.
    QString Linha(int AMs) {
        QElapsedTimer t;
        t.start();
        while (!fProcesso.canReadLine()) {
            const int resta = AMs - static_cast<int>(t.elapsed());
            if (resta <= 0 || fProcesso.state() == QProcess::NotRunning) return {};
            fProcesso.waitForReadyRead(resta);
        }
        const QString l = QString::fromUtf8(fProcesso.readLine()).trimmed();
        Linhas << l;
        return l;
    }
    // The first line from now on that starts with APrefixo (a null string after AMs).
    QString LinhaQueComeca(const QString& APrefixo, int AMs = 15000) {
        QElapsedTimer t;
        t.start();
        for (;;) {
            const QString l = Linha(AMs - static_cast<int>(t.elapsed()));
            if (l.isNull() || l.startsWith(APrefixo)) return l;
        }
    }

    QString PortaTCP, PortaSerial;
    QStringList Linhas;

private:
    QProcess fProcesso;
};
