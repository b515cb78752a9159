#include "tests/faults/computer_id_over_fakes.h"

#include <cstdlib>

#include "identifier/derive_computer_id.h"
#include "tests/faults/allocation_faults.h"
#include "tests/faults/paused_registry.h"
#include "tests/faults/paused_machine.h"

namespace vlm::test {
namespace {

InMemoryRegistry* sourceRegistry = nullptr;
MachineApi* sourceMachine = nullptr;

class MachineDerivation final : public ComputerIdDerivation {
public:
    explicit MachineDerivation(MachineApi& machine) : machine_(machine) {}
    TextView DeriveComputerId() override {
        identifier_ = vlm::DeriveComputerId(machine_);
        return TextView{identifier_.data(), identifier_.size()};
    }

private:
    MachineApi& machine_;
    IdentifierText identifier_;
};

}  // namespace

void UseComputerIdSources(InMemoryRegistry* registry, MachineApi* machine) {
    sourceRegistry = registry;
    sourceMachine = machine;
}

ComputerIdResult ComputerIdOverFakes() {
    if (sourceRegistry == nullptr || sourceMachine == nullptr) std::abort();
    PausedRegistry registry(*sourceRegistry);
    PausedMachine machine(*sourceMachine);
    MachineDerivation derivation(machine);
    return ObtainComputerId(registry, derivation);
}

}  // namespace vlm::test
