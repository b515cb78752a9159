#include "native_host/policy_answer.h"

#include <nlohmann/json.hpp>

#include "native_host/answer_text.h"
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

bool WritePolicyAsJson(const OriginPolicy& policy,
                       const std::function<bool(const std::string& piece)>& write) {
    // Members in the order a JSON object of them would be written, sorted by name.
    if (!write("{\"entries\":[")) return false;
    bool first = true;
    bool written = true;
    ForEachPolicyEntry(policy, [&](const PolicyEntry& entry) {
        if (!written) return;
        written = write((first ? "" : ",") + AnswerText(EntryAnswer(entry)));
        first = false;
    });
    if (!written) return false;
    return write("],\"fault\":" + AnswerText(FaultText(policy)) +
                 ",\"inForce\":" + (policy.InForce() ? "true" : "false") +
                 ",\"source\":\"" + SourceName(policy) + "\"}");
}

}  // namespace vlm
