#include "native_host/policy_answer.h"

#include <new>
#include <string>

#include "policy/describe_origin_policy.h"

namespace vlm {
namespace {

using nlohmann::json;

// The policy library is built without exceptions: its callbacks catch their own and
// report them here, to be thrown once the library has returned.
struct Collected {
    json items = json::array();
    bool outOfMemory = false;
};

const char* SourceName(const OriginPolicy& policy) {
    if (!policy.inForce) return "none";
    return policy.hive == PolicyHive::kMachine ? "machine" : "user";
}

// What an entry in use lets in, in the canonical form it is compared in.
std::string MatchedOrigin(const Origin& origin) {
    std::string text = std::string(origin.scheme) + "://";
    if (origin.wildcard) text += "*.";
    return text + origin.host + ":" + std::to_string(origin.port);
}

void CollectEntry(void* context, const PolicyEntry& entry) {
    auto* collected = static_cast<Collected*>(context);
    if (collected->outOfMemory) return;
    try {
        const bool allowed = entry.problem == OriginProblem::kNone;
        json item{{"entry", std::string(entry.text, entry.length)},
                  {"allowed", allowed},
                  {"reason", DescribeOriginProblem(entry.problem)}};
        if (allowed) item["matches"] = MatchedOrigin(entry.parsed);
        collected->items.push_back(std::move(item));
    } catch (const std::bad_alloc&) {
        collected->outOfMemory = true;
    }
}

// The diagnostics' lines for a policy with a fault are its source, then the fault.
void CollectLine(void* context, const char* text) {
    auto* collected = static_cast<Collected*>(context);
    if (collected->outOfMemory) return;
    try {
        collected->items.push_back(text);
    } catch (const std::bad_alloc&) {
        collected->outOfMemory = true;
    }
}

json FaultText(const OriginPolicy& policy) {
    if (!policy.inForce || policy.fault == PolicyFault::kNone) return nullptr;
    Collected lines;
    DescribeOriginPolicy(policy, CollectLine, &lines);
    if (lines.outOfMemory) throw std::bad_alloc();
    const std::string lead = "policy: ";
    std::string text = lines.items.empty() ? "" : lines.items.back().get<std::string>();
    if (text.compare(0, lead.size(), lead) == 0) text.erase(0, lead.size());
    return text;
}

}  // namespace

json DescribePolicyAsJson(const OriginPolicy& policy) {
    Collected entries;
    if (policy.inForce && policy.fault == PolicyFault::kNone) {
        ForEachPolicyEntry(policy, CollectEntry, &entries);
        if (entries.outOfMemory) throw std::bad_alloc();
    }
    return json{{"inForce", policy.inForce},
                {"source", SourceName(policy)},
                {"fault", FaultText(policy)},
                {"entries", std::move(entries.items)}};
}

}  // namespace vlm
