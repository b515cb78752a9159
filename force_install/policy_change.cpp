#include "force_install/policy_change.h"

#include "force_install/registry_access.h"

namespace vlm {
namespace force_install {

std::string PolicyKey(const PolicyBrowser& browser) {
    return std::string("Software\\Policies\\") + browser.key;
}

std::vector<std::string> KeysInstallMakes(ForceInstallRegistry& registry, const std::string& path,
                                          const std::optional<Registration>& record) {
    std::vector<std::string> missing =
        MissingKeys(registry, View::kPolicies, KeyChain(path, "Software"));
    if (record && record->createdKeys.size() > missing.size()) return record->createdKeys;
    return missing;
}

std::string WhyUnreadable(int32_t status) {
    return status == kRegistryMoreData ? "it is larger than the 1 MiB this reads"
                                                       : Code(status);
}

bool ReadBrowserRecord(ForceInstallRegistry& registry, const ForcedExtension& extension,
                       const std::string& browser, std::optional<Registration>& record,
                       std::vector<std::string>& report) {
    const int32_t status = ReadRegistration(registry, extension.recordKey, browser, record);
    if (status == kRegistrySuccess) return true;
    report.push_back(browser + ": cannot read what install recorded under " +
                     ShownKey(extension.recordKey) + ": " + Code(status));
    return false;
}

}  // namespace force_install
}  // namespace vlm
