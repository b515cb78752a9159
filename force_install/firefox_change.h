#pragma once
// Our member of Firefox's ExtensionSettings.

#include <string>
#include <vector>

#include "force_install/policy_change.h"

namespace vlm {
namespace force_install {

// Decides the change; false, with a report line, when the value cannot be read or
// edited safely. Without a record, a member holding what the release before wrote with
// earlierUrl (empty: none) is ours.
bool PlanFirefoxMember(ForceInstallRegistry& registry, const PolicyBrowser& browser,
                       const ForcedExtension& extension, const std::string& installUrl,
                       const std::string& earlierUrl, PolicyChange& change,
                       std::vector<std::string>& report);
bool RemoveFirefoxMember(ForceInstallRegistry& registry, const PolicyBrowser& browser,
                         const ForcedExtension& extension, const std::string& earlierUrl,
                         std::vector<std::string>& report);

}  // namespace force_install
}  // namespace vlm
