#include "native_host/policy_answer.h"

#include <string>

#include "policy/describe_origin_policy.h"

namespace vlm {
namespace {

using nlohmann::json;

const char* SourceName(const OriginPolicy& policy) {
    switch (policy.Source()) {
    case PolicySource::kNone:
        return "none";
    case PolicySource::kMachine:
        return "machine";
    case PolicySource::kUser:
        break;
    }
    return "user";
}

json EntryAnswer(const PolicyEntry& entry) {
    const bool allowed = entry.problem == OriginProblem::kNone;
    json item{{"entry", std::string(entry.text, entry.length)},
              {"allowed", allowed},
              {"reason", DescribeOriginProblem(entry.problem)}};
    if (allowed) {
        PolicyLine matched;
        DescribeMatchedOrigin(entry.parsed, matched);
        item["matches"] = static_cast<const char*>(matched.text);
    }
    return item;
}

json FaultText(const OriginPolicy& policy) {
    if (!policy.InForce() || policy.Fault().kind == PolicyFaultKind::kNone) return nullptr;
    PolicyLine reason;
    DescribePolicyFaultReason(policy, reason);
    return static_cast<const char*>(reason.text);
}

}  // namespace

json DescribePolicyAsJson(const OriginPolicy& policy) {
    json entries = json::array();
    if (policy.InForce() && policy.Fault().kind == PolicyFaultKind::kNone) {
        ForEachPolicyEntry(policy, [&](const PolicyEntry& entry) {
            entries.push_back(EntryAnswer(entry));
        });
    }
    return json{{"inForce", policy.InForce()},
                {"source", SourceName(policy)},
                {"fault", FaultText(policy)},
                {"entries", std::move(entries)}};
}

}  // namespace vlm
