// What the registry answers through the wide-character seam: dispositions, sizes and
// ERROR_MORE_DATA, names without case, enumeration, access per handle, deleting keys,
// handles to deleted keys, and the two views of HKLM\Software. The same cases run over
// the in-memory registry natively and over Wine's registry when cross-built, so the
// in-memory one answers as Windows does.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fakes/in_memory_registry.h"
#include "registry/registry_types.h"
#if defined(_WIN32)
#include "platform/win32/win32_force_install_registry.h"
#endif

namespace vlm {
namespace {

#if defined(_WIN32)
using Registry = Win32ForceInstallRegistry;
#else
using Registry = InMemoryRegistry;
#endif

constexpr uint32_t kRead = kKeyRead | kKeyWow6464Key;
constexpr uint32_t kReadWrite = kKeyRead | kKeyWrite | kKeyWow6464Key;
const std::u16string kScratch = u"Software\\VlmRegistryContract";

std::string Bytes(const std::u16string& text) { return InMemoryRegistry::Utf16Bytes(text); }

const uint8_t* Data(const std::string& bytes) { return reinterpret_cast<const uint8_t*>(bytes.data()); }

// A scratch key below HKLM\Software, removed before and after each test with the keys
// the tests make below it.
class RegistryContract : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }

    // Deleted relative to keys opened in the 64-bit view, so that neither view redirects.
    void Clean() {
        const struct {
            const char16_t* parent;
            const char16_t* child;
        } keys[] = {{u"Software", u"VlmRegistryContract\\A\\B"},
                    {u"Software", u"VlmRegistryContract\\A"},
                    {u"Software", u"VlmRegistryContract"},
                    {u"Software\\WOW6432Node", u"VlmRegistryContract"},
                    {u"Software\\Policies", u"VlmRegistryContract"}};
        for (const auto& key : keys) {
            RegistryKey parent = nullptr;
            if (Open(key.parent, kReadWrite, parent) != kRegistrySuccess) continue;
            registry.RegDeleteKeyW(parent, key.child);
            registry.RegCloseKey(parent);
        }
    }

    RegistryKey Create(const std::u16string& path, uint32_t access = kReadWrite,
                       uint32_t* disposition = nullptr) {
        RegistryKey key = nullptr;
        EXPECT_EQ(registry.RegCreateKeyExW(kHkeyLocalMachine, path.c_str(), 0, nullptr,
                                           kRegOptionNonVolatile, access, nullptr, &key,
                                           disposition),
                  kRegistrySuccess);
        return key;
    }

    int32_t Open(const std::u16string& path, uint32_t access, RegistryKey& key) {
        return registry.RegOpenKeyExW(kHkeyLocalMachine, path.c_str(), 0, access, &key);
    }

    int32_t Set(RegistryKey key, const char16_t* name, uint32_t type, const std::string& bytes) {
        return registry.RegSetValueExW(key, name, 0, type, Data(bytes),
                                       static_cast<uint32_t>(bytes.size()));
    }

    Registry registry;
};

TEST_F(RegistryContract, CreateMakesTheParentsAndTellsNewFromExisting) {
    RegistryKey key = nullptr;
    EXPECT_EQ(Open(kScratch, kRead, key), kRegistryFileNotFound);
    uint32_t disposition = 0;
    RegistryKey created = Create(kScratch + u"\\A\\B", kReadWrite, &disposition);
    EXPECT_EQ(disposition, kRegCreatedNewKey);
    RegistryKey again = Create(kScratch + u"\\a\\b", kReadWrite, &disposition);
    EXPECT_EQ(disposition, kRegOpenedExistingKey);
    EXPECT_NE(again, created) << "each open is a handle of its own";
    EXPECT_EQ(Open(kScratch + u"\\A", kRead, key), kRegistrySuccess);
    for (RegistryKey open : {created, again, key}) EXPECT_EQ(registry.RegCloseKey(open), kRegistrySuccess);
}

