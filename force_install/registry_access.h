#pragma once
// Keys and values through the force-install seam, by the RegKey rules: one owner per
// handle, closed on every path; a value's size is bounded before it is read; text is
// kept as the UTF-16 units Windows stores, so what is read can be written back as it was.

#include <cstdint>
#include <string>
#include <vector>

#include "force_install/force_install_registry.h"

namespace vlm {
namespace force_install {

// Larger values are not a policy anyone wrote by hand: refused, never rewritten.
constexpr uint32_t kMaxValueBytes = 1u << 20;

// The browsers read their policies from the 64-bit view (Windows shares that key with
// the 32-bit one); the host keeps its own record in its own view, the one its package
// stores the URLs in.
enum class View { kPolicies, kHost };

class Key {
public:
    explicit Key(ForceInstallRegistry& registry) : registry_(registry) {}
    ~Key();
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    int32_t Open(View view, const std::string& path, bool writable);
    // Opens the key for writing, making it and any missing key above it.
    int32_t Create(View view, const std::string& path);
    RegistryKey handle() const { return handle_; }

private:
    ForceInstallRegistry& registry_;
    RegistryKey handle_ = nullptr;
};

struct Value {
    uint32_t type = 0;
    std::string bytes;
};

struct ValueName {
    std::u16string name;
    uint32_t type = 0;
};

// kRegistryMoreData for a value over kMaxValueBytes.
int32_t ReadValue(ForceInstallRegistry& registry, RegistryKey key, const std::u16string& name,
                  Value& value);
int32_t ListValues(ForceInstallRegistry& registry, RegistryKey key,
                   std::vector<ValueName>& values);
// The values under path; a missing key gives kRegistryFileNotFound and no values.
int32_t ListValuesAt(ForceInstallRegistry& registry, View view, const std::string& path,
                     std::vector<ValueName>& values);
// kRegistrySuccess and found=false for a missing key or value.
int32_t ReadValueAt(ForceInstallRegistry& registry, View view, const std::string& path,
                    const std::u16string& name, Value& value, bool& found);
int32_t WriteValue(ForceInstallRegistry& registry, View view, const std::string& path,
                   const std::u16string& name, uint32_t type, const std::string& bytes);
int32_t DeleteValue(ForceInstallRegistry& registry, View view, const std::string& path,
                    const std::u16string& name);

// The keys of chain (deepest first) that do not exist yet, up to the first that does:
// the ones that writing to chain's first key would make.
std::vector<std::string> MissingKeys(ForceInstallRegistry& registry, View view,
                                     const std::vector<std::string>& chain);
// Deletes each key of chain (deepest first) while it holds no value and no subkey.
void RemoveEmptyKeys(ForceInstallRegistry& registry, View view,
                     const std::vector<std::string>& chain);
// path and each key above it, deepest first, down to (without) stop.
std::vector<std::string> KeyChain(const std::string& path, const std::string& stop);

std::u16string Wide(const std::string& ascii);
std::string Utf16Bytes(const std::u16string& text);
// False for an odd number of bytes.
bool FromUtf16Bytes(const std::string& bytes, std::u16string& text);
// A name or text for a report line: ASCII as it is, anything else as '?'.
std::string Shown(const std::u16string& text);
std::string ShownKey(const std::string& path);
std::string Code(int32_t status);

}  // namespace force_install
}  // namespace vlm
