#pragma once
// Helpers the tests of several parts share: canary-filled places that show a stray
// write, the rule by which a stored value reads, texts as std::string, a derivation
// that counts its calls, and a computer-id source's answer.

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "store/obtain_computer_id.h"

namespace vlm::test {

constexpr unsigned char kCanaryByte = 0x5A;

// A value whose every byte is the canary byte, and whether a value still is one.
template <typename T>
T Canary() {
    T value;
    std::memset(static_cast<void*>(&value), kCanaryByte, sizeof value);
    return value;
}

template <typename T>
bool IsCanary(const T& value) {
    const T canary = Canary<T>();
    return std::memcmp(static_cast<const void*>(&value), static_cast<const void*>(&canary),
                       sizeof value) == 0;
}

constexpr uint32_t kTypeRegSz = 1;        // REG_SZ
constexpr uint32_t kTypeRegExpandSz = 2;  // REG_EXPAND_SZ

// What a registry value of `type` holding `bytes` reads as, by the store's rule: the
// text up to its first zero byte if it is a string that ends with one; else empty text.
inline std::string ReadsAs(uint32_t type, const std::string& bytes) {
    if (type != kTypeRegSz && type != kTypeRegExpandSz) return {};
    if (bytes.empty() || bytes.back() != '\0') return {};
    return bytes.c_str();
}

// Any of the core's texts (FixedText, StoredText) as a std::string.
template <typename Text>
std::string TextOf(const Text& text) {
    return std::string(text.data(), text.size());
}

// A derivation that answers a text the test chooses and counts how often it was asked.
class CountingDerivation final : public ComputerIdDerivation {
public:
    explicit CountingDerivation(std::string derived = "6cd1807d") : text(std::move(derived)) {}
    TextView DeriveComputerId() override {
        ++calls;
        return TextView{text.c_str(), static_cast<uint32_t>(text.size())};
    }

    std::string text;
    int calls = 0;
};

// What a computer-id source answers with `text`: its bytes, zero bytes included, in a
// buffer the result owns.
inline ComputerIdResult ComputerIdAnswering(const std::string& text) {
    ComputerIdResult result;
    char* buffer = new char[text.size() + 1];
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    result.text = StoredText::Adopt(buffer, static_cast<uint32_t>(text.size()));
    return result;
}

}  // namespace vlm::test
