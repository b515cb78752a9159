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

// What an entry in use lets in, in the canonical form it is compared in.
std::string MatchedOrigin(const Origin& origin) {
    std::string text = std::string(origin.scheme) + "://";
    if (origin.wildcard) text += "*.";
    return text + origin.host + ":" + std::to_string(origin.port);
}

json EntryAnswer(const PolicyEntry& entry) {
    const bool allowed = entry.problem == OriginProblem::kNone;
    json item{{"entry", std::string(entry.text, entry.length)},
              {"allowed", allowed},
              {"reason", DescribeOriginProblem(entry.problem)}};
    if (allowed) item["matches"] = MatchedOrigin(entry.parsed);
    return item;
}

json FaultText(const OriginPolicy& policy) {
    if (!policy.InForce() || policy.Fault().kind == PolicyFaultKind::kNone) return nullptr;
    PolicyLine line;
    DescribePolicyFault(policy, line);
    const std::string lead = "policy: ";
    std::string text = line.text;
    if (text.compare(0, lead.size(), lead) == 0) text.erase(0, lead.size());
    return text;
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
