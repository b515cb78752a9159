#include "native_host/policy_report.h"

#include <cstring>
#include <string>

#include "native_host/policy_answer.h"
#include "policy/describe_origin_policy.h"

namespace vlm {

int ReportOriginPolicy(const std::function<PolicyLoad(OriginPolicy&)>& read, bool asJson,
                       ByteSink& out, ByteSink& err) {
    OriginPolicy policy;
    if (read(policy) == PolicyLoad::kOutOfMemory) {
        static const char kReason[] = "vl_marker_host: out of memory reading the origin policy\n";
        err.Write(kReason, sizeof kReason - 1);
        return 1;
    }
    if (asJson) {
        WritePolicyAsJson(policy, [&out](const std::string& piece) {
            return out.Write(piece.data(), piece.size());
        });
        out.Write("\n", 1);
        return 0;
    }
    DescribeOriginPolicy(policy, [&out](const char* line) {
        out.Write(line, std::strlen(line));
        out.Write("\n", 1);
    });
    return 0;
}

}  // namespace vlm
