#pragma once
// The registry calls that reading the origin policy makes, mirroring RegOpenKeyExA,
// RegQueryValueExA and RegCloseKey one to one (same arguments, same result codes), so
// that the reading runs unchanged over Windows' registry or an in-memory one.

#include <cstdint>

namespace vlm {

using PolicyKey = void*;  // HKEY

namespace policy_registry {

// Predefined keys (zero-extended: a binding hands Windows its own HKEY values), the
// Win32 constants the reading uses, and the value types the diagnostics name.
inline PolicyKey const kLocalMachine =
    reinterpret_cast<PolicyKey>(static_cast<uintptr_t>(0x80000002u));  // HKEY_LOCAL_MACHINE
inline PolicyKey const kCurrentUser =
    reinterpret_cast<PolicyKey>(static_cast<uintptr_t>(0x80000001u));  // HKEY_CURRENT_USER
constexpr int32_t kSuccess = 0;         // ERROR_SUCCESS
constexpr int32_t kFileNotFound = 2;    // ERROR_FILE_NOT_FOUND
constexpr int32_t kAccessDenied = 5;    // ERROR_ACCESS_DENIED
constexpr int32_t kMoreData = 234;      // ERROR_MORE_DATA
constexpr uint32_t kRegNone = 0;        // REG_NONE
constexpr uint32_t kRegSz = 1;          // REG_SZ
constexpr uint32_t kRegExpandSz = 2;    // REG_EXPAND_SZ
constexpr uint32_t kRegBinary = 3;      // REG_BINARY
constexpr uint32_t kRegDword = 4;       // REG_DWORD
constexpr uint32_t kRegMultiSz = 7;     // REG_MULTI_SZ
constexpr uint32_t kRegQword = 11;      // REG_QWORD
constexpr uint32_t kKeyRead = 0x20019;  // KEY_READ

}  // namespace policy_registry

// Implementations outlive every call; the reading never deletes one through this type.
class PolicyRegistry {
public:
    virtual int32_t RegOpenKeyExA(PolicyKey key, const char* subKey, uint32_t options,
                                  uint32_t samDesired, PolicyKey* result) = 0;
    virtual int32_t RegQueryValueExA(PolicyKey key, const char* valueName, uint32_t* reserved,
                                     uint32_t* type, uint8_t* data, uint32_t* dataSize) = 0;
    virtual int32_t RegCloseKey(PolicyKey key) = 0;

protected:
    ~PolicyRegistry() = default;
};

}  // namespace vlm
