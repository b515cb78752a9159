#pragma once
// One browser's part of the registration: what install decides to write before it
// writes anything, and the pieces every browser family shares.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "force_install/force_install.h"
#include "force_install/registration_record.h"

namespace vlm {
namespace force_install {

// A browser's policies, from product.json.
struct PolicyBrowser {
    const char* name;
    const char* key;  // under HKEY_LOCAL_MACHINE\Software\Policies
};

struct PolicyChange {
    std::string browser;
    std::string keyPath;
    bool write = false;  // false: nothing to write, and line says why
    bool adopt = false;  // record registration even where the value stays as it is
    uint32_t type = 0;
    std::string bytes;
    Registration registration;  // recorded before the value is written
    std::string line;           // what the report says once it is done
};

std::string PolicyKey(const PolicyBrowser& browser);

// The keys that writing under path makes (Policies\ itself may be missing on a machine
// without any policy), or those an earlier install recorded if they reach further up:
// an administrator who deleted our value left those keys, and they are still ours.
std::vector<std::string> KeysInstallMakes(ForceInstallRegistry& registry, const std::string& path,
                                          const std::optional<Registration>& record);

std::string WhyUnreadable(int32_t status);
// Reads what install recorded for `browser` into `record` (empty: nothing recorded);
// false, with a line in `report`, when the record cannot be read.
bool ReadBrowserRecord(ForceInstallRegistry& registry, const ForcedExtension& extension,
                       const std::string& browser, std::optional<Registration>& record,
                       std::vector<std::string>& report);

}  // namespace force_install
}  // namespace vlm
