// What the in-memory registry adds to Win32's answers for tests: the calls it records,
// the failures it injects, and both narrow and wide calls reaching the same values.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fakes/in_memory_registry.h"

namespace vlm {
namespace {

constexpr const char* kKey = "HKCU\\Software\\Example";

RegistryKey Create(InMemoryRegistry& registry, uint32_t access = kKeyRead | kKeyWrite) {
    RegistryKey key = nullptr;
    registry.RegCreateKeyExA(kHkeyCurrentUser, "Software\\Example", 0, nullptr, 0, access,
                             nullptr, &key, nullptr);
    return key;
}

TEST(InMemoryRegistry, RecordsEachCallWithTheKeyItActsOn) {
    InMemoryRegistry registry;
    RegistryKey key = Create(registry);
    registry.RegSetValueExA(key, "cid", 0, kRegSz, reinterpret_cast<const uint8_t*>("6cd1807d"), 9);
    registry.RegCloseKey(key);
    registry.RegCloseKey(key);
    ASSERT_EQ(registry.CallNames(),
              (std::vector<std::string>{"RegCreateKeyExA", "RegSetValueExA", "RegCloseKey", "RegCloseKey"}));
    EXPECT_EQ(registry.calls[0].parent, kHkeyCurrentUser);
    EXPECT_EQ(registry.calls[0].keyPath, kKey);
    EXPECT_EQ(registry.calls[0].handle, key);
    EXPECT_EQ(registry.calls[1].keyPath, kKey);
    EXPECT_EQ(registry.calls[1].bytes, std::string("6cd1807d\0", 9));
    EXPECT_EQ(registry.OpenHandleCount(), 0u);
    EXPECT_EQ(registry.BadCloseCount(), 1u);
    EXPECT_EQ(registry.OpensWithout64BitView(), 1u);
}

TEST(InMemoryRegistry, InjectedFailuresChangeNothing) {
    struct Case {
        const char* what;
        void (*arrange)(InMemoryRegistry&);
        int32_t createStatus;
        int32_t setStatus;
    } const cases[] = {
        {"the key refused", [](InMemoryRegistry& r) { r.openFailures[kKey] = 1016; }, 1016, kRegistryInvalidHandle},
        {"the key read-only", [](InMemoryRegistry& r) { r.readOnlyKeys.insert("hkcu\\software\\EXAMPLE"); },
         kRegistryAccessDenied, kRegistryInvalidHandle},
        {"the set refused", [](InMemoryRegistry& r) { r.setValueFailure = kRegistryAccessDenied; },
         kRegistrySuccess, kRegistryAccessDenied},
        {"the second call failing", [](InMemoryRegistry& r) { r.failingCall = 1; }, kRegistrySuccess,
         kRegistryAccessDenied},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InMemoryRegistry registry;
        registry.PutValue(kKey, "cid", kRegSz, std::string("11111111\0", 9));
        c.arrange(registry);
        RegistryKey key = nullptr;
        EXPECT_EQ(registry.RegCreateKeyExA(kHkeyCurrentUser, "Software\\Example", 0, nullptr, 0,
                                           kKeyRead | kKeyWrite, nullptr, &key, nullptr),
                  c.createStatus);
        EXPECT_EQ(registry.RegSetValueExA(key, "cid", 0, kRegSz,
                                          reinterpret_cast<const uint8_t*>("22222222"), 9),
                  c.setStatus);
        EXPECT_EQ(registry.FindValue(kKey, "CID")->bytes, std::string("11111111\0", 9));
        if (key != nullptr) registry.RegCloseKey(key);
        EXPECT_EQ(registry.OpenHandleCount(), 0u);
    }
}

TEST(InMemoryRegistry, NarrowAndWideCallsShareOneTree) {
    InMemoryRegistry registry;
    registry.PutString("HKLM\\Software\\Policies\\Example", "Name", u"caf\u00e9");
    RegistryKey key = nullptr;
    ASSERT_EQ(registry.RegOpenKeyExA(kHkeyLocalMachine, "software\\policies\\example", 0, kKeyRead, &key),
              kRegistrySuccess);
    uint32_t type = kRegNone;
    uint32_t size = 0;
    EXPECT_EQ(registry.RegQueryValueExA(key, "NAME", nullptr, &type, nullptr, &size), kRegistrySuccess);
    EXPECT_EQ(type, kRegSz);
    EXPECT_EQ(size, 10u) << "the bytes as the wide call stored them";
    registry.RegCloseKey(key);

    registry.PutValue("HKLM\\Software\\Policies\\Example", "\xc3\xa9t\xc3\xa9", kRegDword, "\x01\0\0\0");
    ASSERT_EQ(registry.RegOpenKeyExW(kHkeyLocalMachine, u"Software\\Policies\\Example", 0,
                                     kKeyRead | kKeyWow6464Key, &key),
              kRegistrySuccess);
    char16_t name[8] = {};
    uint32_t chars = 8;
    EXPECT_EQ(registry.RegEnumValueW(key, 1, name, &chars, nullptr, &type, nullptr, nullptr), kRegistrySuccess);
    EXPECT_EQ(std::u16string(name), u"\u00e9t\u00e9");
    registry.RegCloseKey(key);
    EXPECT_EQ(registry.ValueNames("HKLM\\Software\\Policies\\Example"),
              (std::vector<std::string>{"Name", "\xc3\xa9t\xc3\xa9"}));
}

TEST(InMemoryRegistry, APathWithoutItsHiveIsAMistakeOfTheTest) {
    InMemoryRegistry registry;
    EXPECT_THROW(registry.PutKey("Software\\Example"), std::invalid_argument);
}

}  // namespace
}  // namespace vlm
