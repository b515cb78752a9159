#pragma once
// The fault tests' computer-id source: the real store and derivation over an in-memory
// registry and a fake machine, with injected allocation failures kept out of both
// fakes' bookkeeping.

#include "identifier/machine_api.h"
#include "platform/fakes/in_memory_registry.h"
#include "store/obtain_computer_id.h"

namespace vlm::test {

// The registry and machine that ComputerIdOverFakes uses until changed; null: none.
void UseComputerIdSources(InMemoryRegistry* registry, MachineApi* machine);

// ObtainComputerId over those sources: the source the fault tests initialise the module with.
ComputerIdResult ComputerIdOverFakes();

}  // namespace vlm::test
