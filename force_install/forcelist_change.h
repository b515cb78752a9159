#pragma once
// Our entry in a Chromium-family browser's ExtensionInstallForcelist.

#include <string>
#include <vector>

#include "force_install/policy_change.h"

namespace vlm {
namespace force_install {

// Decides the change; false, with a report line, when the list cannot be read. Without
// a record, an entry the release before wrote with earlierUrl (empty: none) is ours.
bool PlanForcelistEntry(ForceInstallRegistry& registry, const PolicyBrowser& browser,
                        const ForcedExtension& extension, const std::u16string& entry,
                        const std::string& earlierUrl, PolicyChange& change,
                        std::vector<std::string>& report);
bool RemoveForcelistEntry(ForceInstallRegistry& registry, const PolicyBrowser& browser,
                          const ForcedExtension& extension, const std::string& earlierUrl,
                          std::vector<std::string>& report);

}  // namespace force_install
}  // namespace vlm
