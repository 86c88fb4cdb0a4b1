#pragma once
// A fake USB bus for the USB tests: umockdev test bed with USB devices, their printer class nodes
// (/dev/usb/lpN) and serial adapter nodes (/dev/ttyUSBN). Each node is a pseudo-terminal; the test
// holds its other end and reads what the program wrote, or writes what the printer answers.
// Needs the process to run under umockdev-wrapper.

#include <poll.h>
#include <umockdev.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>

namespace usb_teste {

struct TDispositivoFalso {
    std::string Porta;      // position on the bus: "1-1", "1-2", ...
    std::string VendorID;   // "0a5f"
    std::string ProductID;  // "00d3"
    std::string Fabricante; // manufacturer string, may be empty
    std::string Produto;    // product string, may be empty
    std::string No;         // "usb/lp0", "ttyUSB0", "ttyACM0", or empty for a device without a node
};

class TBancadaUSB {
public:
    TBancadaUSB() : tb_(umockdev_testbed_new()) {
        if (!umockdev_in_mock_environment())
            throw std::runtime_error("run the USB tests under umockdev-wrapper");
    }
    ~TBancadaUSB() { g_object_unref(tb_); }
    TBancadaUSB(const TBancadaUSB&) = delete;
    TBancadaUSB& operator=(const TBancadaUSB&) = delete;

    void Adicionar(const TDispositivoFalso& d) {
        const std::string base = "/devices/pci0000:00/0000:00:14.0/usb1/" + d.Porta;
        const std::string numero = std::to_string(++dispositivos_ + 1);
        const std::string devnum = std::string(3 - std::min<size_t>(3, numero.size()), '0') + numero;
        std::string t = "P: " + base + "\nN: bus/usb/001/" + devnum +
                        "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DEVNAME=/dev/bus/usb/001/" + devnum +
                        "\nA: idVendor=" + d.VendorID + "\nA: idProduct=" + d.ProductID + "\n";
        if (!d.Fabricante.empty()) t += "A: manufacturer=" + d.Fabricante + "\n";
        if (!d.Produto.empty()) t += "A: product=" + d.Produto + "\n";
        const std::string interface = base + "/" + d.Porta + ":1.0";
        t += "\nP: " + interface + "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\n";
        if (d.No.rfind("usb/lp", 0) == 0) {
            const std::string nome = d.No.substr(4);
            t += "\nP: " + interface + "/usbmisc/" + nome + "\nN: " + d.No +
                 "\nE: SUBSYSTEM=usbmisc\nE: DEVNAME=/dev/" + d.No + "\n";
        } else if (!d.No.empty()) {
            t += "\nP: " + interface + "/" + d.No + "/tty/" + d.No + "\nN: " + d.No +
                 "\nE: SUBSYSTEM=tty\nE: DEVNAME=/dev/" + d.No + "\n";
        }
        Carregar(t);
    }

    // A device the USB layer must not take: a built-in serial port, a root hub.
    void AdicionarOutros() {
        Carregar(
            "P: /devices/platform/serial8250/tty/ttyS0\nN: ttyS0\nE: SUBSYSTEM=tty\nE: DEVNAME=/dev/ttyS0\n\n"
            "P: /devices/pci0000:00/0000:00:14.0/usb2\nN: bus/usb/002/001\nE: SUBSYSTEM=usb\n"
            "E: DEVTYPE=usb_device\nE: DEVNAME=/dev/bus/usb/002/001\nA: idVendor=1d6b\nA: idProduct=0002\n"
            "A: manufacturer=Linux 6.1.0 xhci-hcd\nA: product=xHCI Host Controller\n");
    }

    // The printer's end of a node ("/dev/usb/lp0"), owned by the test bed.
    int Ponta(const std::string& no) const {
        const int fd = umockdev_testbed_get_dev_fd(tb_, no.c_str());
        if (fd < 0) throw std::runtime_error("no fake node " + no);
        return fd;
    }

    // Reads from the printer's end until `count` bytes came or `ms` passed without any byte.
    std::string Ler(const std::string& no, size_t count, int ms = 2000) const {
        const int fd = Ponta(no);
        std::string r;
        while (r.size() < count) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, ms) <= 0) break;
            char buf[65536];
            const ssize_t n = ::read(fd, buf, std::min(sizeof buf, count - r.size()));
            if (n <= 0) break;
            r.append(buf, static_cast<size_t>(n));
        }
        return r;
    }

    // The printer answers.
    void Escrever(const std::string& no, const std::string& data) const {
        const int fd = Ponta(no);
        size_t pos = 0;
        while (pos < data.size()) {
            const ssize_t n = ::write(fd, data.data() + pos, data.size() - pos);
            if (n > 0)
                pos += static_cast<size_t>(n);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

private:
    void Carregar(const std::string& texto) {
        GError* erro = nullptr;
        if (!umockdev_testbed_add_from_string(tb_, texto.c_str(), &erro)) {
            const std::string msg = erro ? erro->message : "?";
            if (erro) g_error_free(erro);
            throw std::runtime_error("umockdev: " + msg);
        }
    }

    UMockdevTestbed* tb_;
    int dispositivos_ = 0;
};

// The shop's usual bus: two listed label printers, an unlisted one, an unlisted serial adapter and a
// listed receipt printer that has no printer node (found only as a plain USB device).
inline void BarramentoDaLoja(TBancadaUSB& b) {
    b.Adicionar({"1-1", "0a5f", "00d3", "Zebra Technologies", "ZTC GC420t (EPL)", "usb/lp0"});
    b.Adicionar({"1-2", "154f", "1000", "", "L42", "usb/lp1"});
    b.Adicionar({"1-3", "ffff", "0001", "Acme", "Label Printer", "usb/lp2"});
    b.Adicionar({"1-4", "fff0", "6001", "", "USB Serial Port", "ttyUSB0"});
    b.Adicionar({"1-5", "04b8", "0e03", "EPSON", "TM-T20", ""});
    b.AdicionarOutros();
}

} // namespace usb_teste
