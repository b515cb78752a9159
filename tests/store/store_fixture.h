#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/fakes/in_memory_registry.h"
#include "store/load_stored_value.h"
#include "store/save_stored_value.h"
#include "tests/support/test_support.h"

namespace vlm {

// The two store keys, spelled out here so that the tests do not trust the store's own.
constexpr const char* kPathUpTo5 = "HKCU\\Software\\QuorixIE";
constexpr const char* kPathFrom6 = "HKCU\\Software\\AppDataLow\\Software\\QuorixIE";
constexpr uint32_t kWindowsXp = 0x0A280105;  // GetVersion on 5.1 build 2600
constexpr uint32_t kWindows8 = 0x23F00206;   // GetVersion on 6.2 build 9200

// The text LoadStoredValue reads, and SaveStoredValue of a std::string.
inline std::string LoadText(RegistryApi& registry, const char* valueName) {
    return test::TextOf(LoadStoredValue(registry, valueName).text);
}
inline void SaveText(RegistryApi& registry, const char* valueName, const std::string& text) {
    SaveStoredValue(registry, valueName, text.c_str(), static_cast<uint32_t>(text.size()));
}

// Every test ends with every key it opened closed exactly once.
class StoreTest : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(registry.OpenHandleCount(), 0u) << "a key was left open";
        EXPECT_EQ(registry.BadCloseCount(), 0u) << "a key was closed that was not open";
    }

    InMemoryRegistry registry;
};

}  // namespace vlm
