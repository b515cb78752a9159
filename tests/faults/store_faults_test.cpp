// Get-or-create with each registry call failed in turn, and with each allocation
// failed in turn: no key is left open, a value that reads as non-empty text is never
// written over, what is stored is never corrupted, and the next call recovers.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/fakes/in_memory_registry.h"
#include "store/obtain_computer_id.h"
#include "tests/faults/allocation_faults.h"
#include "tests/faults/paused_registry.h"
#include "tests/support/test_support.h"

namespace vlm {
namespace {

using namespace std::string_literals;
using test::PausedRegistry;

constexpr const char* kPathUpTo5 = "HKCU\\Software\\QuorixIE";
constexpr const char* kPathFrom6 = "HKCU\\Software\\AppDataLow\\Software\\QuorixIE";
constexpr uint32_t kWindowsXp = 0x0A280105;
constexpr uint32_t kWindows8 = 0x23F00206;
const std::string kDerived = "6cd1807d";

std::string ReadsAs(const std::optional<StoredRegistryValue>& value) {
    return value ? test::ReadsAs(value->type, value->bytes) : std::string();
}

struct Profile {
    const char* what;
    uint32_t version;
    std::optional<StoredRegistryValue> stored;
};

const Profile kProfiles[] = {
    {"fresh profile", kWindows8, std::nullopt},
    {"fresh profile, major version 5", kWindowsXp, std::nullopt},
    {"identifier stored", kWindows8, StoredRegistryValue{kRegSz, "11111111\0"s}},
    {"foreign text stored", kWindowsXp, StoredRegistryValue{kRegExpandSz, "%A% b\0c\0"s}},
    {"value of another type", kWindows8, StoredRegistryValue{kRegDword, "\x01\x02\x03\x04"s}},
    {"string without its zero byte", kWindows8, StoredRegistryValue{kRegSz, "0badf00d"s}},
};

// One user's registry set up as a profile, refusing any write over a value that reads
// as non-empty text.
class ProfileRegistry {
public:
    explicit ProfileRegistry(const Profile& profile)
        : path((profile.version & 0xFF) <= 5 ? kPathUpTo5 : kPathFrom6),
          initial(profile.stored) {
        registry.version = profile.version;
        if (initial) registry.PutValue(path, "cid", initial->type, initial->bytes);
        registry.onCall = [this](const RegistryCall& call) {
            if (call.function == "RegSetValueExA") {
                EXPECT_EQ(ReadsAs(registry.FindValue(path, "cid")), "")
                    << "a value that reads as non-empty text is written over";
            }
        };
    }

    // The result of a get-or-create is allowed, and what is stored is either what was
    // there or the derived identifier, whole.
    void ExpectSound(const std::string& result) const {
        EXPECT_EQ(registry.OpenHandleCount(), 0u) << "a key was left open";
        EXPECT_EQ(registry.BadCloseCount(), 0u);
        const std::string before = ReadsAs(initial);
        const std::optional<StoredRegistryValue> now = registry.FindValue(path, "cid");
        if (!before.empty()) {
            EXPECT_TRUE(result.empty() || result == before) << result;
            ASSERT_TRUE(now);
            EXPECT_EQ(now->type, initial->type);
            EXPECT_EQ(now->bytes, initial->bytes);
            return;
        }
        EXPECT_TRUE(result.empty() || result == kDerived) << result;
        const bool untouched = now.has_value() == initial.has_value() &&
                               (!now || (now->type == initial->type && now->bytes == initial->bytes));
        const bool derivedStored = now && now->type == kRegSz && now->bytes == kDerived + '\0';
        EXPECT_TRUE(untouched || derivedStored) << "the stored value is corrupted";
        if (!result.empty()) {
            EXPECT_TRUE(derivedStored);
        }
    }

    // The identifier every call gives once nothing fails.
    std::string Expected() const {
        const std::string before = ReadsAs(initial);
        return before.empty() ? kDerived : before;
    }

    InMemoryRegistry registry;
    const char* path;
    std::optional<StoredRegistryValue> initial;
};

struct ProfileFixture {
    explicit ProfileFixture(const Profile& profile)
        : profileRegistry(profile), faulty(profileRegistry.registry) {}
    ProfileRegistry profileRegistry;
    PausedRegistry faulty;
};

// Get-or-create with the derivation answering kDerived; nullopt when out of memory.
std::optional<std::string> ObtainOrOutOfMemory(RegistryApi& registry) {
    test::CountingDerivation derivation(kDerived);
    const ComputerIdResult result = ObtainComputerId(registry, derivation);
    if (result.outOfMemory) {
        EXPECT_TRUE(result.text.empty());
        return std::nullopt;
    }
    return test::TextOf(result.text);
}

std::string Obtain(RegistryApi& registry) { return ObtainOrOutOfMemory(registry).value_or("(out of memory)"); }

TEST(StoreRegistryFaults, EachCallFailedInTurnLeavesTheStoreSound) {
    for (const Profile& profile : kProfiles) {
        SCOPED_TRACE(profile.what);
        size_t failable = 0;
        {
            ProfileRegistry unfailing(profile);
            EXPECT_EQ(Obtain(unfailing.registry), unfailing.Expected());
            failable = unfailing.registry.failableCalls;
        }
        for (const int32_t failure : {kRegistryAccessDenied, kRegistryMoreData}) {
            for (size_t n = 0; n < failable; ++n) {
                SCOPED_TRACE("call " + std::to_string(n) + " fails with " +
                             std::to_string(failure));
                ProfileRegistry profileRegistry(profile);
                profileRegistry.registry.failingCall = n;
                profileRegistry.registry.failure = failure;
                profileRegistry.ExpectSound(Obtain(profileRegistry.registry));
                EXPECT_EQ(Obtain(profileRegistry.registry), profileRegistry.Expected())
                    << "the next call does not recover";
                profileRegistry.ExpectSound(profileRegistry.Expected());
            }
        }
    }
}

TEST(StoreAllocationFaults, EachAllocationFailedInTurnLeavesTheStoreSound) {
    for (const Profile& profile : kProfiles) {
        SCOPED_TRACE(profile.what);
        test::ForEachFailingAllocation<ProfileFixture>(
            [](ProfileFixture& fixture) { return ObtainOrOutOfMemory(fixture.faulty); },
            [](ProfileFixture& fixture, const std::optional<std::string>& result, bool failed,
               test::Exhaustion) {
                EXPECT_EQ(result.has_value(), !failed);
                fixture.profileRegistry.ExpectSound(result.value_or(""));
                if (result) {
                    EXPECT_EQ(*result, fixture.profileRegistry.Expected());
                }
                EXPECT_EQ(Obtain(fixture.profileRegistry.registry),
                          fixture.profileRegistry.Expected());
            },
            profile);
    }
}

}  // namespace
}  // namespace vlm
