#include "nphost/browser/browser_memory.h"

#include <cstdlib>

namespace nphost {

void* BrowserMemory::Allocate(uint32_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block) return nullptr;
    try {
        blocks_.emplace(block, size);
    } catch (...) {
        std::free(block);
        return nullptr;
    }
    return block;
}

BrowserMemory::FreeResult BrowserMemory::Free(void* block) {
    if (!block) return FreeResult::kNull;
    const auto found = blocks_.find(block);
    if (found == blocks_.end()) return FreeResult::kNotABlock;
    blocks_.erase(found);
    std::free(block);
    return FreeResult::kFreed;
}

std::optional<uint32_t> BrowserMemory::BlockSize(const void* pointer) const {
    const auto found = blocks_.find(pointer);
    if (found == blocks_.end()) return std::nullopt;
    return found->second;
}

std::vector<std::pair<const void*, uint32_t>> BrowserMemory::LiveBlocks() const {
    return {blocks_.begin(), blocks_.end()};
}

void BrowserMemory::FreeAll() {
    for (const auto& block : blocks_) std::free(const_cast<void*>(block.first));
    blocks_.clear();
}

}  // namespace nphost
