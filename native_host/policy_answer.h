#pragma once
// The origin policy in force as the `policy` request answers it and
// `vl_marker_host --policy --json` prints it: where it comes from, why it allows nothing
// when it has a fault, and each entry as in use or ignored.

#include <functional>
#include <string>

#include "policy/origin_policy.h"

namespace vlm {

// Gives `write` the JSON text of
// {"entries":[{"entry":"<text>","allowed":B,"reason":"<text>"[,"matches":"<origin>"]}],
//  "fault":null|"<text>","inForce":B,"source":"none"|"machine"|"user"}
// in pieces, an entry at a time, so that no more than one entry is ever held; with the
// texts `vl_marker_host --policy` shows. `write` returns false to stop, leaving the text
// unfinished; returns whether it was all written. Throws std::bad_alloc.
bool WritePolicyAsJson(const OriginPolicy& policy,
                       const std::function<bool(const std::string& piece)>& write);

}  // namespace vlm
