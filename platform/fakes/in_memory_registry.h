#pragma once
// A registry held in memory that answers every registry seam's calls as Win32 does: the
// HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE trees, seen through a 64-bit and a 32-bit view,
// values kept with their type and exact bytes, enumerated in the order they were made,
// names compared without case, one handle per open with its access checked,
// ERROR_MORE_DATA, ERROR_NO_MORE_ITEMS and ERROR_KEY_DELETED where Windows gives them.
// Tests inject failures, change it between two calls, and read back every call it got.
//
// Paths name the hive first, as `reg` does: "HKCU\\Software\\QuorixIE",
// "HKLM\\Software\\Policies". The 32-bit view finds HKLM\Software\X at
// HKLM\Software\WOW6432Node\X, except below the keys both views share.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "native_host/force_install_registry.h"
#include "policy/policy_registry.h"
#include "registry/registry_types.h"
#include "store/registry_api.h"

namespace vlm {

struct StoredRegistryValue {
    uint32_t type = kRegNone;
    std::string bytes;  // exactly as written, zero bytes included (UTF-16LE from wide calls)
};

// One call as received; the fields a call does not have stay at their defaults. Names
// from wide calls are kept as UTF-8.
struct RegistryCall {
    std::string function;          // "GetVersion", "RegCreateKeyExA", "RegOpenKeyExW", ...
    std::string keyPath;           // the key acted on (creates, opens: the one asked for)
    RegistryKey parent = nullptr;  // creates, opens, key deletions: the key argument
    RegistryKey handle = nullptr;  // the key argument (creates, opens: the key returned)
    std::string valueName;         // also the subkey a key deletion names
    uint32_t index = 0;            // RegEnumValueW
    bool dataGiven = false;        // queries, enumerations: a data buffer was passed
    uint32_t size = 0;             // queries: *dataSize on entry; sets: dataSize
    uint32_t type = kRegNone;      // sets
    std::string bytes;             // sets: the data passed
    // The remaining arguments of creates and opens.
    uint32_t reserved = 0;
    bool classGiven = false;
    uint32_t options = 0;
    uint32_t samDesired = 0;
    bool securityGiven = false;
};

class InMemoryRegistry final : public RegistryApi,
                               public PolicyRegistry,
                               public ForceInstallRegistry {
public:
    // What GetVersion returns: 6.2 build 9200, as Windows 8 and later tell programs.
    uint32_t version = 0x23F00206;
    // The view that a create or open without KEY_WOW64_* flag sees: the caller's bitness.
    bool callerIs64Bit = true;

    // Keys (as stored) whose creates and opens fail with the code, existing or not.
    std::map<std::string, int32_t> openFailures;
    // Keys (as stored) that open only for reading: a create or open asking to write, or
    // deleting one, is ERROR_ACCESS_DENIED.
    std::set<std::string> readOnlyKeys;
    // When set, the call fails with this code and changes nothing (queries: without a data
    // buffer, with one; sets).
    std::optional<int32_t> sizeQueryFailure;
    std::optional<int32_t> dataQueryFailure;
    std::optional<int32_t> setValueFailure;
    // The call, counted from 0 over every call but GetVersion and RegCloseKey, that fails
    // with `failure` and changes nothing; `failableCalls` counts those calls so far.
    std::optional<size_t> failingCall;
    int32_t failure = kRegistryAccessDenied;
    size_t failableCalls = 0;
    // When set, a successful query without a data buffer reports this size.
    std::optional<uint32_t> sizeQueryReports;
    // Runs as each call arrives, after it is recorded and before it acts: a test can
    // change the registry between two calls, or throw.
    std::function<void(const RegistryCall&)> onCall;

    std::vector<RegistryCall> calls;

    // The key and the keys above it; the value replaces one of the same name in place.
    void PutKey(const std::string& path);
    void PutValue(const std::string& path, const std::string& name, uint32_t type,
                  const std::string& bytes);
    // Text values as a policy tool stores them: UTF-16LE, one terminator (REG_MULTI_SZ:
    // one after each string and one more).
    void PutString(const std::string& path, const std::string& name, const std::u16string& text);
    void PutMultiString(const std::string& path, const std::string& name,
                        const std::vector<std::u16string>& strings);

    // The key, its values and every key below it.
    void RemoveKey(const std::string& path);
    void RemoveValue(const std::string& path, const std::string& name);

    bool HasKey(const std::string& path) const;
    std::optional<StoredRegistryValue> FindValue(const std::string& path,
                                                 const std::string& name) const;
    size_t ValueCount(const std::string& path) const;
    // The value names of a key, in enumeration order.
    std::vector<std::string> ValueNames(const std::string& path) const;
    // Every key and value as "path" and "path\name type hex-bytes" lines, for comparing a
    // whole registry before and after.
    std::string Dump() const;

    // Handles opened and not yet closed, and closes of handles that were not open.
    size_t OpenHandleCount() const { return handles_.size(); }
    size_t BadCloseCount() const { return badCloses_; }
    // The function names of the calls so far, in order.
    std::vector<std::string> CallNames() const;
    size_t CountCalls(const std::string& function) const;
    // Creates and opens that did not ask for the 64-bit view.
    size_t OpensWithout64BitView() const;

    static std::string Utf16Bytes(const std::u16string& text);
    static std::u16string TextOf(const std::string& bytes);

    uint32_t GetVersion() override;
    int32_t RegCreateKeyExA(RegistryKey key, const char* subKey, uint32_t reserved,
                            char* keyClass, uint32_t options, uint32_t samDesired,
                            void* securityAttributes, RegistryKey* result,
                            uint32_t* disposition) override;
    int32_t RegOpenKeyExA(RegistryKey key, const char* subKey, uint32_t options,
                          uint32_t samDesired, RegistryKey* result) override;
    int32_t RegQueryValueExA(RegistryKey key, const char* valueName, uint32_t* reserved,
                             uint32_t* type, uint8_t* data, uint32_t* dataSize) override;
    int32_t RegSetValueExA(RegistryKey key, const char* valueName, uint32_t reserved,
                           uint32_t type, const uint8_t* data, uint32_t dataSize) override;

    int32_t RegCreateKeyExW(RegistryKey key, const char16_t* subKey, uint32_t reserved,
                            char16_t* keyClass, uint32_t options, uint32_t samDesired,
                            void* securityAttributes, RegistryKey* result,
                            uint32_t* disposition) override;
    int32_t RegOpenKeyExW(RegistryKey key, const char16_t* subKey, uint32_t options,
                          uint32_t samDesired, RegistryKey* result) override;
    int32_t RegEnumValueW(RegistryKey key, uint32_t index, char16_t* valueName,
                          uint32_t* valueNameChars, uint32_t* reserved, uint32_t* type,
                          uint8_t* data, uint32_t* dataSize) override;
    int32_t RegQueryValueExW(RegistryKey key, const char16_t* valueName, uint32_t* reserved,
                             uint32_t* type, uint8_t* data, uint32_t* dataSize) override;
    int32_t RegSetValueExW(RegistryKey key, const char16_t* valueName, uint32_t reserved,
                           uint32_t type, const uint8_t* data, uint32_t dataSize) override;
    int32_t RegDeleteValueW(RegistryKey key, const char16_t* valueName) override;
    int32_t RegDeleteKeyW(RegistryKey key, const char16_t* subKey) override;
    int32_t RegQueryInfoKeyW(RegistryKey key, char16_t* keyClass, uint32_t* keyClassChars,
                             uint32_t* reserved, uint32_t* subKeys, uint32_t* maxSubKeyChars,
                             uint32_t* maxClassChars, uint32_t* values,
                             uint32_t* maxValueNameChars, uint32_t* maxValueBytes,
                             uint32_t* securityDescriptorBytes, void* lastWriteTime) override;
    int32_t RegCloseKey(RegistryKey key) override;

private:
    struct Key {
        std::string path;  // as first made
        std::vector<std::pair<std::string, StoredRegistryValue>> values;
    };
    struct Handle {
        std::string path;  // folded
        uint32_t access = 0;
        bool view64 = true;
    };
    using Keys = std::map<std::string, Key>;  // by folded path

    // The stored path `subKey` names below `key` in the view `samDesired` asks for, or
    // nothing when `key` is neither a hive nor an open handle.
    std::optional<std::string> PathBelow(RegistryKey key, const std::string& subKey,
                                         uint32_t samDesired, bool& view64) const;
    bool IsReadOnly(const std::string& path) const;
    // Creates and opens alike: the key named by call.valueName below call.handle, made with
    // the keys above it first when `create`.
    int32_t OpenKey(RegistryCall call, bool create, RegistryKey* result, uint32_t* disposition);
    // Each records the call it builds and returns it.
    RegistryCall RecordQuery(const char* function, RegistryKey key, std::string name,
                             const uint32_t* reserved, const uint8_t* data, const uint32_t* dataSize);
    RegistryCall RecordSet(const char* function, RegistryKey key, std::string name,
                           uint32_t reserved, uint32_t type, const uint8_t* data, uint32_t dataSize);
    // The key behind an open handle with `access`, or null with the status to answer.
    Key* Resolve(RegistryKey key, uint32_t access, int32_t& status);
    int32_t Query(const RegistryCall& call, uint32_t* type, uint8_t* data, uint32_t* dataSize);
    int32_t Set(const RegistryCall& call);
    RegistryKey NewHandle(const std::string& path, uint32_t access, bool view64);
    RegistryCall Record(RegistryCall call);  // and runs onCall
    std::string PathOf(RegistryKey key) const;

    Keys keys_;
    std::map<RegistryKey, Handle> handles_;
    uintptr_t nextHandle_ = 0x1000;
    size_t badCloses_ = 0;
    bool failNow_ = false;  // the call being answered is failingCall
};

}  // namespace vlm
