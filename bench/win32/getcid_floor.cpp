#include "bench/win32/getcid_floor.h"

#include <windows.h>
#include <iphlpapi.h>

#include <cstdlib>
#include <cstring>

#include "identifier/md5_checksum.h"

namespace vlm::bench {
namespace {

const char kValueName[] = "cid";
constexpr REGSAM kStoreAccess = KEY_READ | KEY_WRITE;

const char* StoreKeyPath() {
    return LOBYTE(LOWORD(GetVersion())) >= 6 ? "Software\\AppDataLow\\Software\\QuorixIE"
                                              : "Software\\QuorixIE";
}

HKEY OpenStoreKey(const char* path) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        kStoreAccess, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return nullptr;
    }
    return key;
}

// The stored text through a size query and a data query on an open key.
std::string QueryStoredText(HKEY key) {
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key, kValueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        size == 0) {
        return std::string();
    }
    char data[64];
    if (size >= sizeof data) return std::string();
    if (RegQueryValueExA(key, kValueName, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) !=
        ERROR_SUCCESS) {
        return std::string();
    }
    data[size] = '\0';
    return data;
}

// The answer as the browser receives it: one allocation of text length + 1 bytes.
std::string Answer(const char* text, size_t length) {
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy == nullptr) return std::string();
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    std::string answer(copy, length);
    std::free(copy);
    return answer;
}

void AppendHex(std::string& text, unsigned value, int digits, const char* alphabet) {
    for (int k = digits - 1; k >= 0; --k) text += alphabet[(value >> (4 * k)) & 15];
}

// The adapter list, fetched once into a fixed buffer as the probe does.
struct AdapterBuffer {
    alignas(8) unsigned char bytes[20736];
    DWORD Fetch() {
        ULONG size = sizeof bytes;
        return GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(bytes), &size);
    }
    const IP_ADAPTER_INFO& First() const { return *reinterpret_cast<const IP_ADAPTER_INFO*>(bytes); }
};

DWORD VolumeSerial(BOOL* succeeded) {
    DWORD serial = 0, maximumComponentLength = 0, fileSystemFlags = 0;
    *succeeded = GetVolumeInformationA("C:\\", nullptr, 0, &serial, &maximumComponentLength,
                                       &fileSystemFlags, nullptr, 0);
    return serial;
}

// The three probes, joined, digested and cut to the identifier's 8 characters.
std::string DeriveDirectly() {
    std::string attributes;
    AdapterBuffer adapters;
    if (adapters.Fetch() == ERROR_SUCCESS) {
        for (int k = 0; k < 6; ++k)
            AppendHex(attributes, adapters.First().Address[k], 2, "0123456789abcdef");
    }
    BOOL succeeded = FALSE;
    AppendHex(attributes, VolumeSerial(&succeeded), 8, "0123456789ABCDEF");
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD nameSize = sizeof name;
    if (GetComputerNameA(name, &nameSize)) attributes += name;
    return std::string(ComputeMD5Hex(attributes.data(), static_cast<uint32_t>(attributes.size())).data(), 8);
}

void SaveText(HKEY key, const std::string& text) {
    RegSetValueExA(key, kValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
}

std::string LoadOnce() {
    HKEY key = OpenStoreKey(StoreKeyPath());
    if (key == nullptr) return std::string();
    std::string text = QueryStoredText(key);
    RegCloseKey(key);
    return text;
}

}  // namespace

std::string StoredPathFloor() {
    HKEY key = OpenStoreKey(StoreKeyPath());
    if (key == nullptr) return std::string();
    const std::string text = QueryStoredText(key);
    RegCloseKey(key);
    return Answer(text.data(), text.size());
}

std::string FirstCallFloor() {
    HKEY key = OpenStoreKey(StoreKeyPath());
    if (key == nullptr) return std::string();
    DWORD type = 0, size = 0;
    std::string text;
    if (RegQueryValueExA(key, kValueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        SaveText(key, DeriveDirectly());
        char data[16];
        size = sizeof data - 1;
        if (RegQueryValueExA(key, kValueName, nullptr, &type, reinterpret_cast<BYTE*>(data),
                             &size) == ERROR_SUCCESS) {
            data[size] = '\0';
            text = data;
        }
    }
    RegCloseKey(key);
    return Answer(text.data(), text.size());
}

std::string FirstCallStoreSequence() {
    std::string text = LoadOnce();
    if (text.empty()) {
        const std::string derived = DeriveDirectly();
        HKEY key = OpenStoreKey(StoreKeyPath());
        if (key != nullptr) {
            SaveText(key, derived);
            RegCloseKey(key);
        }
        text = LoadOnce();
    }
    return Answer(text.data(), text.size());
}

unsigned long ProbeAdapters() {
    AdapterBuffer adapters;
    return adapters.Fetch();
}

unsigned long ProbeVolumeSerial() {
    BOOL succeeded = FALSE;
    return VolumeSerial(&succeeded);
}

unsigned long ProbeComputerName() {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD nameSize = sizeof name;
    return GetComputerNameA(name, &nameSize);
}

void DeleteStoredValue() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, StoreKeyPath(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    RegDeleteValueA(key, kValueName);
    RegCloseKey(key);
}

}  // namespace vlm::bench
