// Feeds arbitrary bytes to the image recognisers and the BMP conversion. Anything but a clean answer
// or a clear error (EVornImage, or the plain error of the content check) is a fault: a crash, a read
// past the end, a hang, a stream left at another position or a raster of the wrong size.

#include "engine/VornImage.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

template <typename F> void ExpectCleanOrImageError(F&& f) {
    try {
        f();
    } catch (const EVornImage&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::streamoff start = static_cast<std::streamoff>(size / 2);

    std::istringstream s(bytes);
    s.seekg(start);
    for (bool mono : {false, true}) {
        ExpectCleanOrImageError([&] { IsPCX(s, mono); });
        Check(s.good() && s.tellg() == start);
        ExpectCleanOrImageError([&] { IsBMP(s, mono); });
        Check(s.good() && s.tellg() == start);
        IsPNG(s, mono);
        Check(s.good() && s.tellg() == start);
    }
    uint32_t w = 0, h = 0;
    uint8_t depth = 0, color = 0, compression = 0, filter = 0, interlace = 0;
    ExpectCleanOrImageError([&] { PNGInfoIHDR(s, w, h, depth, color, compression, filter, interlace); });
    Check(s.good() && s.tellg() == start);

    for (const char* tipo : {"BMP", "PCX", "PNG", "GRF"}) {
        try {
            VerificarConteudoETipoImagemMono(s, tipo);
        } catch (const std::runtime_error&) {
        }
        Check(s.good() && s.tellg() == start);
    }

    for (bool invert : {false, true}) {
        int32_t width = 0, height = 0;
        std::string raster;
        try {
            BMPMonoToRasterStr(s, invert, width, height, raster);
            Check(width > 0 && width % 8 == 0 && height > 0);
            Check(raster.size() == static_cast<size_t>(width / 8) * static_cast<size_t>(height));
            Check(raster.size() <= size);
        } catch (const EVornImage&) {
            Check(raster.empty());
        }
    }
    return 0;
}
