// The main window against a label printer on a fake USB bus: the port list offers it after start-up,
// and a print run on it follows the printer language that the identification list gives it, in the
// model list, in the layout and in the saved settings.

#include "tests/app/Caixas.h"
#include "tests/app/JanelaPrincipal.h"
#include "tests/app/JobsGondola.h"
#include "tests/device/usb/BancadaUSB.h"
#include "tests/engine/ShowBytes.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>

using namespace JobsGondola;
using namespace usb_teste;

namespace {

class JanelaUSB : public JanelaPrincipal {
protected:
    // A shop's own identification list, beside the program, replaces the embedded one.
    QString ListaDaLoja() const { return QCoreApplication::applicationDirPath() + "/VornUSBID.ini"; }
    void TearDown() override {
        QFile::remove(ListaDaLoja());
        JanelaPrincipal::TearDown();
    }
    // The start-up probes the nodes of COM1 to COM64, most of which this machine lacks; under the
    // test bed every failed open of a /dev path takes a slot of umockdev's fixed table of wrapped
    // files for good, and the 51st ends the process. So the test bed gives each of those nodes as
    // /dev/null, which opens and is no serial line.
    static void SemPortasSeriais() {
        const QString Dev = qEnvironmentVariable("UMOCKDEV_DIR") + "/dev";
        ASSERT_TRUE(QDir().mkpath(Dev));
        for (const auto& [Nome, Quantas] : {std::pair{"ttyS", 32}, {"ttyUSB", 16}, {"ttyACM", 16}})
            for (int n = 0; n < Quantas; ++n)
                ASSERT_TRUE(QFile::link("/dev/null", Dev + "/" + Nome + QString::number(n)));
    }
    QVariant Gravado(const QString& Chave) {
        QSettings s(Arquivos.Configuracao, QSettings::IniFormat);
        return s.value("Alinhamento/" + Chave);
    }
};

} // namespace

TEST_F(JanelaUSB, ARunOnARecognisedPrinterShowsItsModelPrintsItsLayoutAndSavingStoresIt) {
    struct Caso {
        const char* Nome;
        const char* Lista; // beside the program; none: the embedded list
        TVornETQModelo Modelo;
        const char* NomeModelo;
        std::string Job;
    };
    const Caso Casos[] = {
        // The embedded list knows the printer but gives it no language: the chosen model stays.
        {"embedded list", nullptr, etqPpla, "etqPpla", JobPpla()},
        {"shop's list", "[Vendors]\n0a5f=Zebra\n[0a5f]\n00d3=GC420t;2;3\n", etqZPLII, "etqZPLII", JobZplII()},
    };
    for (const Caso& c : Casos) {
        SCOPED_TRACE(c.Nome);
        QFile::remove(ListaDaLoja());
        if (c.Lista) {
            QFile f(ListaDaLoja());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.Lista);
        }
        TBancadaUSB Bus;
        Bus.Adicionar({"1-1", "0a5f", "00d3", "Zebra Technologies", "ZTC GC420t", "usb/lp0"});
        SemPortasSeriais();
        auto w = Abrir();

        auto* Porta = Controle<QComboBox>(*w, "cbPorta");
        const int Indice = Porta->findText("USB:Zebra, GC420t", Qt::MatchExactly);
        ASSERT_GE(Indice, 0) << "the port list offers the printer";
        Porta->setCurrentIndex(Indice);
        auto* Modelo = Controle<QComboBox>(*w, "cbModelo");
        Modelo->setCurrentIndex(etqPpla);
        w->ClientDataSet1().Clear();
        for (const TVornRegistroEtiqueta& r : kLista)
            w->ClientDataSet1().Append(r);

        EXPECT_TRUE(ComCaixas([&] {
                        QTest::mouseClick(Controle<QAbstractButton>(*w, "btnImprimir"), Qt::LeftButton);
                    }).empty());
        EXPECT_EQ(Modelo->currentIndex(), c.Modelo);
        EXPECT_EQ(Modelo->currentText(), c.NomeModelo);
        EXPECT_EQ(Porta->currentText(), "USB:Zebra, GC420t");
        EXPECT_BYTES_EQ(Bus.Ler("/dev/usb/lp0", c.Job.size()), c.Job);
        EXPECT_EQ(Bus.Ler("/dev/usb/lp0", 1, 50), "") << "one job, nothing after it";
        // The tab's settings that a new writer does not carry over hold for the detected model too.
        TVornETQ& E = w->VornETQ();
        EXPECT_FALSE(E.Ativo());
        EXPECT_EQ(E.PaginaDeCodigo(), pce850);
        EXPECT_EQ(static_cast<int>(E.BackFeed()), 255) << "no selection";
        EXPECT_EQ(static_cast<int>(E.Origem()), 255);

        EXPECT_TRUE(ComCaixas([&] {
                        QTest::mouseClick(Controle<QAbstractButton>(*w, "btnSalvar"), Qt::LeftButton);
                    }).empty());
        EXPECT_EQ(Gravado("Modelo").toInt(), c.Modelo);
        EXPECT_EQ(Gravado("Porta").toInt(), Indice);
    }
}
