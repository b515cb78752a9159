// The store over Wine's real registry: what it writes is checked, and what it reads is
// prepared, with the registry API itself.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/win32_platform_bindings.h"
#include "platform/win32/win32_registry_api.h"
#include "store/obtain_computer_id.h"
#include "tests/store/replaced_value_cases.h"
#include "tests/support/test_support.h"

namespace vlm {
namespace {

using namespace std::string_literals;

constexpr const char* kPathUpTo5 = "Software\\QuorixIE";
constexpr const char* kPathFrom6 = "Software\\AppDataLow\\Software\\QuorixIE";

struct RawValue {
    LONG result = ERROR_FILE_NOT_FOUND;
    DWORD type = REG_NONE;
    std::string bytes;
};

bool KeyExists(const char* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

RawValue ReadRaw(const char* path) {
    RawValue value;
    HKEY key = nullptr;
    value.result = RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_QUERY_VALUE, &key);
    if (value.result != ERROR_SUCCESS) return value;
    char data[256] = {};
    DWORD size = sizeof data;
    value.result = RegQueryValueExA(key, "cid", nullptr, &value.type,
                                    reinterpret_cast<BYTE*>(data), &size);
    if (value.result == ERROR_SUCCESS) value.bytes.assign(data, size);
    RegCloseKey(key);
    return value;
}

// RegSetValueExA counts a string's zero byte itself when the caller left it out and it
// follows the data, so the data is followed by a non-zero byte to store it unterminated.
void WriteRaw(const char* path, DWORD type, const std::string& bytes) {
    const std::string buffer = bytes + 'X';
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(key, "cid", 0, type, reinterpret_cast<const BYTE*>(buffer.data()),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

// Each test starts and ends without either store key, and counts its derivations.
class StoreTestBase : public ::testing::Test {
protected:
    void SetUp() override { DeleteStoreKeys(); }
    void TearDown() override { DeleteStoreKeys(); }

    static void DeleteStoreKeys() {
        RegDeleteKeyA(HKEY_CURRENT_USER, kPathFrom6);
        RegDeleteKeyA(HKEY_CURRENT_USER, kPathUpTo5);
    }

    std::string Obtain(const std::string& derived = "6cd1807d") {
        derivation.text = derived;
        const ComputerIdResult result = ObtainComputerId(registry, derivation);
        EXPECT_FALSE(result.outOfMemory);
        return test::TextOf(result.text);
    }

    Win32RegistryApi registry;
    test::CountingDerivation derivation;
    int& derivations = derivation.calls;
};

using StoreUnderWine = StoreTestBase;
using StoreUnderWindowsXp = StoreTestBase;

TEST_F(StoreUnderWine, PrefixReportsMajorVersion6OrLater) {
    EXPECT_GE(GetVersion() & 0xFF, 6u);
}

TEST_F(StoreUnderWine, FirstCallCreatesANineByteRegSzThatLaterCallsReadWithoutDeriving) {
    EXPECT_EQ(Obtain(), "6cd1807d");
    const RawValue stored = ReadRaw(kPathFrom6);
    ASSERT_EQ(stored.result, ERROR_SUCCESS);
    EXPECT_EQ(stored.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(stored.bytes, "6cd1807d\0"s);
    EXPECT_FALSE(KeyExists(kPathUpTo5));

    EXPECT_EQ(Obtain("ffffffff"), "6cd1807d");
    EXPECT_EQ(derivations, 1);
}

TEST_F(StoreUnderWine, ValueThatReadsAsEmptyIsReplacedWithADerivedRegSz) {
    for (const test::ReplacedValueCase& c : test::kReplacedValueCases) {
        SCOPED_TRACE(c.what);
        WriteRaw(kPathFrom6, c.type, c.bytes);
        derivations = 0;
        EXPECT_EQ(Obtain(), "6cd1807d");
        EXPECT_EQ(derivations, 1);
        const RawValue stored = ReadRaw(kPathFrom6);
        EXPECT_EQ(stored.type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(stored.bytes, "6cd1807d\0"s);
    }
}

TEST_F(StoreUnderWine, StoredStringsAreReturnedAsTheyAre) {
    struct Case {
        const char* what;
        DWORD type;
        std::string bytes;
        std::string expected;
    };
    const Case cases[] = {
        {"REG_EXPAND_SZ, unexpanded", REG_EXPAND_SZ, "%TEMP%\\x\0"s, "%TEMP%\\x"},
        {"two strings", REG_SZ, "first\0second\0"s, "first"},
        {"another form", REG_SZ, "6CD1807D-X\0"s, "6CD1807D-X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRaw(kPathFrom6, c.type, c.bytes);
        EXPECT_EQ(Obtain(), c.expected);
        EXPECT_EQ(ReadRaw(kPathFrom6).bytes, c.bytes);
    }
    EXPECT_EQ(derivations, 0);
}

TEST_F(StoreUnderWine, ValueUnderTheOlderPathIsNotSeen) {
    WriteRaw(kPathUpTo5, REG_SZ, "11111111\0"s);
    EXPECT_EQ(Obtain(), "6cd1807d");
    EXPECT_EQ(derivations, 1);
    EXPECT_EQ(ReadRaw(kPathUpTo5).bytes, "11111111\0"s);
}

TEST_F(StoreUnderWine, RealBindingStoresTheDerivedIdentifier) {
    const std::string derived = test::TextOf(win32::DeriveComputerId());
    ASSERT_EQ(derived.size(), 8u);
    EXPECT_EQ(test::TextOf(win32::ObtainComputerId().text), derived);
    EXPECT_EQ(ReadRaw(kPathFrom6).bytes, derived + '\0');
    EXPECT_EQ(test::TextOf(win32::ObtainComputerId().text), derived);
}

// Run only in a prefix whose Windows version is set to XP.
TEST_F(StoreUnderWindowsXp, PrefixReportsMajorVersion5) {
    EXPECT_EQ(GetVersion() & 0xFF, 5u);
}

TEST_F(StoreUnderWindowsXp, IdentifierIsStoredUnderTheOlderPathOnly) {
    WriteRaw(kPathFrom6, REG_SZ, "22222222\0"s);
    EXPECT_EQ(Obtain(), "6cd1807d");
    EXPECT_EQ(derivations, 1);
    const RawValue stored = ReadRaw(kPathUpTo5);
    EXPECT_EQ(stored.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(stored.bytes, "6cd1807d\0"s);
    EXPECT_EQ(ReadRaw(kPathFrom6).bytes, "22222222\0"s);
    EXPECT_EQ(Obtain("ffffffff"), "6cd1807d");
    EXPECT_EQ(derivations, 1);
}

}  // namespace
}  // namespace vlm
