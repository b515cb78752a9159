// The store's read path, and get-or-create on top of it, over an in-memory registry
// whose value (type, size, bytes), reported size and call failures the fuzzer chooses,
// including a value that another process replaces between the size and the data query.
//
// Checks: a read gives empty text or exactly the bytes the data query returned up to
// the first zero byte; no key is left open; and, unless another process changes the
// value unseen, no value is ever written while what is stored reads as non-empty text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/fakes/in_memory_registry.h"
#include "store/load_stored_value.h"
#include "store/obtain_computer_id.h"
#include "tests/support/test_support.h"

namespace vlm {
namespace {

constexpr const char* kPathUpTo5 = "HKCU\\Software\\QuorixIE";
constexpr const char* kPathFrom6 = "HKCU\\Software\\AppDataLow\\Software\\QuorixIE";

const uint32_t kValueTypes[] = {kRegNone, kRegSz, kRegSz, kRegExpandSz, kRegBinary,
                                kRegDword, kRegMultiSz, 11};
// Failures that say nothing about whether the value exists.
const int32_t kFailures[] = {kRegistryAccessDenied, 6, 13, 87,
                             kRegistryMoreData, 1018, 1};

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "store_read_fuzzer: %s\n", what);
    std::abort();
}

// What a stored value reads as, by the rule the store keeps.
std::string ReadsAs(const std::optional<StoredRegistryValue>& value) {
    return value ? test::ReadsAs(value->type, value->bytes) : std::string();
}

// Forwards to the in-memory registry and keeps what the last data query answered.
class DataQueryWitness final : public RegistryApi {
public:
    explicit DataQueryWitness(InMemoryRegistry& registry) : registry_(registry) {}

    bool dataQueried = false;
    std::string lastAnswer;  // what the last data query yields by the rule, or empty

    uint32_t GetVersion() override { return registry_.GetVersion(); }
    int32_t RegCreateKeyExA(RegistryKey key, const char* subKey, uint32_t reserved,
                            char* keyClass, uint32_t options, uint32_t samDesired,
                            void* securityAttributes, RegistryKey* result,
                            uint32_t* disposition) override {
        return registry_.RegCreateKeyExA(key, subKey, reserved, keyClass, options, samDesired,
                                         securityAttributes, result, disposition);
    }
    int32_t RegQueryValueExA(RegistryKey key, const char* valueName, uint32_t* reserved,
                             uint32_t* type, uint8_t* data, uint32_t* dataSize) override {
        const uint32_t offered = dataSize != nullptr ? *dataSize : 0;
        const int32_t result =
            registry_.RegQueryValueExA(key, valueName, reserved, type, data, dataSize);
        if (data == nullptr) return result;
        dataQueried = true;
        lastAnswer.clear();
        if (result == kRegistrySuccess) {
            Check(*dataSize <= offered, "the registry returned more than it was offered");
            StoredRegistryValue answered{*type, std::string(reinterpret_cast<char*>(data),
                                                            *dataSize)};
            lastAnswer = ReadsAs(answered);
            // Size 0 reads as empty text too.
        }
        return result;
    }
    int32_t RegSetValueExA(RegistryKey key, const char* valueName, uint32_t reserved,
                           uint32_t type, const uint8_t* data, uint32_t dataSize) override {
        return registry_.RegSetValueExA(key, valueName, reserved, type, data, dataSize);
    }
    int32_t RegCloseKey(RegistryKey key) override { return registry_.RegCloseKey(key); }

private:
    InMemoryRegistry& registry_;
};

std::optional<StoredRegistryValue> MaybeValue(fuzz::FuzzInput& input) {
    if (!input.Bit()) return std::nullopt;
    const uint32_t type = input.Pick(kValueTypes);
    return StoredRegistryValue{type, input.Bytes(input.U16() % 1024)};
}

std::optional<int32_t> MaybeFailure(fuzz::FuzzInput& input) {
    if (!input.Bit()) return std::nullopt;
    return input.Pick(kFailures);
}

}  // namespace
}  // namespace vlm

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vlm;
    fuzz::FuzzInput input(data, size);
    InMemoryRegistry registry;
    registry.version = input.U32();
    const char* const path = (registry.version & 0xFF) <= 5 ? kPathUpTo5 : kPathFrom6;
    const bool getOrCreate = input.Bit();
    if (input.Bit()) registry.openFailures[path] = kRegistryAccessDenied;
    const bool readOnly = input.Bit();
    if (const auto value = MaybeValue(input)) {
        registry.PutValue(path, "cid", value->type, value->bytes);
    }
    if (readOnly) registry.readOnlyKeys.insert(path);
    registry.sizeQueryFailure = MaybeFailure(input);
    registry.dataQueryFailure = MaybeFailure(input);
    registry.setValueFailure = MaybeFailure(input);
    if (input.Bit()) registry.sizeQueryReports = input.U16();
    const std::optional<StoredRegistryValue> replacement = MaybeValue(input);
    const std::string derived = input.ShortBytes();

    // A reported size other than the value's stands for another process changing the
    // value unseen, and against such a writer no read can guarantee anything.
    const bool unseenWriter = registry.sizeQueryReports.has_value();
    registry.onCall = [&](const RegistryCall& call) {
        if (call.function == "RegSetValueExA" && !unseenWriter) {
            Check(ReadsAs(registry.FindValue(path, "cid")).empty(),
                  "a value that reads as non-empty text is written over");
        }
        if (call.function == "RegQueryValueExA" && call.dataGiven && replacement) {
            registry.PutValue(path, "cid", replacement->type, replacement->bytes);
        }
    };

    DataQueryWitness witness(registry);
    std::string text;
    if (getOrCreate) {
        test::CountingDerivation derivation(derived);
        const ComputerIdResult result = ObtainComputerId(witness, derivation);
        Check(!result.outOfMemory, "get-or-create ran out of memory with memory to spare");
        text.assign(result.text.data(), result.text.size());
        Check(text.empty() || text == ReadsAs(registry.FindValue(path, "cid")),
              "get-or-create gave text that is not what is stored");
    } else {
        const StoredValueRead read = LoadStoredValue(witness, "cid");
        Check(!read.outOfMemory, "a read ran out of memory with memory to spare");
        Check(!read.mayBeReplaced || read.text.empty(), "text that was read may be replaced");
        text.assign(read.text.data(), read.text.size());
        Check(text == (witness.dataQueried ? witness.lastAnswer : std::string()),
              "the read is neither empty nor the returned bytes up to the first zero byte");
    }
    Check(registry.OpenHandleCount() == 0, "a key was left open");
    Check(registry.BadCloseCount() == 0, "a key was closed that was not open");
    return 0;
}
