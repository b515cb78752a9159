#pragma once
// The export table of a PE file (a DLL), read from its bytes without loading it: what
// a browser can look up with GetProcAddress, with ordinals.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nphost {

struct PeExport {
    uint32_t ordinal;
    std::string name;       // empty for an export by ordinal only
    std::string forwarder;  // "OTHER.Function" for a forwarded export
};

struct PeImage {
    uint16_t machine = 0;  // IMAGE_FILE_MACHINE_*
    std::string dllName;   // as the export table names the module
    std::vector<PeExport> exports;  // by ordinal
};

// Parses `size` bytes of a PE file; false, with the reason, when they are not one.
// Every offset is checked against the bytes, so a damaged file cannot be read past.
bool ParsePeImage(const uint8_t* data, size_t size, PeImage& image, std::string& error);

// "i386 (32-bit)", "x86-64 (64-bit)", or the number.
std::string MachineText(uint16_t machine);

}  // namespace nphost
