// Fuzzes ParsePeImage, which reads a DLL that nphost was asked to describe: any bytes
// are refused with a reason or read, never read past their end, and what is read stays
// within what the bytes can hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "nphost/dll/pe_exports.h"

namespace {

void Check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nphost::PeImage image;
    std::string error;
    if (!nphost::ParsePeImage(data, size, image, error)) {
        Check(!error.empty());
        return 0;
    }
    Check(image.exports.size() <= size / 4);
    for (const nphost::PeExport& entry : image.exports) {
        Check(entry.name.size() <= size && entry.forwarder.size() <= size);
    }
    return 0;
}
