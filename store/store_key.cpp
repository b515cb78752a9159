#include "store/store_key.h"

#include "store/store_location.h"

namespace vlm {

StoreKey::StoreKey(RegistryApi& registry) : registry_(registry) {
    const char* const path = StoreKeyPath(registry_.GetVersion());
    // Reading asks for write access too, so a key the user may only read is not opened.
    RegistryKey opened = nullptr;
    const int32_t result =
        registry_.RegCreateKeyExA(kHkeyCurrentUser, path, 0, nullptr, kRegOptionNonVolatile,
                                  kKeyRead | kKeyWrite, nullptr, &opened, nullptr);
    if (result == kRegistrySuccess) handle_ = opened;
}

StoreKey::~StoreKey() {
    if (handle_ != nullptr) registry_.RegCloseKey(handle_);
}

}  // namespace vlm
