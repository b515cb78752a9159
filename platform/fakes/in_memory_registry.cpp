#include "platform/fakes/in_memory_registry.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace vlm {
namespace {

constexpr uint32_t kWriteAccess = kKeySetValue | kKeyCreateSubKey;
constexpr uint32_t kAllAccess = 0xF003F;  // KEY_ALL_ACCESS: what a hive's own handle allows

// Registry key paths and value names compare without regard to letter case.
std::string Fold(const std::string& text) {
    std::string folded = text;
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

bool SameName(const std::string& a, const std::string& b) { return Fold(a) == Fold(b); }

std::string Join(const std::string& parent, const std::string& child) {
    return child.empty() ? parent : parent + "\\" + child;
}

std::string ParentOf(const std::string& path) {
    const size_t cut = path.rfind('\\');
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

bool IsHive(const std::string& folded) { return folded == "hkcu" || folded == "hklm"; }

std::string HiveOf(const std::string& path) {
    const std::string hive = path.substr(0, path.find('\\'));
    if (!IsHive(Fold(hive))) {
        throw std::invalid_argument("a registry path names its hive first (HKCU, HKLM): " + path);
    }
    return hive;
}

// The keys below HKLM\Software that the 32-bit view shares with the 64-bit one (Wine
// keeps Software\Policies as one key for both, a link from WOW6432Node).
const char* const kSharedBelowSoftware[] = {"policies"};

// `path` as the 32-bit view finds it.
std::string In32BitView(const std::string& path) {
    const std::string software = "hklm\\software";
    const std::string folded = Fold(path);
    if (folded.compare(0, software.size(), software) != 0) return path;
    if (folded.size() > software.size() && folded[software.size()] != '\\') return path;
    const std::string below = folded.size() > software.size()
                                  ? folded.substr(software.size() + 1)
                                  : std::string();
    const std::string first = below.substr(0, below.find('\\'));
    if (first == "wow6432node") return path;
    for (const char* shared : kSharedBelowSoftware) {
        if (first == shared) return path;
    }
    std::string redirected = path.substr(0, software.size()) + "\\WOW6432Node";
    if (!below.empty()) redirected += path.substr(software.size());
    return redirected;
}

std::string Utf8(const char16_t* text) {
    std::string out;
    for (; text != nullptr && *text != 0; ++text) {
        uint32_t c = *text;
        if (c >= 0xD800 && c < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(text[1]) - 0xDC00);
            ++text;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// The names this registry keeps came from Utf8 (or are ASCII), so they decode cleanly.
std::u16string Utf16(const std::string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length && i + k < text.size(); ++k) {
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        i += length;
        if (c >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
    }
    return out;
}

std::string Text(const char* text) { return text != nullptr ? text : ""; }

RegistryCall NewCall(const char* function, RegistryKey key) {
    RegistryCall call;
    call.function = function;
    call.handle = key;
    return call;
}

RegistryCall KeyCall(const char* function, RegistryKey key, std::string subKey, uint32_t options,
                     uint32_t samDesired) {
    RegistryCall call = NewCall(function, key);
    call.valueName = std::move(subKey);
    call.options = options;
    call.samDesired = samDesired;
    return call;
}

bool IsCreateOrOpen(const std::string& function) {
    return function.rfind("RegCreateKeyEx", 0) == 0 || function.rfind("RegOpenKeyEx", 0) == 0;
}

}  // namespace

std::string InMemoryRegistry::Utf16Bytes(const std::u16string& text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

std::u16string InMemoryRegistry::TextOf(const std::string& bytes) {
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    return text;
}

void InMemoryRegistry::PutKey(const std::string& path) {
    HiveOf(path);
    for (std::string p = path; p.find('\\') != std::string::npos; p = ParentOf(p)) {
        Key& key = keys_[Fold(p)];
        if (key.path.empty()) key.path = p;
    }
}

void InMemoryRegistry::PutValue(const std::string& path, const std::string& name, uint32_t type,
                                const std::string& bytes) {
    PutKey(path);
    Key& key = keys_[Fold(path)];
    if (key.path.empty()) key.path = path;
    for (auto& [existing, value] : key.values) {
        if (SameName(existing, name)) {
            value = StoredRegistryValue{type, bytes};
            return;
        }
    }
    key.values.push_back({name, StoredRegistryValue{type, bytes}});
}

void InMemoryRegistry::PutString(const std::string& path, const std::string& name,
                                 const std::u16string& text) {
    PutValue(path, name, kRegSz, Utf16Bytes(text + u'\0'));
}

void InMemoryRegistry::PutMultiString(const std::string& path, const std::string& name,
                                      const std::vector<std::u16string>& strings) {
    std::u16string text;
    for (const std::u16string& s : strings) text += s + u'\0';
    PutValue(path, name, kRegMultiSz, Utf16Bytes(text + u'\0'));
}

void InMemoryRegistry::RemoveKey(const std::string& path) {
    const std::string folded = Fold(path);
    if (IsHive(Fold(HiveOf(path)))) {
        keys_.erase(folded);
        const std::string below = folded + "\\";
        for (auto k = keys_.lower_bound(below); k != keys_.end() && k->first.compare(0, below.size(), below) == 0;) {
            k = keys_.erase(k);
        }
    }
}

void InMemoryRegistry::RemoveValue(const std::string& path, const std::string& name) {
    const auto key = keys_.find(Fold(path));
    if (key == keys_.end()) return;
    auto& values = key->second.values;
    values.erase(std::remove_if(values.begin(), values.end(),
                                [&](const auto& value) { return SameName(value.first, name); }),
                 values.end());
}

bool InMemoryRegistry::HasKey(const std::string& path) const {
    return IsHive(Fold(HiveOf(path))) && (IsHive(Fold(path)) || keys_.count(Fold(path)) != 0);
}

std::optional<StoredRegistryValue> InMemoryRegistry::FindValue(const std::string& path,
                                                               const std::string& name) const {
    const auto key = keys_.find(Fold(path));
    if (key == keys_.end()) return std::nullopt;
    for (const auto& [existing, value] : key->second.values) {
        if (SameName(existing, name)) return value;
    }
    return std::nullopt;
}

size_t InMemoryRegistry::ValueCount(const std::string& path) const {
    return ValueNames(path).size();
}

std::vector<std::string> InMemoryRegistry::ValueNames(const std::string& path) const {
    std::vector<std::string> names;
    const auto key = keys_.find(Fold(path));
    if (key != keys_.end()) {
        for (const auto& value : key->second.values) names.push_back(value.first);
    }
    return names;
}

std::string InMemoryRegistry::Dump() const {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (const auto& [folded, key] : keys_) {
        if (!IsHive(folded)) out += key.path + "\n";
        for (const auto& [name, value] : key.values) {
            out += key.path + "\\" + name + " " + std::to_string(value.type) + " ";
            for (unsigned char c : value.bytes) {
                out += kHex[c >> 4];
                out += kHex[c & 15];
            }
            out += "\n";
        }
    }
    return out;
}

std::vector<std::string> InMemoryRegistry::CallNames() const {
    std::vector<std::string> names;
    for (const RegistryCall& call : calls) names.push_back(call.function);
    return names;
}

size_t InMemoryRegistry::CountCalls(const std::string& function) const {
    return static_cast<size_t>(std::count_if(
        calls.begin(), calls.end(), [&](const RegistryCall& call) { return call.function == function; }));
}

size_t InMemoryRegistry::OpensWithout64BitView() const {
    return static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [](const RegistryCall& call) {
        return IsCreateOrOpen(call.function) && (call.samDesired & kKeyWow6464Key) == 0;
    }));
}

RegistryCall InMemoryRegistry::Record(RegistryCall call) {
    const bool failable = call.function != "GetVersion" && call.function != "RegCloseKey";
    failNow_ = failable && failingCall == failableCalls;
    if (failable) ++failableCalls;
    calls.push_back(call);
    if (onCall) onCall(calls.back());
    return call;
}

std::string InMemoryRegistry::PathOf(RegistryKey key) const {
    if (key == kHkeyCurrentUser) return "HKCU";
    if (key == kHkeyLocalMachine) return "HKLM";
    const auto handle = handles_.find(key);
    return handle == handles_.end() ? std::string() : handle->second.path;
}

std::optional<std::string> InMemoryRegistry::PathBelow(RegistryKey key, const std::string& subKey,
                                                        uint32_t samDesired, bool& view64) const {
    const std::string base = PathOf(key);
    if (base.empty()) return std::nullopt;
    const auto handle = handles_.find(key);
    view64 = handle != handles_.end() ? handle->second.view64 : callerIs64Bit;
    if ((samDesired & kKeyWow6464Key) != 0) view64 = true;
    if ((samDesired & kKeyWow6432Key) != 0) view64 = false;
    const std::string path = Join(base, subKey);
    return view64 ? path : In32BitView(path);
}

RegistryKey InMemoryRegistry::NewHandle(const std::string& path, uint32_t access, bool view64) {
    const auto handle = reinterpret_cast<RegistryKey>(nextHandle_);
    nextHandle_ += 4;
    handles_[handle] = Handle{path, access, view64};
    return handle;
}

InMemoryRegistry::Key* InMemoryRegistry::Resolve(RegistryKey key, uint32_t access,
                                                 int32_t& status) {
    const std::string path = PathOf(key);
    status = kRegistryInvalidHandle;
    if (path.empty()) return nullptr;
    const auto found = keys_.find(Fold(path));
    if (found == keys_.end() && IsHive(Fold(path))) {
        status = kRegistrySuccess;
        return &(keys_[Fold(path)] = Key{path, {}});
    }
    status = kRegistryKeyDeleted;
    if (found == keys_.end()) return nullptr;
    const auto handle = handles_.find(key);
    const uint32_t granted = handle != handles_.end() ? handle->second.access : kAllAccess;
    status = kRegistryAccessDenied;
    if ((granted & access) != access) return nullptr;
    status = kRegistrySuccess;
    return &found->second;
}

bool InMemoryRegistry::IsReadOnly(const std::string& path) const {
    return std::any_of(readOnlyKeys.begin(), readOnlyKeys.end(),
                       [&](const std::string& readOnly) { return SameName(readOnly, path); });
}

int32_t InMemoryRegistry::OpenKey(RegistryCall call, bool create, RegistryKey* result,
                                  uint32_t* disposition) {
    bool view64 = callerIs64Bit;
    const std::optional<std::string> path =
        PathBelow(call.handle, call.valueName, call.samDesired, view64);
    call.parent = call.handle;
    call.keyPath = path.value_or("");
    call.valueName.clear();
    const size_t at = calls.size();
    const RegistryCall asked = Record(std::move(call));
    if (result != nullptr) *result = nullptr;
    if (failNow_) return failure;

    int32_t status = kRegistryInvalidHandle;
    if (!path || Resolve(asked.parent, 0, status) == nullptr) return status;
    if (asked.reserved != 0 || result == nullptr) return kRegistryInvalidParameter;
    for (const auto& [failing, code] : openFailures) {
        if (SameName(failing, *path)) return code;
    }
    const bool existed = HasKey(*path);
    if (!create && !existed) return kRegistryFileNotFound;
    if (IsReadOnly(*path) && (asked.samDesired & kWriteAccess) != 0) return kRegistryAccessDenied;
    PutKey(*path);
    const auto stored = keys_.find(Fold(*path));
    const RegistryKey handle =
        NewHandle(stored != keys_.end() ? stored->second.path : *path, asked.samDesired, view64);
    if (at < calls.size()) calls[at].handle = handle;
    *result = handle;
    if (disposition != nullptr) *disposition = existed ? kRegOpenedExistingKey : kRegCreatedNewKey;
    return kRegistrySuccess;
}

RegistryCall InMemoryRegistry::RecordQuery(const char* function, RegistryKey key, std::string name,
                                           const uint32_t* reserved, const uint8_t* data,
                                           const uint32_t* dataSize) {
    RegistryCall call = NewCall(function, key);
    call.keyPath = PathOf(key);
    call.valueName = std::move(name);
    call.reserved = reserved != nullptr ? 1 : 0;
    call.dataGiven = data != nullptr;
    call.size = dataSize != nullptr ? *dataSize : 0;
    return Record(std::move(call));
}

RegistryCall InMemoryRegistry::RecordSet(const char* function, RegistryKey key, std::string name,
                                         uint32_t reserved, uint32_t type, const uint8_t* data,
                                         uint32_t dataSize) {
    RegistryCall call = NewCall(function, key);
    call.keyPath = PathOf(key);
    call.valueName = std::move(name);
    call.reserved = reserved;
    call.type = type;
    call.size = dataSize;
    call.dataGiven = data != nullptr;
    if (data != nullptr) call.bytes.assign(reinterpret_cast<const char*>(data), dataSize);
    return Record(std::move(call));
}

int32_t InMemoryRegistry::Query(const RegistryCall& call, uint32_t* type, uint8_t* data,
                                uint32_t* dataSize) {
    if (failNow_) return failure;
    int32_t status = kRegistrySuccess;
    Key* key = Resolve(call.handle, kKeyQueryValue, status);
    if (key == nullptr) return status;
    if (call.reserved != 0 || (data != nullptr && dataSize == nullptr)) {
        return kRegistryInvalidParameter;
    }
    const std::optional<int32_t>& injected = data == nullptr ? sizeQueryFailure : dataQueryFailure;
    if (injected) return *injected;

    const std::optional<StoredRegistryValue> value = FindValue(key->path, call.valueName);
    if (!value) return kRegistryFileNotFound;
    if (type != nullptr) *type = value->type;
    const auto size = static_cast<uint32_t>(value->bytes.size());
    if (data == nullptr) {
        if (dataSize != nullptr) *dataSize = sizeQueryReports.value_or(size);
        return kRegistrySuccess;
    }
    if (*dataSize < size) {
        // What Windows leaves in a buffer that is too small is unspecified.
        std::memset(data, 0xCC, *dataSize);
        *dataSize = size;
        return kRegistryMoreData;
    }
    if (size != 0) std::memcpy(data, value->bytes.data(), size);
    *dataSize = size;
    return kRegistrySuccess;
}

int32_t InMemoryRegistry::Set(const RegistryCall& call) {
    if (failNow_) return failure;
    int32_t status = kRegistrySuccess;
    Key* key = Resolve(call.handle, kKeySetValue, status);
    if (key == nullptr) return status;
    if (call.reserved != 0 || (!call.dataGiven && call.size != 0)) return kRegistryInvalidParameter;
    if (setValueFailure) return *setValueFailure;
    PutValue(key->path, call.valueName, call.type, call.bytes);
    return kRegistrySuccess;
}

uint32_t InMemoryRegistry::GetVersion() {
    Record(NewCall("GetVersion", nullptr));
    return version;
}

int32_t InMemoryRegistry::RegCreateKeyExA(RegistryKey key, const char* subKey, uint32_t reserved,
                                          char* keyClass, uint32_t options, uint32_t samDesired,
                                          void* securityAttributes, RegistryKey* result,
                                          uint32_t* disposition) {
    RegistryCall call = KeyCall("RegCreateKeyExA", key, Text(subKey), options, samDesired);
    call.reserved = reserved;
    call.classGiven = keyClass != nullptr;
    call.securityGiven = securityAttributes != nullptr;
    return OpenKey(std::move(call), true, result, disposition);
}

int32_t InMemoryRegistry::RegCreateKeyExW(RegistryKey key, const char16_t* subKey,
                                          uint32_t reserved, char16_t* keyClass, uint32_t options,
                                          uint32_t samDesired, void* securityAttributes,
                                          RegistryKey* result, uint32_t* disposition) {
    RegistryCall call = KeyCall("RegCreateKeyExW", key, Utf8(subKey), options, samDesired);
    call.reserved = reserved;
    call.classGiven = keyClass != nullptr;
    call.securityGiven = securityAttributes != nullptr;
    return OpenKey(std::move(call), true, result, disposition);
}

int32_t InMemoryRegistry::RegOpenKeyExA(RegistryKey key, const char* subKey, uint32_t options,
                                        uint32_t samDesired, RegistryKey* result) {
    return OpenKey(KeyCall("RegOpenKeyExA", key, Text(subKey), options, samDesired), false,
                   result, nullptr);
}

int32_t InMemoryRegistry::RegOpenKeyExW(RegistryKey key, const char16_t* subKey,
                                        uint32_t options, uint32_t samDesired,
                                        RegistryKey* result) {
    return OpenKey(KeyCall("RegOpenKeyExW", key, Utf8(subKey), options, samDesired), false,
                   result, nullptr);
}

int32_t InMemoryRegistry::RegQueryValueExA(RegistryKey key, const char* valueName,
                                           uint32_t* reserved, uint32_t* type, uint8_t* data,
                                           uint32_t* dataSize) {
    return Query(RecordQuery("RegQueryValueExA", key, Text(valueName), reserved, data, dataSize),
                 type, data, dataSize);
}

int32_t InMemoryRegistry::RegQueryValueExW(RegistryKey key, const char16_t* valueName,
                                           uint32_t* reserved, uint32_t* type, uint8_t* data,
                                           uint32_t* dataSize) {
    return Query(RecordQuery("RegQueryValueExW", key, Utf8(valueName), reserved, data, dataSize),
                 type, data, dataSize);
}

int32_t InMemoryRegistry::RegSetValueExA(RegistryKey key, const char* valueName, uint32_t reserved,
                                         uint32_t type, const uint8_t* data, uint32_t dataSize) {
    return Set(RecordSet("RegSetValueExA", key, Text(valueName), reserved, type, data, dataSize));
}

int32_t InMemoryRegistry::RegSetValueExW(RegistryKey key, const char16_t* valueName,
                                         uint32_t reserved, uint32_t type, const uint8_t* data,
                                         uint32_t dataSize) {
    return Set(RecordSet("RegSetValueExW", key, Utf8(valueName), reserved, type, data, dataSize));
}

int32_t InMemoryRegistry::RegEnumValueW(RegistryKey key, uint32_t index, char16_t* valueName,
                                        uint32_t* valueNameChars, uint32_t* reserved,
                                        uint32_t* type, uint8_t* data, uint32_t* dataSize) {
    RegistryCall call = NewCall("RegEnumValueW", key);
    call.keyPath = PathOf(key);
    call.index = index;
    call.dataGiven = data != nullptr;
    call.size = dataSize != nullptr ? *dataSize : 0;
    Record(std::move(call));
    if (failNow_) return failure;

    int32_t status = kRegistrySuccess;
    Key* found = Resolve(key, kKeyQueryValue, status);
    if (found == nullptr) return status;
    if (reserved != nullptr || valueName == nullptr || valueNameChars == nullptr ||
        (data != nullptr && dataSize == nullptr)) {
        return kRegistryInvalidParameter;
    }
    if (index >= found->values.size()) return kRegistryNoMoreItems;
    const auto& [name, value] = found->values[index];
    const std::u16string wide = Utf16(name);
    if (wide.size() + 1 > *valueNameChars) return kRegistryMoreData;
    const auto size = static_cast<uint32_t>(value.bytes.size());
    if (data != nullptr && *dataSize < size) {
        *dataSize = size;
        return kRegistryMoreData;
    }
    std::copy(wide.begin(), wide.end(), valueName);
    valueName[wide.size()] = 0;
    *valueNameChars = static_cast<uint32_t>(wide.size());
    if (type != nullptr) *type = value.type;
    if (data != nullptr && size != 0) std::memcpy(data, value.bytes.data(), size);
    if (dataSize != nullptr) *dataSize = size;
    return kRegistrySuccess;
}

int32_t InMemoryRegistry::RegDeleteValueW(RegistryKey key, const char16_t* valueName) {
    RegistryCall call = NewCall("RegDeleteValueW", key);
    call.keyPath = PathOf(key);
    call.valueName = Utf8(valueName);
    const std::string name = Record(std::move(call)).valueName;
    if (failNow_) return failure;

    int32_t status = kRegistrySuccess;
    Key* found = Resolve(key, kKeySetValue, status);
    if (found == nullptr) return status;
    const auto value = std::find_if(found->values.begin(), found->values.end(),
                                    [&](const auto& v) { return SameName(v.first, name); });
    if (value == found->values.end()) return kRegistryFileNotFound;
    found->values.erase(value);
    return kRegistrySuccess;
}

int32_t InMemoryRegistry::RegDeleteKeyW(RegistryKey key, const char16_t* subKey) {
    bool view64 = callerIs64Bit;
    const std::string sub = Utf8(subKey);
    const std::optional<std::string> path = PathBelow(key, sub, 0, view64);
    RegistryCall call = NewCall("RegDeleteKeyW", key);
    call.parent = key;
    call.keyPath = path.value_or("");
    call.valueName = sub;
    Record(std::move(call));
    if (failNow_) return failure;

    // The parent's access does not matter: Windows opens the subkey for deletion itself.
    int32_t status = kRegistrySuccess;
    if (Resolve(key, 0, status) == nullptr) return status;
    if (subKey == nullptr) return kRegistryInvalidParameter;
    if (sub.empty()) return kRegistryAccessDenied;
    const std::string folded = Fold(*path);
    if (keys_.count(folded) == 0) return kRegistryFileNotFound;
    if (IsReadOnly(*path)) return kRegistryAccessDenied;
    const auto child = keys_.lower_bound(folded + "\\");
    if (child != keys_.end() && child->first.compare(0, folded.size() + 1, folded + "\\") == 0) {
        return kRegistryAccessDenied;
    }
    keys_.erase(folded);
    return kRegistrySuccess;
}

int32_t InMemoryRegistry::RegQueryInfoKeyW(RegistryKey key, char16_t* keyClass,
                                           uint32_t* keyClassChars, uint32_t* reserved,
                                           uint32_t* subKeys, uint32_t* maxSubKeyChars,
                                           uint32_t* maxClassChars, uint32_t* values,
                                           uint32_t* maxValueNameChars, uint32_t* maxValueBytes,
                                           uint32_t* securityDescriptorBytes,
                                           void* lastWriteTime) {
    RegistryCall call = NewCall("RegQueryInfoKeyW", key);
    call.keyPath = PathOf(key);
    Record(std::move(call));
    if (failNow_) return failure;

    int32_t status = kRegistrySuccess;
    Key* found = Resolve(key, kKeyQueryValue, status);
    if (found == nullptr) return status;
    if (reserved != nullptr) return kRegistryInvalidParameter;
    const std::string prefix = Fold(found->path) + "\\";
    uint32_t children = 0;
    size_t longestChild = 0;
    for (auto k = keys_.lower_bound(prefix); k != keys_.end() && k->first.compare(0, prefix.size(), prefix) == 0; ++k) {
        if (k->first.find('\\', prefix.size()) != std::string::npos) continue;
        ++children;
        longestChild = std::max(longestChild, Utf16(k->second.path.substr(prefix.size())).size());
    }
    size_t longestName = 0;
    size_t largestValue = 0;
    for (const auto& [name, value] : found->values) {
        longestName = std::max(longestName, Utf16(name).size());
        largestValue = std::max(largestValue, value.bytes.size());
    }
    if (keyClass != nullptr && keyClassChars != nullptr && *keyClassChars != 0) keyClass[0] = 0;
    if (keyClassChars != nullptr) *keyClassChars = 0;
    if (subKeys != nullptr) *subKeys = children;
    if (maxSubKeyChars != nullptr) *maxSubKeyChars = static_cast<uint32_t>(longestChild);
    if (maxClassChars != nullptr) *maxClassChars = 0;
    if (values != nullptr) *values = static_cast<uint32_t>(found->values.size());
    if (maxValueNameChars != nullptr) *maxValueNameChars = static_cast<uint32_t>(longestName);
    if (maxValueBytes != nullptr) *maxValueBytes = static_cast<uint32_t>(largestValue);
    if (securityDescriptorBytes != nullptr) *securityDescriptorBytes = 0;
    if (lastWriteTime != nullptr) std::memset(lastWriteTime, 0, 8);  // a FILETIME
    return kRegistrySuccess;
}

int32_t InMemoryRegistry::RegCloseKey(RegistryKey key) {
    RegistryCall call = NewCall("RegCloseKey", key);
    call.keyPath = PathOf(key);
    Record(std::move(call));
    if (handles_.erase(key) == 0) {
        ++badCloses_;
        return kRegistryInvalidHandle;
    }
    return kRegistrySuccess;
}

}  // namespace vlm
