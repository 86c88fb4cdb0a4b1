#include "impressao/VornConfigImpressao.h"

#include "impressao/VornFormato.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <stdexcept>

namespace {

const QString kSecao = QStringLiteral("Alinhamento/");

// A value of the settings file as the text it was written as (one with a comma included).
QString LerTexto(const QSettings& Ini, const QString& Chave, const QString& Padrao) {
    const QVariant v = Ini.value(kSecao + Chave);
    if (!v.isValid()) return Padrao;
    if (v.userType() == QMetaType::QStringList) return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

int LerInteiro(const QSettings& Ini, const QString& Chave, int Padrao) {
    return InteiroOu(LerTexto(Ini, Chave, QString()), Padrao);
}

// A label dimension in millimetres ('.' or ',' before the decimals); Padrao when the text is no
// number within the accepted range.
double LerMedida(const QSettings& Ini, const QString& Chave, double Padrao) {
    QString Texto = LerTexto(Ini, Chave, QString());
    Texto.replace(QLatin1Char(','), QLatin1Char('.'));
    bool Ok = false;
    const double v = Texto.trimmed().toDouble(&Ok);
    return Ok && v >= kMedidaEtiquetaMinimaMm && v <= kMedidaEtiquetaMaximaMm ? v : Padrao;
}

} // namespace

QString ArquivoConfiguracao() {
    const QFileInfo Programa(QCoreApplication::applicationFilePath());
    return ArquivoConfiguracao(Programa.absolutePath(), Programa.completeBaseName() + QStringLiteral(".ini"));
}

QString ArquivoConfiguracao(const QString& Pasta, const QString& Nome) {
    const QString AoLado = QDir(Pasta).filePath(Nome);
    const QFileInfo Arquivo(AoLado);
    if (Arquivo.exists() ? Arquivo.isWritable() : QFileInfo(Pasta).isWritable()) return AoLado;
    // An installed program's folder is not the user's to write: the settings go with the user.
    const QString Configuracoes = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(Configuracoes).filePath(QStringLiteral("etiquetas/etiquetas.ini"));
}

int InteiroOu(const QString& Texto, int Padrao) {
    try {
        return StrToInt(Texto);
    } catch (const std::exception&) {
        return Padrao;
    }
}

TVornAlinhamento LerAlinhamento(const QString& Arquivo) {
    const QSettings Ini(Arquivo, QSettings::IniFormat);
    TVornAlinhamento a;
    a.Temperatura = LerInteiro(Ini, QStringLiteral("Temperatura"), a.Temperatura);
    a.Modelo = LerInteiro(Ini, QStringLiteral("Modelo"), a.Modelo);
    a.Porta = LerInteiro(Ini, QStringLiteral("Porta"), a.Porta);
    a.Avanco = LerTexto(Ini, QStringLiteral("Avanco"), a.Avanco);
    a.Tamanho.LarguraMm = LerMedida(Ini, QStringLiteral("LarguraEtiqueta"), a.Tamanho.LarguraMm);
    a.Tamanho.AlturaMm = LerMedida(Ini, QStringLiteral("AlturaEtiqueta"), a.Tamanho.AlturaMm);
    return a;
}

void GravarAlinhamento(const QString& Arquivo, const TVornAlinhamento& a) {
    QDir().mkpath(QFileInfo(Arquivo).absolutePath());
    QSettings Ini(Arquivo, QSettings::IniFormat);
    Ini.setValue(kSecao + QStringLiteral("Temperatura"), a.Temperatura);
    Ini.setValue(kSecao + QStringLiteral("Modelo"), a.Modelo);
    Ini.setValue(kSecao + QStringLiteral("Porta"), a.Porta);
    Ini.setValue(kSecao + QStringLiteral("Avanco"), a.Avanco);
    Ini.setValue(kSecao + QStringLiteral("LarguraEtiqueta"), a.Tamanho.LarguraMm);
    Ini.setValue(kSecao + QStringLiteral("AlturaEtiqueta"), a.Tamanho.AlturaMm);
    Ini.sync();
    if (Ini.status() != QSettings::NoError)
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar o arquivo %1").arg(Arquivo).toStdString());
}

QStringList PortasEncontradas(TVornDevice& Dispositivo) {
    TVornStringList Portas;
    Dispositivo.AcharPortasSeriais(Portas, 64);
    Dispositivo.AcharPortasUSB(Portas);
    Dispositivo.AcharPortasRAW(Portas);
    QStringList r;
    for (const std::string& Porta : Portas)
        r << QString::fromStdString(Porta);
    return r;
}

void AplicarConfiguracoes(TVornETQ& ETQ, const TVornConfigImpressao& c) {
    ETQ.SetDPI(c.DPI);
    ETQ.SetModelo(c.Modelo);
    ETQ.SetPorta(c.Porta);
    ETQ.SetLimparMemoria(c.LimparMemoria);
    ETQ.SetTemperatura(c.Temperatura);
    ETQ.SetVelocidade(c.Velocidade);
    ETQ.SetBackFeed(c.BackFeed);
    ETQ.SetUnidade(etqMilimetros);
    ETQ.SetMargemEsquerda(c.MargemEsquerda);
    ETQ.SetOrigem(c.Origem);
    ETQ.SetPaginaDeCodigo(c.PaginaDeCodigo);
}

void AtivarVornETQ(TVornETQ& ETQ, const TVornConfigImpressao& c) {
    // No port (an empty list, a stored position the list no longer has) is no printer: the run stops
    // here, before anything is composed. The component would take an empty port as "no device" and
    // drop the job without a word.
    if (QString::fromStdString(c.Porta).trimmed().isEmpty()) throw std::runtime_error("Porta não definida");
    ETQ.Desativar();
    AplicarConfiguracoes(ETQ, c);
    ETQ.Ativar();
    if (ETQ.Modelo() != c.Modelo) {
        ETQ.SetBackFeed(c.BackFeed);
        ETQ.SetOrigem(c.Origem);
        ETQ.SetPaginaDeCodigo(c.PaginaDeCodigo);
    }
}