TEST_F(RegistryContract, QueriesReportSizeTypeAndExactBytes) {
    RegistryKey key = Create(kScratch);
    const std::string text = Bytes(std::u16string(u"h\u00e9llo\0", 6));
    const std::string multi = Bytes(std::u16string(u"a\0\0b\0\0", 6));
    ASSERT_EQ(Set(key, u"Text", kRegSz, text), kRegistrySuccess);
    ASSERT_EQ(Set(key, u"Multi", kRegMultiSz, multi), kRegistrySuccess);
    ASSERT_EQ(Set(key, u"Empty", kRegBinary, ""), kRegistrySuccess);

    struct Case {
        const char16_t* name;
        uint32_t type;
        std::string bytes;
    } const cases[] = {{u"TEXT", kRegSz, text}, {u"multi", kRegMultiSz, multi}, {u"Empty", kRegBinary, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        uint32_t type = kRegNone;
        uint32_t size = 0;
        ASSERT_EQ(registry.RegQueryValueExW(key, c.name, nullptr, &type, nullptr, &size), kRegistrySuccess);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(size, c.bytes.size());
        std::string buffer(c.bytes.size() + 4, '\x5A');
        if (size != 0) {
            uint32_t small = size - 1;
            EXPECT_EQ(registry.RegQueryValueExW(key, c.name, nullptr, &type,
                                                reinterpret_cast<uint8_t*>(&buffer[0]), &small),
                      kRegistryMoreData);
            EXPECT_EQ(small, size) << "a buffer too small is told the size needed";
        }
        uint32_t room = static_cast<uint32_t>(buffer.size());
        EXPECT_EQ(registry.RegQueryValueExW(key, c.name, nullptr, &type,
                                            reinterpret_cast<uint8_t*>(&buffer[0]), &room),
                  kRegistrySuccess);
        EXPECT_EQ(buffer.substr(0, room), c.bytes);
    }
    uint32_t size = 0;
    EXPECT_EQ(registry.RegQueryValueExW(key, u"Missing", nullptr, nullptr, nullptr, &size),
              kRegistryFileNotFound);
    EXPECT_EQ(registry.RegDeleteValueW(key, u"text"), kRegistrySuccess);
    EXPECT_EQ(registry.RegDeleteValueW(key, u"Text"), kRegistryFileNotFound);
    EXPECT_EQ(registry.RegCloseKey(key), kRegistrySuccess);
}

TEST_F(RegistryContract, EnumerationNamesEveryValueThenNoMoreItems) {
    RegistryKey key = Create(kScratch);
    const std::string x = Bytes(std::u16string(u"x\0", 2));
    for (const char16_t* name : {u"1", u"22", u"333"}) ASSERT_EQ(Set(key, name, kRegSz, x), kRegistrySuccess);
    Create(kScratch + u"\\A");
    std::vector<std::u16string> names;
    for (uint32_t index = 0;; ++index) {
        char16_t name[8] = {};
        uint32_t chars = 8;
        uint32_t type = kRegNone;
        const int32_t status =
            registry.RegEnumValueW(key, index, name, &chars, nullptr, &type, nullptr, nullptr);
        if (status == kRegistryNoMoreItems) break;
        ASSERT_EQ(status, kRegistrySuccess);
        EXPECT_EQ(type, kRegSz);
        EXPECT_EQ(chars, std::u16string(name).size()) << "the count leaves out the terminator";
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"1", u"22", u"333"}));
    char16_t name[3] = {};
    uint32_t chars = 3;  // no room for the terminator of "333"
    EXPECT_EQ(registry.RegEnumValueW(key, 2, name, &chars, nullptr, nullptr, nullptr, nullptr),
              kRegistryMoreData);

    uint32_t subKeys = 99, values = 99, longestName = 99, largestValue = 99;
    EXPECT_EQ(registry.RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr,
                                        &values, &longestName, &largestValue, nullptr, nullptr),
              kRegistrySuccess);
    EXPECT_EQ(subKeys, 1u);
    EXPECT_EQ(values, 3u);
    EXPECT_EQ(longestName, 3u);
    EXPECT_EQ(largestValue, 4u);
    EXPECT_EQ(registry.RegCloseKey(key), kRegistrySuccess);
}

TEST_F(RegistryContract, AHandleOpenedToReadCannotWrite) {
    registry.RegCloseKey(Create(kScratch));
    RegistryKey key = nullptr;
    ASSERT_EQ(Open(kScratch, kRead, key), kRegistrySuccess);
    EXPECT_EQ(Set(key, u"v", kRegSz, Bytes(u"x")), kRegistryAccessDenied);
    EXPECT_EQ(registry.RegDeleteValueW(key, u"v"), kRegistryAccessDenied);
    EXPECT_EQ(registry.RegCloseKey(key), kRegistrySuccess);
}

TEST_F(RegistryContract, OnlyAKeyWithoutSubkeysIsDeletedAndItsHandlesSeeItGone) {
    RegistryKey scratch = Create(kScratch);
    RegistryKey a = Create(kScratch + u"\\A");
    registry.RegCloseKey(Create(kScratch + u"\\A\\B"));
    ASSERT_EQ(Set(a, u"v", kRegSz, Bytes(u"x")), kRegistrySuccess);
    EXPECT_EQ(registry.RegDeleteKeyW(scratch, u"A"), kRegistryAccessDenied);
    EXPECT_EQ(registry.RegDeleteKeyW(scratch, u"a\\b"), kRegistrySuccess);
    EXPECT_EQ(registry.RegDeleteKeyW(scratch, u"A"), kRegistrySuccess);
    EXPECT_EQ(registry.RegDeleteKeyW(scratch, u"A"), kRegistryFileNotFound);
    uint32_t size = 0;
    EXPECT_EQ(registry.RegQueryValueExW(a, u"v", nullptr, nullptr, nullptr, &size), kRegistryKeyDeleted);
    EXPECT_EQ(registry.RegCloseKey(a), kRegistrySuccess);
    EXPECT_EQ(registry.RegCloseKey(scratch), kRegistrySuccess);
}

TEST_F(RegistryContract, The32BitViewOfSoftwareIsItsWow6432NodeButForPolicies) {
    struct Case {
        const char16_t* asked;   // in the 32-bit view
        const char16_t* stored;  // in the 64-bit view
    } const cases[] = {
        {u"Software\\VlmRegistryContract", u"Software\\WOW6432Node\\VlmRegistryContract"},
        {u"Software\\Policies\\VlmRegistryContract", u"Software\\Policies\\VlmRegistryContract"},
    };
    for (const Case& c : cases) {
        registry.RegCloseKey(Create(c.asked, kKeyRead | kKeyWrite | kKeyWow6432Key));
        RegistryKey key = nullptr;
        EXPECT_EQ(Open(c.stored, kRead, key), kRegistrySuccess);
        if (key != nullptr) registry.RegCloseKey(key);
    }
    RegistryKey key = nullptr;
    EXPECT_EQ(Open(kScratch, kRead, key), kRegistryFileNotFound) << "the 64-bit view has its own";
}

}  // namespace
}  // namespace vlm
