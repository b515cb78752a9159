/*
 * Reads the machine type and export table of a DLL straight from its bytes. The headers lead to
 * the section table, which must be loaded first, because export data is given by relative virtual
 * addresses that only the sections can turn into file offsets. A range is checked against the
 * file's size before its numbers are read. An image without exports is a success with an empty
 * list; a damaged one fails with a reason.
 */
#include "nphost/dll/pe_exports.h"

#include <algorithm>
#include <map>

namespace nphost {
namespace {

constexpr uint16_t kMachineI386 = 0x14c;
constexpr uint16_t kMachineAmd64 = 0x8664;
// A name refers to its function by a 16-bit index, so no name could reach a function beyond this
// many.
constexpr uint32_t kMaxExports = 65536;
constexpr size_t kMaxNameLength = 1024;

// A view of the file's bytes that reads little-endian numbers at any alignment. It does not own
// the bytes, and U16 and U32 do not check their offset: call Has for the range first.
class Bytes {
public:
    Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Has(uint64_t offset, uint64_t length) const {
        // Compares by subtraction, since offset + length could wrap around. With 100 bytes, offset
        // 90 and length 20, the test is 20 <= 10, which fails.
        return offset <= size_ && length <= size_ - offset;
    }
    uint16_t U16(uint64_t offset) const {
        return static_cast<uint16_t>(data_[offset] | data_[offset + 1] << 8);
    }
    uint32_t U32(uint64_t offset) const {
        // Each byte is widened to unsigned before the shift; a top byte of 0x80 or more shifted by
        // 24 would not fit a signed int.
        return static_cast<uint32_t>(data_[offset]) | static_cast<uint32_t>(data_[offset + 1]) << 8 |
               static_cast<uint32_t>(data_[offset + 2]) << 16 |
               static_cast<uint32_t>(data_[offset + 3]) << 24;
    }
    // The zero-terminated text at `offset`; false when it runs off the end or is too long.
    bool Text(uint64_t offset, std::string& text) const {
        text.clear();
        for (uint64_t i = offset; i < size_ && text.size() <= kMaxNameLength; ++i) {
            if (data_[i] == 0) return true;
            text += static_cast<char>(data_[i]);
        }
        return false;
    }

private:
    const uint8_t* data_;
    size_t size_;
};

// The order of the fields matters, because ParsePeImage fills them by position, and the file
// stores the size before the address.
struct Section {
    uint32_t virtualAddress;
    uint32_t virtualSize;
    uint32_t rawSize;
    uint32_t rawOffset;
};

// Maps addresses in the loaded image to places in the file. It keeps a reference to the bytes,
// which must outlive it, and finds nothing until `sections` is filled.
class Image {
public:
    explicit Image(const Bytes& bytes) : bytes_(bytes) {}
    std::vector<Section> sections;

