#pragma once
// Our member of Firefox's ExtensionSettings.

#include <string>
#include <vector>

#include "force_install/policy_change.h"

namespace vlm {
namespace force_install {

// Decides the change; false, with a report line, when the value cannot be read or
// edited safely.
bool PlanFirefoxMember(ForceInstallRegistry& registry, const PolicyBrowser& browser,
                       const ForcedExtension& extension, const std::string& installUrl,
                       PolicyChange& change, std::vector<std::string>& report);
bool RemoveFirefoxMember(ForceInstallRegistry& registry, const PolicyBrowser& browser,
                         const ForcedExtension& extension, std::vector<std::string>& report);

}  // namespace force_install
}  // namespace vlm
