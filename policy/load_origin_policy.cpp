#include <cstdlib>

#include "policy/origin_policy.h"

namespace vlm {

const char kOriginPolicyKeyPath[] = "Software\\Policies\\QuorixGC\\vl_marker";
const char kOriginPolicyValueName[] = "AllowedOrigins";

namespace {

using namespace policy_registry;

// A value that changes size between the two queries is asked again, this many times.
constexpr int kReadAttempts = 3;

enum class HiveRead { kAbsent, kRead, kOutOfMemory };

// An open policy key, closed on every path.
class CPolicyKey {
public:
    CPolicyKey(PolicyRegistry& registry, PolicyKey key) : registry_(registry), key_(key) {}
    ~CPolicyKey() { registry_.RegCloseKey(key_); }
    CPolicyKey(const CPolicyKey&) = delete;
    CPolicyKey& operator=(const CPolicyKey&) = delete;
    PolicyKey Get() const { return key_; }

private:
    PolicyRegistry& registry_;
    PolicyKey key_;
};

HiveRead Fail(OriginPolicy& out, PolicyHive hive, PolicyFault fault) {
    out.inForce = true;
    out.hive = hive;
    out.fault = fault;
    return fault == PolicyFault::kOutOfMemory ? HiveRead::kOutOfMemory : HiveRead::kRead;
}

HiveRead Unreadable(OriginPolicy& out, PolicyHive hive, int32_t error) {
    out.registryError = error;
    return Fail(out, hive, PolicyFault::kUnreadable);
}

// The value of one open key: absent, read into `out` (entries or a fault), or no memory.
HiveRead ReadValue(PolicyRegistry& registry, PolicyKey key, PolicyHive hive,
                   OriginPolicy& out) {
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        uint32_t type = 0;
        uint32_t size = 0;
        int32_t result =
            registry.RegQueryValueExA(key, kOriginPolicyValueName, nullptr, &type, nullptr, &size);
        if (result == kFileNotFound && attempt == 0) return HiveRead::kAbsent;
        if (result != kSuccess) return Unreadable(out, hive, result);
        out.valueType = type;
        out.valueSize = size;
        if (type != kRegMultiSz) return Fail(out, hive, PolicyFault::kNotMultiString);
        if (size > kMaxOriginPolicyBytes) return Fail(out, hive, PolicyFault::kTooLarge);

        // Two zero bytes of our own end the last string even when Windows stored none.
        char* buffer = static_cast<char*>(std::malloc(size_t{size} + 2));
        if (buffer == nullptr) return Fail(out, hive, PolicyFault::kOutOfMemory);
        uint32_t returned = size;
        result = registry.RegQueryValueExA(key, kOriginPolicyValueName, nullptr, &type,
                                           reinterpret_cast<uint8_t*>(buffer), &returned);
        if (result == kMoreData) {
            std::free(buffer);
            continue;
        }
        if (result != kSuccess || returned > size) {
            std::free(buffer);
            return Unreadable(out, hive, result);
        }
        out.valueType = type;
        out.valueSize = returned;
        if (type != kRegMultiSz) {
            std::free(buffer);
            return Fail(out, hive, PolicyFault::kNotMultiString);
        }
        buffer[returned] = '\0';
        buffer[returned + 1] = '\0';
        out.inForce = true;
        out.hive = hive;
        out.entries = buffer;
        out.entriesSize = returned;
        return HiveRead::kRead;
    }
    return Unreadable(out, hive, kMoreData);
}

HiveRead ReadHive(PolicyRegistry& registry, PolicyKey root, PolicyHive hive,
                  OriginPolicy& out) {
    // KEY_READ without a WOW64 flag: the view of the caller's own bitness, which for
    // Software\Policies is the same key in both views.
    PolicyKey key = nullptr;
    const int32_t result = registry.RegOpenKeyExA(root, kOriginPolicyKeyPath, 0, kKeyRead, &key);
    if (result == kFileNotFound) return HiveRead::kAbsent;
    if (result != kSuccess) return Unreadable(out, hive, result);
    const CPolicyKey open(registry, key);
    return ReadValue(registry, open.Get(), hive, out);
}

PolicyLoad Outcome(HiveRead read) {
    return read == HiveRead::kOutOfMemory ? PolicyLoad::kOutOfMemory : PolicyLoad::kInForce;
}

}  // namespace

void OriginPolicy::Reset() {
    std::free(entries);
    entries = nullptr;
    entriesSize = 0;
    inForce = false;
    hive = PolicyHive::kNone;
    fault = PolicyFault::kNone;
    registryError = 0;
    valueType = 0;
    valueSize = 0;
}

PolicyLoad LoadOriginPolicy(PolicyRegistry& registry, OriginPolicy& out) {
    out.Reset();
    const HiveRead machine = ReadHive(registry, kLocalMachine, PolicyHive::kMachine, out);
    if (machine != HiveRead::kAbsent) return Outcome(machine);
    const HiveRead user = ReadHive(registry, kCurrentUser, PolicyHive::kUser, out);
    if (user != HiveRead::kAbsent) return Outcome(user);
    return PolicyLoad::kNoPolicy;
}

}  // namespace vlm