    // The file offset of a relative virtual address, if it lies in a section's data.
    bool Offset(uint32_t rva, uint64_t length, uint64_t& offset) const {
        for (const Section& section : sections) {
            const uint64_t extent = std::max(section.virtualSize, section.rawSize);
            // The lower bound is tested first, so the unsigned subtraction cannot wrap. For a
            // section at 0x1000 with its data at file offset 0x400, address 0x1010 gives offset
            // 0x410.
            if (rva < section.virtualAddress || rva - section.virtualAddress >= extent) continue;
            offset = static_cast<uint64_t>(section.rawOffset) + (rva - section.virtualAddress);
            return bytes_.Has(offset, length);
        }
        return false;
    }
    bool Text(uint32_t rva, std::string& text) const {
        uint64_t offset = 0;
        return Offset(rva, 1, offset) && bytes_.Text(offset, text);
    }

private:
    const Bytes& bytes_;
};

bool Fail(std::string& error, const char* reason) {
    error = reason;
    return false;
}

}  // namespace

bool ParsePeImage(const uint8_t* data, size_t size, PeImage& result, std::string& error) {
    result = PeImage{};
    const Bytes bytes(data, size);
    // 0x40 bytes cover the DOS header up to and including the field at 0x3c, which holds the
    // offset of the PE header.
    if (!bytes.Has(0, 0x40) || data[0] != 'M' || data[1] != 'Z') {
        return Fail(error, "not a Windows executable (no MZ header)");
    }
    const uint64_t pe = bytes.U32(0x3c);
    // 24 bytes are the four of the signature, "PE" and two zeros, and the 20 of the file header
    // that follows.
    if (!bytes.Has(pe, 24) || bytes.U32(pe) != 0x00004550) {
        return Fail(error, "not a PE file (no PE signature)");
    }
    result.machine = bytes.U16(pe + 4);
    const uint16_t sectionCount = bytes.U16(pe + 6);
    const uint16_t optionalSize = bytes.U16(pe + 20);
    const uint64_t optional = pe + 24;
    if (!bytes.Has(optional, optionalSize) || optionalSize < 2) {
        return Fail(error, "damaged PE file (optional header)");
    }
    const uint16_t magic = bytes.U16(optional);
    uint64_t directories = 0;
    if (magic == 0x10b) {
        // Where the data directories begin in a 32-bit optional header, and below in a 64-bit one.
        // Their count is stored in the four bytes just before, at 92 or 108.
        directories = 96;
    } else if (magic == 0x20b) {
        directories = 112;
    } else {
        return Fail(error, "damaged PE file (unknown optional header)");
    }
    if (optionalSize < directories) return Fail(error, "damaged PE file (data directories)");
    const uint32_t directoryCount = bytes.U32(optional + directories - 4);

    Image image(bytes);
    const uint64_t sectionTable = optional + optionalSize;
    if (!bytes.Has(sectionTable, uint64_t{sectionCount} * 40)) {
        return Fail(error, "damaged PE file (section table)");
    }
    for (uint16_t i = 0; i < sectionCount; ++i) {
        const uint64_t header = sectionTable + uint64_t{i} * 40;
        image.sections.push_back(Section{bytes.U32(header + 12), bytes.U32(header + 8),
                                         bytes.U32(header + 16), bytes.U32(header + 20)});
    }

    // The export table is the first data directory, eight bytes of address and size.
    if (directoryCount < 1 || optionalSize < directories + 8) return true;  // no export table
    const uint32_t exportRva = bytes.U32(optional + directories);
    const uint32_t exportSize = bytes.U32(optional + directories + 4);
    if (exportRva == 0) return true;
    uint64_t directory = 0;
    if (!image.Offset(exportRva, 40, directory)) {
        return Fail(error, "damaged PE file (export directory)");
    }
    // The module name is only for display, so an unreadable one is left empty and does not fail
    // the parse.
    if (!image.Text(bytes.U32(directory + 12), result.dllName)) result.dllName.clear();
    const uint32_t base = bytes.U32(directory + 16);
    const uint32_t functionCount = bytes.U32(directory + 20);
    const uint32_t nameCount = bytes.U32(directory + 24);
    uint64_t functions = 0, names = 0, nameOrdinals = 0;
    if (functionCount > kMaxExports || nameCount > functionCount ||
        !image.Offset(bytes.U32(directory + 28), uint64_t{functionCount} * 4, functions) ||
        (nameCount > 0 &&
         (!image.Offset(bytes.U32(directory + 32), uint64_t{nameCount} * 4, names) ||
          !image.Offset(bytes.U32(directory + 36), uint64_t{nameCount} * 2, nameOrdinals)))) {
        return Fail(error, "damaged PE file (export tables)");
    }

    // Keyed by position in the function table, so that names can find their entry and the result
    // comes out in order of ordinal.
    std::map<uint32_t, PeExport> byIndex;
    for (uint32_t i = 0; i < functionCount; ++i) {
        const uint32_t address = bytes.U32(functions + uint64_t{i} * 4);
        // A zero address is a gap in the ordinals, not an export.
        if (address == 0) continue;
        PeExport entry{base + i, std::string(), std::string()};
        // An address inside the export directory's own range is not code but the text of a
        // forwarder. With the directory at 0x2000 and size 0x100, address 0x2080 is one.
        if (address >= exportRva && address - exportRva < exportSize) {
            image.Text(address, entry.forwarder);
        }
        byIndex.emplace(i, entry);
    }
    for (uint32_t j = 0; j < nameCount; ++j) {
        const uint16_t index = bytes.U16(nameOrdinals + uint64_t{j} * 2);
        // The index does not include the ordinal base: with base 1, index 3 is the export with
        // ordinal 4. A name that points to a gap or past the table means damage.
        const auto found = byIndex.find(index);
        std::string name;
        if (found == byIndex.end() || !image.Text(bytes.U32(names + uint64_t{j} * 4), name)) {
            return Fail(error, "damaged PE file (export names)");
        }
        found->second.name = name;
    }
    // Moved over only after each name has been read, so a failed parse leaves the export list
    // empty.
    for (auto& entry : byIndex) result.exports.push_back(std::move(entry.second));
    return true;
}

std::string MachineText(uint16_t machine) {
    if (machine == kMachineI386) return "i386 (32-bit)";
    if (machine == kMachineAmd64) return "x86-64 (64-bit)";
    return "machine type " + std::to_string(machine);
}

}  // namespace nphost
