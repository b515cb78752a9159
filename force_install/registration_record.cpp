#include "force_install/registration_record.h"

#include "force_install/registry_access.h"

namespace vlm {
namespace force_install {
namespace {


const char16_t kName[] = u"name=";
const char16_t kData[] = u"data=";
const char16_t kWhole[] = u"whole=1";
const char16_t kCreated[] = u"created=";
const char16_t kExpandable[] = u"type=expand";

bool Starts(const std::u16string& text, const char16_t* prefix, std::u16string& rest) {
    const std::u16string start(prefix);
    if (text.compare(0, start.size(), start) != 0) return false;
    rest = text.substr(start.size());
    return true;
}

std::string Narrow(const std::u16string& ascii) {
    std::string narrow;
    for (char16_t unit : ascii) narrow.push_back(static_cast<char>(unit));
    return narrow;
}

}  // namespace

int32_t ReadRegistration(ForceInstallRegistry& registry, const std::string& recordKey,
                         const std::string& browser, std::optional<Registration>& registration) {
    registration.reset();
    Value value;
    bool found = false;
    const int32_t status =
        ReadValueAt(registry, View::kHost, recordKey, Wide(browser), value, found);
    if (status != kRegistrySuccess || !found) return status;
    std::u16string units;
    if (value.type != kRegMultiSz || !FromUtf16Bytes(value.bytes, units)) return kRegistryInvalidData;
    Registration read;
    bool named = false;
    size_t start = 0;
    while (start < units.size()) {
        size_t end = units.find(u'\0', start);
        if (end == std::u16string::npos) end = units.size();
        const std::u16string line = units.substr(start, end - start);
        std::u16string rest;
        if (Starts(line, kName, rest)) {
            read.valueName = rest;
            named = true;
        } else if (Starts(line, kData, rest)) {
            read.data = rest;
        } else if (line == kWhole) {
            read.wholeValue = true;
        } else if (line == kExpandable) {
            read.type = kRegExpandSz;
        } else if (Starts(line, kCreated, rest)) {
            read.createdKeys.push_back(Narrow(rest));
        }
        start = end + 1;
    }
    if (!named) return kRegistryInvalidData;
    registration = read;
    return kRegistrySuccess;
}

int32_t WriteRegistration(ForceInstallRegistry& registry, const std::string& recordKey,
                          const std::string& browser, const Registration& registration) {
    std::u16string units =
        kName + registration.valueName + u'\0' + kData + registration.data + u'\0';
    if (registration.wholeValue) units += std::u16string(kWhole) + u'\0';
    if (registration.type == kRegExpandSz) units += std::u16string(kExpandable) + u'\0';
    for (const std::string& key : registration.createdKeys) units += kCreated + Wide(key) + u'\0';
    units.push_back(u'\0');
    return WriteValue(registry, View::kHost, recordKey, Wide(browser), kRegMultiSz,
                      Utf16Bytes(units));
}

int32_t DeleteRegistration(ForceInstallRegistry& registry, const std::string& recordKey,
                           const std::string& browser) {
    const int32_t status = DeleteValue(registry, View::kHost, recordKey, Wide(browser));
    if (status != kRegistrySuccess && status != kRegistryFileNotFound) return status;
    RemoveEmptyKeys(registry, View::kHost, KeyChain(recordKey, "Software"));
    return kRegistrySuccess;
}

}  // namespace force_install
}  // namespace vlm
