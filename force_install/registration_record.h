#pragma once
// What install wrote to one browser's policies, kept in the host's own key (beside the
// URLs its package stores) so that removal takes away exactly that: a value is deleted
// only while it still holds what install wrote, and only the keys install made go.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "force_install/force_install_registry.h"

namespace vlm {
namespace force_install {

struct Registration {
    std::u16string valueName;              // the forcelist entry's name, or ExtensionSettings
    std::u16string data;                   // the entry's text, or our member of ExtensionSettings
    uint32_t type = kRegSz;                // the forcelist entry's type
    bool wholeValue = false;               // install made the value, holding our member alone
    std::vector<std::string> createdKeys;  // the policy keys install made, deepest first
};

// One REG_MULTI_SZ value per browser, named after it, under recordKey.
int32_t ReadRegistration(ForceInstallRegistry& registry, const std::string& recordKey,
                         const std::string& browser, std::optional<Registration>& registration);
int32_t WriteRegistration(ForceInstallRegistry& registry, const std::string& recordKey,
                          const std::string& browser, const Registration& registration);
// Deletes the browser's record, then recordKey and the keys above it below Software
// once they are empty.
int32_t DeleteRegistration(ForceInstallRegistry& registry, const std::string& recordKey,
                           const std::string& browser);

}  // namespace force_install
}  // namespace vlm
