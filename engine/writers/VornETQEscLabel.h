#pragma once
// The writer for ESC/Label printers, whose language is ZPL II with "^S(" setting commands and "^F("
// field colour commands. It changes only what differs from ZPL II: media detection, label
// dimensions, resolution, speed, no temperature, the code page table, field colours (every text, bar
// code, QR code, line and box element carries the current colours), colour PNG upload and RFID.

#include <cstdint>
#include <istream>
#include <string>

#include "engine/writers/VornETQZplII.h"

class TVornETQEscLabel : public TVornETQZplII {
public:
    explicit TVornETQEscLabel(TVornETQ* AOwner);

    std::string ComandoDeteccao() override;
    // One command for each of Largura, Altura, EspacoEntreEtiquetas and EspacoEsquerda that is set.
    std::string ComandoDimensoes() override;
    // The printer keeps its own darkness: nothing is sent and nothing checked.
    std::string ComandoTemperatura() override;
    // Resolution, print and image resolution at 200, 300 or 600.
    std::string ComandoResolucao() override;
    // Velocidade up to 14; nothing for 0 and below.
    std::string ComandoVelocidade() override;
    // A PNG, in colour or not, is stored as it is on the printer's volatile memory; every other kind
    // goes the ZPL II way. aNomeImagem receives the adjusted name.
    std::string ComandoCarregarImagem(std::istream& aStream, std::string& aNomeImagem, bool aFlipped,
                                      const std::string& aTipo) override;
    // RFID writes add nothing to the label.
    std::string ComandoGravaRFIDHexaDecimal(const std::string& aValue) override;
    std::string ComandoGravaRFIDASCII(const std::string& aValue) override;

    // Code page 1250 has its own table here.
    std::string ConverterPaginaDeCodigo(TVornETQPaginaCodigo aPaginaDeCodigo) override;
    // The foreground and background colours with their opacities.
    std::string ComandoCor() override;

protected:
    bool EscritaDireta() const override { return DaClasse<TVornETQEscLabel>(); }
    void EscreverCor(TVornETQSaida& aSaida) override;
};
