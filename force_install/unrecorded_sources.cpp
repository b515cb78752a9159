#include "force_install/unrecorded_sources.h"

#include <string>
#include <vector>

#include "force_install/registry_access.h"

namespace vlm {
namespace force_install {
namespace {

// The names the package stores the URLs under.
const char16_t kUpdateUrlValue[] = u"ExtensionUpdateUrl";
const char16_t kXpiUrlValue[] = u"ExtensionXpiUrl";

int32_t ReadStoredUrl(ForceInstallRegistry& registry, const std::string& key,
                      const char16_t* name, std::string& url) {
    url.clear();
    Value value;
    bool found = false;
    const int32_t status = ReadValueAt(registry, View::kHost, key, name, value, found);
    std::u16string units;
    if (status != kRegistrySuccess || !found || value.type != kRegSz ||
        !FromUtf16Bytes(value.bytes, units)) {
        return status;
    }
    for (char16_t unit : units.substr(0, units.find(u'\0'))) {
        if (unit >= 0x80) return kRegistrySuccess;
        url.push_back(static_cast<char>(unit));
    }
    return kRegistrySuccess;
}

}  // namespace

int32_t ReadUnrecordedSources(ForceInstallRegistry& registry, const ForcedExtension& extension,
                              ForceInstallSources& earlier) {
    earlier = ForceInstallSources();
    if (extension.sourcesKey.empty()) return kRegistrySuccess;
    std::vector<ValueName> records;
    int32_t status = ListValuesAt(registry, View::kHost, extension.recordKey, records);
    if (status != kRegistrySuccess && status != kRegistryFileNotFound) return status;
    if (!records.empty()) return kRegistrySuccess;
    status =
        ReadStoredUrl(registry, extension.sourcesKey, kUpdateUrlValue, earlier.chromiumUpdateUrl);
    if (status == kRegistrySuccess) {
        status =
            ReadStoredUrl(registry, extension.sourcesKey, kXpiUrlValue, earlier.firefoxInstallUrl);
    }
    if (!IsAcceptableUpdateUrl(earlier.chromiumUpdateUrl)) earlier.chromiumUpdateUrl.clear();
    if (!IsAcceptableInstallUrl(earlier.firefoxInstallUrl)) earlier.firefoxInstallUrl.clear();
    return status;
}

}  // namespace force_install
}  // namespace vlm
