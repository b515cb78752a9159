#pragma once
// HKEY_LOCAL_MACHINE held in memory for the force-install seam, answering as Win32 does
// (ERROR_FILE_NOT_FOUND, ERROR_MORE_DATA, ERROR_NO_MORE_ITEMS, values enumerated in the
// order they were made, names compared without case, a key with subkeys refusing
// deletion), with failures a test can inject and a count of every open handle.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "force_install/force_install_registry.h"

namespace vlm {

class InMemoryForceInstallRegistry final : public ForceInstallRegistry {
public:
    struct StoredValue {
        uint32_t type = 0;
        std::string bytes;  // as Windows stores them: UTF-16LE for text, terminators included
    };

    // Keys (paths below HKEY_LOCAL_MACHINE) that refuse to be opened for writing.
    std::set<std::string> readOnlyKeys;
    // When set, RegSetValueExW fails with this code and changes nothing.
    std::optional<int32_t> setValueFailure;

    // Text values stored as a policy tool stores them (one terminator; REG_MULTI_SZ: one
    // after each string and one more).
    void PutString(const std::string& path, const std::string& name, const std::u16string& text);
    void PutMultiString(const std::string& path, const std::string& name,
                        const std::vector<std::u16string>& strings);
    void PutValue(const std::string& path, const std::string& name, uint32_t type,
                  const std::string& bytes);
    void PutKey(const std::string& path);

    bool HasKey(const std::string& path) const;
    std::optional<StoredValue> FindValue(const std::string& path, const std::string& name) const;
    // The value names of a key, in enumeration order.
    std::vector<std::string> ValueNames(const std::string& path) const;
    // Every key and value as "path" and "path\name type bytes" lines, for comparing a
    // whole registry before and after.
    std::string Dump() const;

    size_t OpenHandleCount() const { return handles_.size(); }
    // Opens and creates of policy keys that asked for another view than the 64-bit one.
    size_t OpensWithout64BitView() const { return opensWithout64BitView_; }

    static std::string Utf16Bytes(const std::u16string& text);
    static std::u16string TextOf(const std::string& bytes);

    int32_t RegCreateKeyExW(ForceInstallKey key, const char16_t* subKey, uint32_t reserved,
                            char16_t* keyClass, uint32_t options, uint32_t samDesired,
                            void* securityAttributes, ForceInstallKey* result,
                            uint32_t* disposition) override;
    int32_t RegOpenKeyExW(ForceInstallKey key, const char16_t* subKey, uint32_t options,
                          uint32_t samDesired, ForceInstallKey* result) override;
    int32_t RegEnumValueW(ForceInstallKey key, uint32_t index, char16_t* valueName,
                          uint32_t* valueNameChars, uint32_t* reserved, uint32_t* type,
                          uint8_t* data, uint32_t* dataSize) override;
    int32_t RegQueryValueExW(ForceInstallKey key, const char16_t* valueName, uint32_t* reserved,
                             uint32_t* type, uint8_t* data, uint32_t* dataSize) override;
    int32_t RegSetValueExW(ForceInstallKey key, const char16_t* valueName, uint32_t reserved,
                           uint32_t type, const uint8_t* data, uint32_t dataSize) override;
    int32_t RegDeleteValueW(ForceInstallKey key, const char16_t* valueName) override;
    int32_t RegDeleteKeyW(ForceInstallKey key, const char16_t* subKey) override;
    int32_t RegQueryInfoKeyW(ForceInstallKey key, char16_t* keyClass, uint32_t* keyClassChars,
                             uint32_t* reserved, uint32_t* subKeys, uint32_t* maxSubKeyChars,
                             uint32_t* maxClassChars, uint32_t* values,
                             uint32_t* maxValueNameChars, uint32_t* maxValueBytes,
                             uint32_t* securityDescriptorBytes, void* lastWriteTime) override;
    int32_t RegCloseKey(ForceInstallKey key) override;

private:
    struct KeyData {
        std::string path;  // as first created
        std::vector<std::pair<std::string, StoredValue>> values;
    };
    struct Handle {
        std::string folded;
        bool writable = false;
    };

    KeyData* Resolve(ForceInstallKey key, bool forWriting, int32_t& status);
    StoredValue* Find(KeyData& data, const std::string& name);
    ForceInstallKey NewHandle(const std::string& folded, bool writable);
    void CountView(const std::string& path, uint32_t samDesired);
    std::optional<std::string> Below(ForceInstallKey key, const char16_t* subKey) const;

    std::map<std::string, KeyData> keys_;  // by folded path
    std::map<ForceInstallKey, Handle> handles_;
    uintptr_t nextHandle_ = 0x2000;
    size_t opensWithout64BitView_ = 0;
};

}  // namespace vlm
