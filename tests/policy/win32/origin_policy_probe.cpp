// origin_policy_probe ORIGIN...: reads the origin policy from this machine's registry
// through the real binding and prints what it found, then, for each ORIGIN, whether a
// page of that origin may ask ("ORIGIN: allowed" or "ORIGIN: refused").

#include <cstdio>
#include <cstring>

#include "platform/win32/win32_policy_registry.h"
#include "policy/describe_origin_policy.h"

int main(int argc, char** argv) {
    vlm::OriginPolicy policy;
    const vlm::PolicyLoad load = vlm::win32::LoadOriginPolicy(policy);
    std::printf("load: %s\n", load == vlm::PolicyLoad::kNoPolicy   ? "none"
                              : load == vlm::PolicyLoad::kInForce ? "in force"
                                                                  : "out of memory");
    vlm::DescribeOriginPolicy(policy, [](const char* line) { std::printf("%s\n", line); });
    for (int k = 1; k < argc; ++k) {
        const bool allowed = vlm::IsOriginAllowed(policy, argv[k], std::strlen(argv[k]));
        std::printf("%s: %s\n", argv[k], allowed ? "allowed" : "refused");
    }
    return load == vlm::PolicyLoad::kOutOfMemory ? 1 : 0;
}
