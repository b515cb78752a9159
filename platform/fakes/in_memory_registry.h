#pragma once
// A registry of one user held in memory, answering the calls the store makes as Win32
// answers them (types, sizes, ERROR_MORE_DATA, access checks, one handle per open), with
// failures a test can inject, and recording every call it gets.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "store/registry_api.h"

namespace vlm {

constexpr int32_t kRegistryInvalidHandle = 6;      // ERROR_INVALID_HANDLE
constexpr int32_t kRegistryInvalidParameter = 87;  // ERROR_INVALID_PARAMETER
constexpr uint32_t kRegCreatedNewKey = 1;          // REG_CREATED_NEW_KEY
constexpr uint32_t kRegOpenedExistingKey = 2;      // REG_OPENED_EXISTING_KEY
constexpr uint32_t kKeyQueryValue = 0x0001;        // KEY_QUERY_VALUE
constexpr uint32_t kKeySetValue = 0x0002;          // KEY_SET_VALUE
constexpr uint32_t kKeyCreateSubKey = 0x0004;      // KEY_CREATE_SUB_KEY
constexpr uint32_t kKeyRead = 0x20019;             // KEY_READ

struct StoredRegistryValue {
    uint32_t type = kRegNone;
    std::string bytes;  // the data exactly as stored, zero bytes included
};

// One call as received; the fields a call does not have stay at their defaults.
struct RegistryCall {
    std::string function;        // "GetVersion", "RegCreateKeyExA", "RegQueryValueExA", ...
    std::string keyPath;         // the key acted on, as a path under HKEY_CURRENT_USER
    RegistryKey handle = nullptr;  // the key argument (RegCreateKeyExA: the key it returned)
    std::string valueName;
    bool dataGiven = false;      // RegQueryValueExA: a data buffer was passed
    uint32_t size = 0;           // RegQueryValueExA: *dataSize on entry; RegSetValueExA: dataSize
    uint32_t type = kRegNone;    // RegSetValueExA
    std::string bytes;           // RegSetValueExA: the data passed
    // RegCreateKeyExA's remaining arguments.
    bool fromCurrentUser = false;
    uint32_t reserved = 0;
    bool classGiven = false;
    uint32_t options = 0;
    uint32_t samDesired = 0;
    bool securityGiven = false;
};

class InMemoryRegistry final : public RegistryApi {
public:
    // What GetVersion returns: 6.2 build 9200, as Windows 8 and later tell programs.
    uint32_t version = 0x23F00206;

    // Keys that RegCreateKeyExA refuses with ERROR_ACCESS_DENIED, existing or not.
    std::set<std::string> uncreatableKeys;
    // Existing keys that open only for KEY_READ; asking for more is ERROR_ACCESS_DENIED.
    std::set<std::string> readOnlyKeys;
    // When set, the call fails with this code and changes nothing.
    std::optional<int32_t> sizeQueryFailure;
    std::optional<int32_t> dataQueryFailure;
    std::optional<int32_t> setValueFailure;
    // When set, a successful size query reports this size instead of the real one.
    std::optional<uint32_t> sizeQueryReports;
    // Runs as each call arrives, after it is recorded and before it acts: a test can
    // change the registry between two calls, or throw.
    std::function<void(const RegistryCall&)> onCall;

    std::vector<RegistryCall> calls;

    void PutKey(const std::string& path);
    void PutValue(const std::string& path, const std::string& name, uint32_t type,
                  const std::string& bytes);
    bool HasKey(const std::string& path) const;
    std::optional<StoredRegistryValue> FindValue(const std::string& path,
                                                 const std::string& name) const;
    size_t ValueCount(const std::string& path) const;

    // Handles opened and not yet closed, and closes of handles that were not open.
    size_t OpenHandleCount() const { return openHandles_.size(); }
    size_t BadCloseCount() const { return badCloses_; }
    // The function names of the calls so far, in order.
    std::vector<std::string> CallNames() const;
    size_t CountCalls(const std::string& function) const;

    uint32_t GetVersion() override;
    int32_t RegCreateKeyExA(RegistryKey key, const char* subKey, uint32_t reserved,
                            char* keyClass, uint32_t options, uint32_t samDesired,
                            void* securityAttributes, RegistryKey* result,
                            uint32_t* disposition) override;
    int32_t RegQueryValueExA(RegistryKey key, const char* valueName, uint32_t* reserved,
                             uint32_t* type, uint8_t* data, uint32_t* dataSize) override;
    int32_t RegSetValueExA(RegistryKey key, const char* valueName, uint32_t reserved,
                           uint32_t type, const uint8_t* data, uint32_t dataSize) override;
    int32_t RegCloseKey(RegistryKey key) override;

private:
    struct OpenHandle {
        std::string path;
        uint32_t access = 0;
    };
    using Values = std::map<std::string, StoredRegistryValue>;

    const OpenHandle* FindHandle(RegistryKey key) const;
    void Record(RegistryCall call);

    std::map<std::string, Values> keys_;  // by folded path; value names folded too
    std::map<RegistryKey, OpenHandle> openHandles_;
    uintptr_t nextHandle_ = 0x1000;
    size_t badCloses_ = 0;
};

}  // namespace vlm
