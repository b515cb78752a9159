#include "force_install/registry_access.h"

namespace vlm {
namespace force_install {
namespace {


constexpr uint32_t kMaxValueNameChars = 16384;  // the registry's limit, with the terminator

uint32_t Access(View view, bool writable) {
    const uint32_t access = writable ? kKeyRead | kKeyWrite : kKeyRead;
    return view == View::kPolicies ? access | kKeyWow6464Key : access;
}

}  // namespace

Key::~Key() {
    if (handle_ != nullptr) registry_.RegCloseKey(handle_);
}

int32_t Key::Open(View view, const std::string& path, bool writable) {
    return registry_.RegOpenKeyExW(kHkeyLocalMachine, Wide(path).c_str(), 0, Access(view, writable),
                                   &handle_);
}

int32_t Key::Create(View view, const std::string& path) {
    return registry_.RegCreateKeyExW(kHkeyLocalMachine, Wide(path).c_str(), 0, nullptr, 0,
                                     Access(view, true), nullptr, &handle_, nullptr);
}

int32_t ReadValue(ForceInstallRegistry& registry, RegistryKey key, const std::u16string& name,
                  Value& value) {
    // The value may grow between the size query and the read: ask again a few times.
    for (int attempt = 0; attempt < 4; ++attempt) {
        uint32_t size = 0;
        int32_t status =
            registry.RegQueryValueExW(key, name.c_str(), nullptr, &value.type, nullptr, &size);
        if (status != kRegistrySuccess) return status;
        if (size > kMaxValueBytes) return kRegistryMoreData;
        value.bytes.assign(size, '\0');
        status = registry.RegQueryValueExW(
            key, name.c_str(), nullptr, &value.type,
            reinterpret_cast<uint8_t*>(value.bytes.empty() ? nullptr : &value.bytes[0]), &size);
        if (status == kRegistryMoreData) continue;
        if (status != kRegistrySuccess) return status;
        value.bytes.resize(size);
        return kRegistrySuccess;
    }
    return kRegistryMoreData;
}

int32_t ListValues(ForceInstallRegistry& registry, RegistryKey key,
                   std::vector<ValueName>& values) {
    values.clear();
    std::u16string buffer(kMaxValueNameChars, u'\0');
    for (uint32_t index = 0;; ++index) {
        uint32_t chars = kMaxValueNameChars;
        uint32_t type = 0;
        const int32_t status = registry.RegEnumValueW(key, index, &buffer[0], &chars, nullptr,
                                                      &type, nullptr, nullptr);
        if (status == kRegistryNoMoreItems) return kRegistrySuccess;
        if (status != kRegistrySuccess) return status;
        values.push_back({buffer.substr(0, chars), type});
    }
}

int32_t ListValuesAt(ForceInstallRegistry& registry, View view, const std::string& path,
                     std::vector<ValueName>& values) {
    values.clear();
    Key key(registry);
    const int32_t status = key.Open(view, path, false);
    return status == kRegistrySuccess ? ListValues(registry, key.handle(), values) : status;
}

int32_t ReadValueAt(ForceInstallRegistry& registry, View view, const std::string& path,
                    const std::u16string& name, Value& value, bool& found) {
    found = false;
    Key key(registry);
    int32_t status = key.Open(view, path, false);
    if (status == kRegistrySuccess) status = ReadValue(registry, key.handle(), name, value);
    if (status == kRegistryFileNotFound) return kRegistrySuccess;
    found = status == kRegistrySuccess;
    return status;
}

int32_t WriteValue(ForceInstallRegistry& registry, View view, const std::string& path,
                   const std::u16string& name, uint32_t type, const std::string& bytes) {
    Key key(registry);
    const int32_t status = key.Create(view, path);
    if (status != kRegistrySuccess) return status;
    return registry.RegSetValueExW(key.handle(), name.c_str(), 0, type,
                                   reinterpret_cast<const uint8_t*>(bytes.data()),
                                   static_cast<uint32_t>(bytes.size()));
}

int32_t DeleteValue(ForceInstallRegistry& registry, View view, const std::string& path,
                    const std::u16string& name) {
    Key key(registry);
    const int32_t status = key.Open(view, path, true);
    if (status != kRegistrySuccess) return status;
    return registry.RegDeleteValueW(key.handle(), name.c_str());
}

std::vector<std::string> MissingKeys(ForceInstallRegistry& registry, View view,
                                     const std::vector<std::string>& chain) {
    std::vector<std::string> missing;
    for (const std::string& path : chain) {
        Key key(registry);
        if (key.Open(view, path, false) != kRegistryFileNotFound) break;
        missing.push_back(path);
    }
    return missing;
}

void RemoveEmptyKeys(ForceInstallRegistry& registry, View view,
                     const std::vector<std::string>& chain) {
    for (const std::string& path : chain) {
        uint32_t subKeys = 0, values = 0;
        {
            Key key(registry);
            if (key.Open(view, path, false) != kRegistrySuccess) return;
            if (registry.RegQueryInfoKeyW(key.handle(), nullptr, nullptr, nullptr, &subKeys,
                                          nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                                          nullptr) != kRegistrySuccess) {
                return;
            }
        }
        if (subKeys != 0 || values != 0) return;
        const size_t cut = path.rfind('\\');
        if (cut == std::string::npos) return;
        Key parent(registry);
        if (parent.Open(view, path.substr(0, cut), true) != kRegistrySuccess) return;
        if (registry.RegDeleteKeyW(parent.handle(), Wide(path.substr(cut + 1)).c_str()) !=
            kRegistrySuccess) {
            return;
        }
    }
}

std::vector<std::string> KeyChain(const std::string& path, const std::string& stop) {
    std::vector<std::string> chain;
    for (std::string key = path; key.size() > stop.size() && key.rfind(stop + "\\", 0) == 0;
         key = key.substr(0, key.rfind('\\'))) {
        chain.push_back(key);
    }
    return chain;
}

std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::string Utf16Bytes(const std::u16string& text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

bool FromUtf16Bytes(const std::string& bytes, std::u16string& text) {
    if (bytes.size() % 2 != 0) return false;
    text.clear();
    text.reserve(bytes.size() / 2);
    for (size_t i = 0; i < bytes.size(); i += 2) {
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    return true;
}

std::string Shown(const std::u16string& text) {
    std::string shown;
    for (char16_t unit : text)
        shown.push_back(unit >= 0x20 && unit < 0x7F ? static_cast<char>(unit) : '?');
    return shown;
}

std::string ShownKey(const std::string& path) { return "HKEY_LOCAL_MACHINE\\" + path; }

std::string Code(int32_t status) {
    return "error " + std::to_string(status) +
           (status == kRegistryAccessDenied ? " (access denied: run it as an administrator)" : "");
}

}  // namespace force_install
}  // namespace vlm
