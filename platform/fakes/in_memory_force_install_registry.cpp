#include "platform/fakes/in_memory_force_install_registry.h"

#include <cstring>

namespace vlm {
namespace {

using namespace force_install_registry;

constexpr int32_t kInvalidHandle = 6;  // ERROR_INVALID_HANDLE

std::string Fold(const std::string& text) {
    std::string folded = text;
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

// Names and paths in tests are ASCII; anything else is kept as '?' so it never matches.
std::string Narrow(const char16_t* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) out.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
    return out;
}

std::string Parent(const std::string& path) {
    const size_t cut = path.rfind('\\');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

}  // namespace

std::string InMemoryForceInstallRegistry::Utf16Bytes(const std::u16string& text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

std::u16string InMemoryForceInstallRegistry::TextOf(const std::string& bytes) {
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    return text;
}

void InMemoryForceInstallRegistry::PutKey(const std::string& path) {
    for (std::string p = path; !p.empty(); p = Parent(p)) {
        KeyData& data = keys_[Fold(p)];
        if (data.path.empty()) data.path = p;
    }
}

void InMemoryForceInstallRegistry::PutValue(const std::string& path, const std::string& name,
                                            uint32_t type, const std::string& bytes) {
    PutKey(path);
    KeyData& data = keys_[Fold(path)];
    if (StoredValue* existing = Find(data, name)) {
        *existing = {type, bytes};
    } else {
        data.values.push_back({name, {type, bytes}});
    }
}

void InMemoryForceInstallRegistry::PutString(const std::string& path, const std::string& name,
                                             const std::u16string& text) {
    PutValue(path, name, kRegSz, Utf16Bytes(text + u'\0'));
}

void InMemoryForceInstallRegistry::PutMultiString(const std::string& path, const std::string& name,
                                                  const std::vector<std::u16string>& strings) {
    std::u16string text;
    for (const auto& s : strings) text += s + u'\0';
    PutValue(path, name, kRegMultiSz, Utf16Bytes(text + u'\0'));
}

bool InMemoryForceInstallRegistry::HasKey(const std::string& path) const {
    return keys_.count(Fold(path)) != 0;
}

std::optional<InMemoryForceInstallRegistry::StoredValue> InMemoryForceInstallRegistry::FindValue(
    const std::string& path, const std::string& name) const {
    auto key = keys_.find(Fold(path));
    if (key == keys_.end()) return std::nullopt;
    for (const auto& [valueName, value] : key->second.values) {
        if (Fold(valueName) == Fold(name)) return value;
    }
    return std::nullopt;
}

std::vector<std::string> InMemoryForceInstallRegistry::ValueNames(const std::string& path) const {
    std::vector<std::string> names;
    auto key = keys_.find(Fold(path));
    if (key != keys_.end()) {
        for (const auto& value : key->second.values) names.push_back(value.first);
    }
    return names;
}

std::string InMemoryForceInstallRegistry::Dump() const {
    std::string out;
    for (const auto& [folded, data] : keys_) {
        out += data.path + "\n";
        for (const auto& [name, value] : data.values) {
            out += data.path + "\\" + name + " " + std::to_string(value.type) + " ";
            for (unsigned char c : value.bytes) out += "0123456789abcdef"[c >> 4], out += "0123456789abcdef"[c & 15];
            out += "\n";
        }
    }
    return out;
}

InMemoryForceInstallRegistry::StoredValue* InMemoryForceInstallRegistry::Find(
    KeyData& data, const std::string& name) {
    for (auto& [valueName, value] : data.values) {
        if (Fold(valueName) == Fold(name)) return &value;
    }
    return nullptr;
}

void InMemoryForceInstallRegistry::CountView(const std::string& path, uint32_t samDesired) {
    if (Fold(path).rfind("software\\policies", 0) == 0 && (samDesired & kKeyWow6464Key) == 0) {
        ++opensWithout64BitView_;
    }
}

ForceInstallKey InMemoryForceInstallRegistry::NewHandle(const std::string& folded, bool writable) {
    auto handle = reinterpret_cast<ForceInstallKey>(nextHandle_);
    nextHandle_ += 4;
    handles_[handle] = {folded, writable};
    return handle;
}

std::optional<std::string> InMemoryForceInstallRegistry::Below(ForceInstallKey key,
                                                               const char16_t* subKey) const {
    std::string base;
    if (key != kLocalMachine) {
        auto handle = handles_.find(key);
        if (handle == handles_.end()) return std::nullopt;
        base = keys_.at(handle->second.folded).path;
    }
    const std::string sub = Narrow(subKey);
    if (base.empty()) return sub;
    return sub.empty() ? base : base + "\\" + sub;
}

InMemoryForceInstallRegistry::KeyData* InMemoryForceInstallRegistry::Resolve(ForceInstallKey key,
                                                                             bool forWriting,
                                                                             int32_t& status) {
    auto handle = handles_.find(key);
    if (handle == handles_.end()) {
        status = kInvalidHandle;
        return nullptr;
    }
    auto data = keys_.find(handle->second.folded);
    if (data == keys_.end()) {
        status = 1018;  // ERROR_KEY_DELETED
        return nullptr;
    }
    if (forWriting && !handle->second.writable) {
        status = kAccessDenied;
        return nullptr;
    }
    status = kSuccess;
    return &data->second;
}

int32_t InMemoryForceInstallRegistry::RegCreateKeyExW(ForceInstallKey key, const char16_t* subKey,
                                                      uint32_t, char16_t*, uint32_t,
                                                      uint32_t samDesired, void*,
                                                      ForceInstallKey* result,
                                                      uint32_t* disposition) {
    const auto path = Below(key, subKey);
    if (!path) return kInvalidHandle;
    CountView(*path, samDesired);
    for (const auto& readOnly : readOnlyKeys) {
        if (Fold(readOnly) == Fold(*path)) return kAccessDenied;
    }
    const bool existed = HasKey(*path);
    PutKey(*path);
    if (disposition != nullptr) *disposition = existed ? 2 : 1;
    *result = NewHandle(Fold(*path), true);
    return kSuccess;
}

int32_t InMemoryForceInstallRegistry::RegOpenKeyExW(ForceInstallKey key, const char16_t* subKey,
                                                    uint32_t, uint32_t samDesired,
                                                    ForceInstallKey* result) {
    const auto path = Below(key, subKey);
    if (!path) return kInvalidHandle;
    CountView(*path, samDesired);
    if (!HasKey(*path)) return kFileNotFound;
    const bool writable = (samDesired & kKeyWrite & ~kKeyRead) != 0;
    if (writable) {
        for (const auto& readOnly : readOnlyKeys) {
            if (Fold(readOnly) == Fold(*path)) return kAccessDenied;
        }
    }
    *result = NewHandle(Fold(*path), writable);
    return kSuccess;
}

int32_t InMemoryForceInstallRegistry::RegEnumValueW(ForceInstallKey key, uint32_t index,
                                                    char16_t* valueName, uint32_t* valueNameChars,
                                                    uint32_t*, uint32_t* type, uint8_t*,
                                                    uint32_t*) {
    int32_t status = kSuccess;
    KeyData* data = Resolve(key, false, status);
    if (data == nullptr) return status;
    if (index >= data->values.size()) return kNoMoreItems;
    const std::string& name = data->values[index].first;
    if (name.size() + 1 > *valueNameChars) return kMoreData;
    for (size_t i = 0; i < name.size(); ++i) valueName[i] = static_cast<char16_t>(name[i]);
    valueName[name.size()] = 0;
    *valueNameChars = static_cast<uint32_t>(name.size());
    if (type != nullptr) *type = data->values[index].second.type;
    return kSuccess;
}

int32_t InMemoryForceInstallRegistry::RegQueryValueExW(ForceInstallKey key,
                                                       const char16_t* valueName, uint32_t*,
                                                       uint32_t* type, uint8_t* data,
                                                       uint32_t* dataSize) {
    int32_t status = kSuccess;
    KeyData* keyData = Resolve(key, false, status);
    if (keyData == nullptr) return status;
    StoredValue* value = Find(*keyData, Narrow(valueName));
    if (value == nullptr) return kFileNotFound;
    if (type != nullptr) *type = value->type;
    const auto size = static_cast<uint32_t>(value->bytes.size());
    if (data != nullptr && *dataSize < size) {
        *dataSize = size;
        return kMoreData;
    }
    if (data != nullptr && size != 0) std::memcpy(data, value->bytes.data(), size);
    *dataSize = size;
    return kSuccess;
}

int32_t InMemoryForceInstallRegistry::RegSetValueExW(ForceInstallKey key, const char16_t* valueName,
                                                     uint32_t, uint32_t type, const uint8_t* data,
                                                     uint32_t dataSize) {
    int32_t status = kSuccess;
    KeyData* keyData = Resolve(key, true, status);
    if (keyData == nullptr) return status;
    if (setValueFailure) return *setValueFailure;
    const std::string name = Narrow(valueName);
    std::string bytes(reinterpret_cast<const char*>(data), dataSize);
    if (StoredValue* existing = Find(*keyData, name)) {
        *existing = {type, bytes};
    } else {
        keyData->values.push_back({name, {type, bytes}});
    }
    return kSuccess;
}

int32_t InMemoryForceInstallRegistry::RegDeleteValueW(ForceInstallKey key,
                                                      const char16_t* valueName) {
    int32_t status = kSuccess;
    KeyData* keyData = Resolve(key, true, status);
    if (keyData == nullptr) return status;
    const std::string name = Fold(Narrow(valueName));
    for (auto it = keyData->values.begin(); it != keyData->values.end(); ++it) {
        if (Fold(it->first) == name) {
            keyData->values.erase(it);
            return kSuccess;
        }
    }
    return kFileNotFound;
}

int32_t InMemoryForceInstallRegistry::RegDeleteKeyW(ForceInstallKey key, const char16_t* subKey) {
    int32_t status = kSuccess;
    if (Resolve(key, true, status) == nullptr) return status;
    const auto path = Below(key, subKey);
    if (!path || Narrow(subKey).empty()) return kAccessDenied;
    const std::string folded = Fold(*path);
    if (keys_.count(folded) == 0) return kFileNotFound;
    for (const auto& [other, data] : keys_) {
        if (other.size() > folded.size() && other.compare(0, folded.size() + 1, folded + "\\") == 0) {
            return kAccessDenied;
        }
    }
    keys_.erase(folded);
    return kSuccess;
}

int32_t InMemoryForceInstallRegistry::RegQueryInfoKeyW(ForceInstallKey key, char16_t*, uint32_t*,
                                                       uint32_t*, uint32_t* subKeys, uint32_t*,
                                                       uint32_t*, uint32_t* values, uint32_t*,
                                                       uint32_t*, uint32_t*, void*) {
    int32_t status = kSuccess;
    KeyData* keyData = Resolve(key, false, status);
    if (keyData == nullptr) return status;
    const std::string folded = Fold(keyData->path) + "\\";
    uint32_t children = 0;
    for (const auto& [other, data] : keys_) {
        if (other.compare(0, folded.size(), folded) == 0 &&
            other.find('\\', folded.size()) == std::string::npos) {
            ++children;
        }
    }
    if (subKeys != nullptr) *subKeys = children;
    if (values != nullptr) *values = static_cast<uint32_t>(keyData->values.size());
    return kSuccess;
}

int32_t InMemoryForceInstallRegistry::RegCloseKey(ForceInstallKey key) {
    return handles_.erase(key) == 1 ? kSuccess : kInvalidHandle;
}

}  // namespace vlm
