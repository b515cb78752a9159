#pragma once
// The blocks that NPN_MemAlloc hands out, tracked so that frees, string results and
// leaks can be checked against them.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace nphost {

class BrowserMemory {
public:
    BrowserMemory() = default;
    BrowserMemory(const BrowserMemory&) = delete;
    BrowserMemory& operator=(const BrowserMemory&) = delete;
    ~BrowserMemory() { FreeAll(); }

    // A new block of `size` bytes (at least one), or null when there is no memory.
    void* Allocate(uint32_t size);

    enum class FreeResult { kFreed, kNull, kNotABlock };
    // Frees a live block; anything else is left alone and reported as such.
    FreeResult Free(void* block);

    // The size of the live block that starts at `pointer`.
    std::optional<uint32_t> BlockSize(const void* pointer) const;

    // The live blocks, in no particular order.
    std::vector<std::pair<const void*, uint32_t>> LiveBlocks() const;
    void FreeAll();

private:
    std::unordered_map<const void*, uint32_t> blocks_;
};

}  // namespace nphost
