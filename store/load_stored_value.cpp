#include "store/load_stored_value.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "store/store_key.h"

namespace vlm {
namespace {

bool IsStringType(uint32_t type) { return type == kRegSz || type == kRegExpandSz; }

// The data query's verdict on what it returned into `scratch` (room for `returned` + 1
// bytes): ERROR_SUCCESS for a string whose bytes end with a zero byte, or for no bytes
// (the first byte is then set to zero); ERROR_INVALID_DATA otherwise.
int32_t CheckStringData(uint32_t type, char* scratch, uint32_t returned) {
    if (!IsStringType(type)) return kRegistryInvalidData;
    if (returned == 0) {
        scratch[0] = 0;
        return kRegistrySuccess;
    }
    // Windows does not guarantee that a stored string carries its zero byte.
    if (scratch[returned - 1] != 0) return kRegistryInvalidData;
    return kRegistrySuccess;
}

StoredValueRead Replaceable() {
    StoredValueRead read;
    read.mayBeReplaced = true;
    return read;
}

StoredValueRead OutOfMemory() {
    StoredValueRead read;
    read.outOfMemory = true;
    return read;
}

}  // namespace

StoredValueRead LoadStoredValue(RegistryApi& registry, const char* valueName) {
    const StoreKey key(registry);
    if (!key.IsOpen()) return StoredValueRead();

    uint32_t type = kRegNone;
    uint32_t size = 0;
    const int32_t sizeResult =
        registry.RegQueryValueExA(key.Handle(), valueName, nullptr, &type, nullptr, &size);
    if (sizeResult == kRegistryFileNotFound) return Replaceable();
    if (sizeResult != kRegistrySuccess) return StoredValueRead();
    if (!IsStringType(type) || size == 0) return Replaceable();
    // size + 1 would wrap to 0 and the data query would write past an empty buffer.
    if (size == UINT32_MAX) return StoredValueRead();

    // The scratch buffer becomes the text, so a read allocates once.
    char* scratch = new (std::nothrow) char[size_t{size} + 1];
    if (scratch == nullptr) return OutOfMemory();
    StoredText owner = StoredText::Adopt(scratch, 0);
    uint32_t returned = size;  // the extra byte is not offered, so Windows cannot add a zero there
    const int32_t dataResult = registry.RegQueryValueExA(
        key.Handle(), valueName, nullptr, &type, reinterpret_cast<uint8_t*>(scratch), &returned);
    // A failed data query, ERROR_MORE_DATA included, leaves a string value unread.
    if (dataResult != kRegistrySuccess || returned > size) return StoredValueRead();
    if (CheckStringData(type, scratch, returned) != kRegistrySuccess) return Replaceable();
    scratch[returned] = 0;

    StoredValueRead read;
    const uint32_t length = static_cast<uint32_t>(std::strlen(scratch));
    read.mayBeReplaced = length == 0;
    if (length != 0) read.text = StoredText::Adopt(owner.Release(), length);
    return read;
}

}  // namespace vlm
