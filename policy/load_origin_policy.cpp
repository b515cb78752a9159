#include <cstdlib>
#include <cstring>

#include "policy/origin_policy.h"

namespace vlm {

const char kOriginPolicyKeyPath[] = "Software\\Policies\\QuorixGC\\vl_marker";
const char kOriginPolicyValueName[] = "AllowedOrigins";

namespace {

// A value that changes size between the two queries is asked again, this many times.
constexpr int kReadAttempts = 3;

// An open policy key, closed on every path.
class OpenPolicyKey {
public:
    OpenPolicyKey(PolicyRegistry& registry, RegistryKey key) : registry_(registry), key_(key) {}
    ~OpenPolicyKey() { registry_.RegCloseKey(key_); }
    OpenPolicyKey(const OpenPolicyKey&) = delete;
    OpenPolicyKey& operator=(const OpenPolicyKey&) = delete;
    RegistryKey Get() const { return key_; }

private:
    PolicyRegistry& registry_;
    RegistryKey key_;
};

// A hive's value: a fault that stops it, or its text from malloc, `size` bytes then two
// zero bytes.
struct HiveValue {
    PolicyFault fault;
    char* text = nullptr;
    uint32_t size = 0;
};

bool Faulty(HiveValue& value, PolicyFaultKind kind, uint32_t detail) {
    value.fault = PolicyFault{kind, detail};
    return true;
}

bool Unreadable(HiveValue& value, int32_t error) {
    return Faulty(value, PolicyFaultKind::kUnreadable, static_cast<uint32_t>(error));
}

// Whether the open key holds the value; when it does, `value` is what it gives.
bool ReadValue(PolicyRegistry& registry, RegistryKey key, HiveValue& value) {
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        uint32_t type = 0;
        uint32_t size = 0;
        int32_t result =
            registry.RegQueryValueExA(key, kOriginPolicyValueName, nullptr, &type, nullptr, &size);
        if (result == kRegistryFileNotFound && attempt == 0) return false;
        if (result != kRegistrySuccess) return Unreadable(value, result);
        if (type != kRegMultiSz) return Faulty(value, PolicyFaultKind::kNotMultiString, type);
        if (size > kMaxOriginPolicyBytes) return Faulty(value, PolicyFaultKind::kTooLarge, size);

        // Two zero bytes of our own end the last string even when Windows stored none.
        char* buffer = static_cast<char*>(std::malloc(size_t{size} + 2));
        if (buffer == nullptr) return Faulty(value, PolicyFaultKind::kOutOfMemory, 0);
        uint32_t returned = size;
        result = registry.RegQueryValueExA(key, kOriginPolicyValueName, nullptr, &type,
                                           reinterpret_cast<uint8_t*>(buffer), &returned);
        if (result != kRegistrySuccess || returned > size || type != kRegMultiSz) {
            std::free(buffer);
            if (result == kRegistryMoreData) continue;
            if (result != kRegistrySuccess || returned > size) return Unreadable(value, result);
            return Faulty(value, PolicyFaultKind::kNotMultiString, type);
        }
        buffer[returned] = '\0';
        buffer[returned + 1] = '\0';
        value.text = buffer;
        value.size = returned;
        return true;
    }
    return Unreadable(value, kRegistryMoreData);
}

// Whether the hive holds the value; when it does, `value` is what it gives.
bool ReadHive(PolicyRegistry& registry, RegistryKey root, HiveValue& value) {
    // KEY_READ without a WOW64 flag: the view of the caller's own bitness, which for
    // Software\Policies is the same key in both views.
    RegistryKey key = nullptr;
    const int32_t result = registry.RegOpenKeyExA(root, kOriginPolicyKeyPath, 0, kKeyRead, &key);
    if (result == kRegistryFileNotFound) return false;
    if (result != kRegistrySuccess) return Unreadable(value, result);
    const OpenPolicyKey open(registry, key);
    return ReadValue(registry, open.Get(), value);
}

}  // namespace

OriginPolicy& OriginPolicy::operator=(OriginPolicy&& other) noexcept {
    if (this != &other) {
        Reset();
        source_ = other.source_;
        fault_ = other.fault_;
        text_ = other.text_;
        size_ = other.size_;
        other.text_ = nullptr;
        other.Reset();
    }
    return *this;
}

OriginPolicy OriginPolicy::Refusing(PolicySource source, PolicyFault fault) {
    OriginPolicy policy;
    policy.source_ = source;
    policy.fault_ = fault;
    return policy;
}

void OriginPolicy::Reset() {
    std::free(text_);
    source_ = PolicySource::kNone;
    fault_ = PolicyFault{};
    text_ = nullptr;
    size_ = 0;
}

bool PolicyEntryReader::Next(PolicyEntry& out) {
    if (!NextText(out.text, out.length)) return false;
    out.problem = ParseOriginEntry(out.text, out.length, out.parsed);
    return true;
}

PolicyLoad LoadOriginPolicy(PolicyRegistry& registry, OriginPolicy& out) {
    out.Reset();
    HiveValue value;
    PolicySource source = PolicySource::kMachine;
    if (!ReadHive(registry, kHkeyLocalMachine, value)) {
        source = PolicySource::kUser;
        if (!ReadHive(registry, kHkeyCurrentUser, value)) return PolicyLoad::kNoPolicy;
    }
    out.source_ = source;
    out.fault_ = value.fault;
    out.text_ = value.text;
    out.size_ = value.size;
    return out.fault_.kind == PolicyFaultKind::kOutOfMemory ? PolicyLoad::kOutOfMemory
                                                            : PolicyLoad::kInForce;
}

}  // namespace vlm
