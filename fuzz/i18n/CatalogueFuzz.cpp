// Checks arbitrary bytes as a compiled catalogue (.mo). Whatever they hold, the check
// ends without a fault, and a catalogue it accepts checks again to the same result:
// nothing it kept is refused the second time, and nothing is dropped again.
#include "i18n/CatalogueCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const dxCatalogueCheck first = dxCheckCatalogue(bytes);
    if (!first.ok)
        return 0;
    const dxCatalogueCheck again = dxCheckCatalogue(first.catalogue);
    if (!again.ok || again.dropped != 0 || again.kept != first.kept || again.catalogue != first.catalogue)
        std::abort();
    return 0;
}
