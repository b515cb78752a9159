#pragma once

#include "store/registry_api.h"
#include "store/stored_text.h"

namespace vlm {

// What one read of the store found.
struct StoredValueRead {
    // The stored string up to its first zero byte; empty when there is none or it
    // cannot be read.
    StoredText text;
    // True when the value is missing or reads as empty text whatever its type (another
    // type, size 0, only a zero byte, no terminator): a derived value may replace it.
    // False when text was read, or when a call failed and the value may still hold one.
    bool mayBeReplaced = false;
    // The data could not be held: nothing is known of the value and `text` is empty.
    bool outOfMemory = false;
};

// Reads the string stored as `valueName` in the store key (opened and closed here).
StoredValueRead LoadStoredValue(RegistryApi& registry, const char* valueName);

}  // namespace vlm
