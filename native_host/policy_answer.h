#pragma once
// The origin policy in force as the `policy` request answers it: where it comes from,
// why it allows nothing when it has a fault, and each entry as in use or ignored.

#include <nlohmann/json.hpp>

#include "policy/origin_policy.h"

namespace vlm {

// {"inForce":B,"source":"none"|"machine"|"user","fault":null|"<text>",
//  "entries":[{"entry":"<text>","allowed":B,"reason":"<text>"[,"matches":"<origin>"]}]}
// with the texts `vl_marker_host --policy` shows. Throws std::bad_alloc.
nlohmann::json DescribePolicyAsJson(const OriginPolicy& policy);

}  // namespace vlm
