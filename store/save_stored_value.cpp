#include "store/save_stored_value.h"

#include "store/store_key.h"

namespace vlm {

void SaveStoredValue(RegistryApi& registry, const char* valueName, const char* text,
                     uint32_t length) {
    const StoreKey key(registry);
    if (!key.IsOpen()) return;
    // The byte count includes the zero byte, so the stored string is terminated.
    registry.RegSetValueExA(key.Handle(), valueName, 0, kRegSz,
                            reinterpret_cast<const uint8_t*>(text), length + 1);
}

}  // namespace vlm
