#include "nphost/dll/pe_exports.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace nphost {
namespace {

// Real DLLs from this project's win32 and win64 builds (see pe_seed.cpp).
struct Seed {
    const char* file;
    uint16_t machine;
};
constexpr Seed kSeeds[] = {{"pe_seed_i686.dll", 0x14c}, {"pe_seed_x86_64.dll", 0x8664}};

std::vector<uint8_t> SeedBytes(const Seed& seed) {
    std::ifstream file(std::string(PE_SEEDS) + "/" + seed.file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// An exactly sized copy, so that a read past the end is a heap overflow under ASan.
bool Parse(const std::vector<uint8_t>& bytes, size_t size, PeImage& image, std::string& error) {
    const std::vector<uint8_t> copy(bytes.begin(), bytes.begin() + static_cast<long>(size));
    error.clear();
    return ParsePeImage(copy.data(), copy.size(), image, error);
}

// Ordinals and names only.
std::string NamesText(const PeImage& image) {
    std::string text;
    for (const PeExport& entry : image.exports) {
        text += std::to_string(entry.ordinal) + ":" + entry.name + " ";
    }
    return text;
}

std::string ExportsText(const PeImage& image) {
    std::string text;
    for (const PeExport& entry : image.exports) {
        text += std::to_string(entry.ordinal) + ":" + entry.name +
                (entry.forwarder.empty() ? "" : "->" + entry.forwarder) + " ";
    }
    return text;
}

TEST(ParsePeImage, ListsNamedOrdinalOnlyAndForwardedExports) {
    for (const Seed& seed : kSeeds) {
        SCOPED_TRACE(seed.file);
        const std::vector<uint8_t> bytes = SeedBytes(seed);
        ASSERT_FALSE(bytes.empty());
        PeImage image;
        std::string error;
        ASSERT_TRUE(Parse(bytes, bytes.size(), image, error)) << error;
        EXPECT_EQ(image.machine, seed.machine);
        EXPECT_EQ(image.dllName, "pe_seed.dll");
        EXPECT_EQ(ExportsText(image), "1:NP_GetEntryPoints 2:NP_Initialize 3:NP_Shutdown 7: "
                                      "9:Forwarded->kernel32.GetTickCount ");
    }
}

// A file cut short anywhere is refused with a reason, or read as far as it goes: it
// lists every export of the whole file or none, at most without a forwarder's text
// that was cut off, and never reads past its end.
TEST(ParsePeImage, RefusesOrReadsPartlyEveryTruncation) {
    for (const Seed& seed : kSeeds) {
        SCOPED_TRACE(seed.file);
        const std::vector<uint8_t> bytes = SeedBytes(seed);
        ASSERT_FALSE(bytes.empty());
        PeImage whole;
        std::string error;
        ASSERT_TRUE(Parse(bytes, bytes.size(), whole, error));
        const std::string wholeNames = NamesText(whole);
        size_t refused = 0;
        for (size_t size = 0; size < bytes.size(); ++size) {
            SCOPED_TRACE(size);
            PeImage image;
            if (!Parse(bytes, size, image, error)) {
                EXPECT_FALSE(error.empty());
                ++refused;
                continue;
            }
            EXPECT_EQ(image.machine, whole.machine);
            const std::string names = NamesText(image);
            EXPECT_TRUE(names.empty() || names == wholeNames) << names;
            for (size_t i = 0; !names.empty() && i < image.exports.size(); ++i) {
                const std::string& forwarder = image.exports[i].forwarder;
                EXPECT_TRUE(forwarder.empty() || forwarder == whole.exports[i].forwarder);
            }
        }
        // The export table lies past the headers: most cuts lose it or the headers.
        EXPECT_GT(refused, bytes.size() / 2);
        EXPECT_FALSE(Parse(bytes, 0x3f, whole, error));
        EXPECT_EQ(error, "not a Windows executable (no MZ header)");
    }
}

// Any one byte of the headers and tables damaged: refused with a reason or read, and
// never more exports than the file can hold.
TEST(ParsePeImage, SurvivesEveryDamagedByte) {
    for (const Seed& seed : kSeeds) {
        SCOPED_TRACE(seed.file);
        const std::vector<uint8_t> bytes = SeedBytes(seed);
        ASSERT_FALSE(bytes.empty());
        for (size_t offset = 0; offset < bytes.size(); ++offset) {
            std::vector<uint8_t> damaged = bytes;
            damaged[offset] ^= 0xff;
            PeImage image;
            std::string error;
            if (Parse(damaged, damaged.size(), image, error)) {
                EXPECT_LE(image.exports.size(), damaged.size() / 4) << "offset " << offset;
            } else {
                EXPECT_FALSE(error.empty()) << "offset " << offset;
            }
        }
    }
}

}  // namespace
}  // namespace nphost
