#include "tests/plugin/computer_id_seam.h"

#include <utility>

#include "tests/policy/policy_in_registry.h"
#include "tests/support/test_support.h"

namespace vlm {

ComputerIdSeam& TheComputerIdSeam() {
    static ComputerIdSeam seam;
    return seam;
}

ComputerIdResult SeamComputerId() {
    ComputerIdSeam& seam = TheComputerIdSeam();
    ++seam.calls;
    ComputerIdResult result;
    if (seam.outOfMemory) {
        result.outOfMemory = true;
        return result;
    }
    // The store's texts end at their first zero byte; the seam passes anything on, so
    // that the plug-in is seen to copy the bytes without looking at them.
    return test::ComputerIdAnswering(seam.text);
}

OriginPolicySeam& TheOriginPolicySeam() {
    static OriginPolicySeam seam;
    return seam;
}

void PutMachinePolicy(const std::vector<std::string>& entries) {
    test::PutMachinePolicy(TheOriginPolicySeam().registry, entries);
}

PolicyLoad SeamOriginPolicy(OriginPolicy& out) {
    OriginPolicySeam& seam = TheOriginPolicySeam();
    ++seam.reads;
    if (seam.outOfMemory) {
        out = OriginPolicy::Refusing(PolicySource::kMachine,
                                     PolicyFault{PolicyFaultKind::kOutOfMemory, 0});
        return PolicyLoad::kOutOfMemory;
    }
    const PolicyLoad load = LoadOriginPolicy(seam.registry, out);
    if (seam.afterNextRead) {
        const std::function<void()> hook = std::move(seam.afterNextRead);
        seam.afterNextRead = nullptr;
        hook();
    }
    return load;
}

}  // namespace vlm
