#pragma once
// Our entry in a Chromium-family browser's ExtensionInstallForcelist.

#include <string>
#include <vector>

#include "force_install/policy_change.h"

namespace vlm {
namespace force_install {

// Decides the change; false, with a report line, when the list cannot be read.
bool PlanForcelistEntry(ForceInstallRegistry& registry, const PolicyBrowser& browser,
                        const ForcedExtension& extension, const std::u16string& entry,
                        PolicyChange& change, std::vector<std::string>& report);
bool RemoveForcelistEntry(ForceInstallRegistry& registry, const PolicyBrowser& browser,
                          const ForcedExtension& extension, std::vector<std::string>& report);

}  // namespace force_install
}  // namespace vlm
