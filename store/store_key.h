#pragma once

#include "store/registry_api.h"

namespace vlm {

// The store key, opened (or created with its parents) for the length of one operation
// and closed when this goes out of scope, on every path.
class StoreKey {
public:
    explicit StoreKey(RegistryApi& registry);
    ~StoreKey();
    StoreKey(const StoreKey&) = delete;
    StoreKey& operator=(const StoreKey&) = delete;

    bool IsOpen() const { return handle_ != nullptr; }
    RegistryKey Handle() const { return handle_; }

private:
    RegistryApi& registry_;
    RegistryKey handle_ = nullptr;
};

}  // namespace vlm
