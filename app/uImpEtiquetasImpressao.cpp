// The print run of the "       Imprimir" button.

#include "app/uImpEtiquetas.h"

#include "app/VornImpressaoSegundoPlano.h"
#include "app/VornMensagens.h"
#include "app/uVisualizacao.h"
#include "impressao/VornAvisosGondola.h"
#include "impressao/VornFormato.h"
#include "impressao/VornImpressaoGondola.h"
#include "ui_uImpEtiquetas.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

namespace {

// A run of more labels than this asks first.
constexpr size_t kConfirmarAcimaDe = 10000;
// A run that lasts longer than this shows its progress; a shorter one shows nothing.
constexpr int kDialogoAposMs = 500;

// A count as the program writes numbers: 10000 -> "10.000".
QString Milhares(uint64_t n) {
    QString r = QString::number(n);
    for (int i = r.size() - 3; i > 0; i -= 3)
        r.insert(i, QLatin1Char('.'));
    return r;
}

QString TextoBytes(uint64_t b) {
    if (b < 1024) return QStringLiteral("%1 bytes").arg(b);
    if (b < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(QString::number(b / 1024.0, 'f', 1).replace('.', ','));
    return QStringLiteral("%1 MB").arg(QString::number(b / (1024.0 * 1024.0), 'f', 1).replace('.', ','));
}

QString TextoTempo(double Segundos) {
    const auto s = static_cast<long long>(Segundos + 0.5);
    if (s < 60) return QStringLiteral("%1 s").arg(s);
    if (s < 3600) return QStringLiteral("%1 min %2 s").arg(s / 60).arg(s % 60);
    return QStringLiteral("%1 h %2 min").arg(s / 3600).arg(s % 3600 / 60);
}

// A question whose default answer is "Não": the safe one when it prints labels.
bool PerguntaPadraoNao(const QString& Texto, QWidget* Pai, QMessageBox::Icon Icone = QMessageBox::Question) {
    QMessageBox Caixa(Icone, QStringLiteral("Atenção"), Texto, QMessageBox::Yes | QMessageBox::No, Pai);
    Caixa.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
    Caixa.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
    Caixa.setDefaultButton(QMessageBox::No);
    return Caixa.exec() == QMessageBox::Yes;
}

// The progress of a run: which label is going out, the bytes sent, the time left at the rate
// measured so far, and "Cancelar". It appears only once the run has lasted half a second.
class TDialogoImpressao : public QDialog {
public:
    TDialogoImpressao(QWidget* Pai, TVornImpressaoSegundoPlano& Impressao, size_t Total, size_t Primeira)
        : QDialog(Pai), fImpressao(Impressao), fTotal(Total), fPrimeira(Primeira) {
        setObjectName(QStringLiteral("dlgImpressao"));
        setWindowTitle(QStringLiteral("Imprimindo"));
        setWindowModality(Qt::WindowModal);
        fTexto = new QLabel(this);
        fTexto->setObjectName(QStringLiteral("lblAndamento"));
        fBarra = new QProgressBar(this);
        fBarra->setObjectName(QStringLiteral("pbImpressao"));
        fBarra->setRange(0, 1000);
        fBarra->setValue(static_cast<int>(Fracao(Primeira) * 1000));
        fCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
        fCancelar->setObjectName(QStringLiteral("btnCancelar"));
        auto* Layout = new QVBoxLayout(this);
        Layout->addWidget(fTexto);
        Layout->addWidget(fBarra);
        Layout->addWidget(fCancelar, 0, Qt::AlignRight);
        connect(fCancelar, &QPushButton::clicked, this, [this] { reject(); });
        connect(&Impressao, &TVornImpressaoSegundoPlano::Andou, this,
                [this](const TVornAndamentoImpressao& a) { Mostrar(a); });
        TVornAndamentoImpressao Inicio;
        Inicio.Total = Total;
        Inicio.Primeira = Inicio.Enviadas = Inicio.Recebidas = Primeira;
        Mostrar(Inicio);
        fRelogio.start();
        QTimer::singleShot(kDialogoAposMs, this, [this] {
            if (!fImpressao.Terminada()) show();
        });
    }

    // Cancelar, Esc or the window's close button: the run stops at the next label end.
    void reject() override {
        fImpressao.Cancelar();
        fCancelar->setEnabled(false);
        fCancelar->setText(QStringLiteral("Cancelando..."));
    }

private:
    double Fracao(size_t n) const {
        return fTotal == 0 ? 1.0 : static_cast<double>(n) / static_cast<double>(fTotal);
    }

    void Mostrar(const TVornAndamentoImpressao& a) {
        const size_t Atual = std::min(a.Enviadas + 1, std::max<size_t>(fTotal, 1));
        QString Restante = QStringLiteral("calculando");
        const double Segundos = fRelogio.isValid() ? fRelogio.elapsed() / 1000.0 : 0;
        if (a.Recebidas > fPrimeira && Segundos > 0) {
            const double Taxa = static_cast<double>(a.Recebidas - fPrimeira) / Segundos;
            Restante = TextoTempo(static_cast<double>(fTotal - std::min(a.Recebidas, fTotal)) / Taxa);
        }
        fTexto->setText(QStringLiteral("Enviando etiqueta %1 de %2\n%3 enviados\nTempo restante: %4")
                            .arg(Milhares(Atual), Milhares(fTotal), TextoBytes(a.BytesEnviados), Restante));
        fBarra->setValue(static_cast<int>(Fracao(a.Recebidas) * 1000));
    }

    TVornImpressaoSegundoPlano& fImpressao;
    size_t fTotal;
    size_t fPrimeira;
    QLabel* fTexto;
    QProgressBar* fBarra;
    QPushButton* fCancelar;
    QElapsedTimer fRelogio;
};

QString Mensagem(const std::exception_ptr& Erro) {
    try {
        std::rethrow_exception(Erro);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return {};
    }
}

} // namespace

// The settings tab's values go into the component, which is activated; every label of the list is
// composed with the gondola layout ("GÔNDOLA 1 COLUNA", the only entry of "MODELO ETIQUETA") and sent
// as one job, a part at a time, while the window goes on. A run of more than 10,000 labels asks
// first. A failure of the component or the device before anything went out reaches the default error
// report with its own message, and the component stays active until the next run deactivates it. A
// run that stops after labels went out, failed or cancelled, says how many the printer took and
// offers to print only the rest.
void TfrmImpEtiquetas::btnImprimirClick() {
    if (fImprimindo) return;
    // A printer prints its own check digit for a wrong one: the label would scan as another product.
    if (const int64_t Invalidas = EtiquetasComBarrasInvalido(ClientDataSet1().Registros()); Invalidas > 0) {
        const QString Texto = Invalidas == 1
                                  ? QStringLiteral("1 etiqueta com código de barras inválido.")
                                  : QStringLiteral("%1 etiquetas com código de barras inválido.")
                                        .arg(FormatFloat(QStringLiteral("#,##0"), double(Invalidas)));
        if (!MensagemPergunta(Texto + QStringLiteral(" Imprimir assim mesmo?"), this, false)) return;
    }
    const size_t Total = TVornEtiquetasImpressao(ClientDataSet1().Registros()).size();
    if (Total > kConfirmarAcimaDe &&
        !PerguntaPadraoNao(QStringLiteral("Imprimir %1 etiquetas?").arg(Milhares(Total)), this))
        return;
    for (std::optional<size_t> Primeira = 0; Primeira;)
        Primeira = ImprimirAPartirDe(*Primeira);
}

std::optional<size_t> TfrmImpEtiquetas::ImprimirAPartirDe(size_t Primeira) {
    AtivarVornETQ();
    // The run reads the list from its first row to its last, where the current row stays.
    SetLinhaAtual(ClientDataSet1().Count() - 1);

    // The component belongs to the run until it has ended; the window touches it again only then.
    TVornImpressaoSegundoPlano Impressao(std::move(fVornETQ), ClientDataSet1().Registros(), Avanco(),
                                         Primeira);
    // However this ends, the window gets its component back, and its button.
    struct TDevolucao {
        TfrmImpEtiquetas& Janela;
        TVornImpressaoSegundoPlano& Impressao;
        ~TDevolucao() {
            if (!Impressao.Terminada()) Impressao.Cancelar();
            Janela.fVornETQ = Impressao.DevolverETQ();
            Janela.fImprimindo = false;
            Janela.ui->btnImprimir->setEnabled(true);
        }
    };
    TVornAndamentoImpressao Fim;
    std::exception_ptr Erro;
    {
        // The dialog outlives the run's thread, whose progress it receives.
        TDialogoImpressao Dialogo(this, Impressao,
                                  TVornEtiquetasImpressao(ClientDataSet1().Registros()).size(), Primeira);
        TDevolucao Devolucao{*this, Impressao};
        fImprimindo = true;
        ui->btnImprimir->setEnabled(false);
        QEventLoop Laco;
        connect(&Impressao, &TVornImpressaoSegundoPlano::Terminou, &Laco, &QEventLoop::quit);
        Impressao.Iniciar();
        // The window's events go on while the run sends (the program may also be ending: then the
        // run is cancelled and waited for).
        if (!Impressao.Terminada()) Laco.exec();
    }
    fEtiquetas = std::move(Impressao.Etiquetas());
    Fim = Impressao.Andamento();
    Erro = Impressao.Erro();

    const bool HaResto = Fim.Recebidas > 0 && Fim.Recebidas < Fim.Total;
    const QString Quanto = QStringLiteral("Impressora recebeu %1 de %2 etiquetas.")
                               .arg(Milhares(Fim.Recebidas), Milhares(Fim.Total));
    const QString Resto = QStringLiteral("Imprimir somente as %1 etiquetas restantes?")
                              .arg(Milhares(Fim.Total - std::min(Fim.Recebidas, Fim.Total)));
    if (Erro) {
        // Nothing went out: the error as it is.
        if (Fim.Primeira == 0 && Fim.BytesEnviados == 0) std::rethrow_exception(Erro);
        const QString Texto = Mensagem(Erro) + QStringLiteral("\n\n") + Quanto;
        if (!HaResto) {
            MensagemErro(Texto, this);
            return std::nullopt;
        }
        if (PerguntaPadraoNao(Texto + QLatin1Char('\n') + Resto, this, QMessageBox::Critical))
            return Fim.Recebidas;
        return std::nullopt;
    }
    if (Fim.Cancelada) {
        const QString Texto = QStringLiteral("Impressão cancelada.\n") + Quanto;
        if (!HaResto) {
            MensagemAviso(Texto, this);
            return std::nullopt;
        }
        if (PerguntaPadraoNao(Texto + QLatin1Char('\n') + Resto, this, QMessageBox::Warning))
            return Fim.Recebidas;
    }
    return std::nullopt;
}

void TfrmImpEtiquetas::AbrirVisualizacao() {
    auto* Janela = TfrmVisualizacao::DaImpressao(
                       ConfigImpressao(), Avanco(), TamanhoEtiqueta(), ClientDataSet1().Registros(),
                       [this](const TVornRegistroEtiqueta& r) { return AvisosDaEtiqueta(r); }, this)
                       .release(); // the window owns it from here, and deletes it when it closes
    Janela->setAttribute(Qt::WA_DeleteOnClose);
    Janela->OnImprimir = [this] { btnImprimirClick(); };
    Janela->open();
}
