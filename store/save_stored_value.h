#pragma once

#include <cstdint>

#include "store/registry_api.h"

namespace vlm {

// Writes the `length` bytes of `text` (zero-terminated there) and the zero byte as the
// REG_SZ value `valueName` of the store key; a write that fails is not reported.
void SaveStoredValue(RegistryApi& registry, const char* valueName, const char* text,
                     uint32_t length);

}  // namespace vlm
