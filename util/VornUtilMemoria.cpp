/*
 * The range is rounded inward to whole pages, and madvise is asked to prefault them writable, only
 * where MADV_POPULATE_WRITE exists; its result is ignored.
 */
#include "util/VornUtilMemoria.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

void TornarResidente(const void* De, const void* Ate) {
    static const auto pagina = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // The start rounds up and the end rounds down, so only pages lying wholly inside the range are
    // touched.
    const uintptr_t de = (reinterpret_cast<uintptr_t>(De) + pagina - 1) & ~(pagina - 1);
    const uintptr_t ate = reinterpret_cast<uintptr_t>(Ate) & ~(pagina - 1);
#ifdef MADV_POPULATE_WRITE
    if (ate > de) madvise(reinterpret_cast<void*>(de), ate - de, MADV_POPULATE_WRITE);
#else
    (void)de;
    (void)ate;
#endif
}
