// The host's one call into the identifier store, over the real registry and machine.
#include "native_host/computer_id_source.h"

#include "identifier/derive_computer_id.h"
#include "platform/win32/win32_machine_api.h"
#include "platform/win32/win32_registry_api.h"
#include "store/obtain_computer_id.h"

namespace vlm {

std::string ObtainHostComputerId() {
    Win32RegistryApi registry;
    Win32MachineApi machine;
    return ObtainComputerId(registry, [&machine] { return DeriveComputerId(machine); });
}

}  // namespace vlm
