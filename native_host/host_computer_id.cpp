// The host's one call into the identifier store, over the real registry and machine.
#include "native_host/host_computer_id.h"

#include <new>

#include "platform/win32/win32_platform_bindings.h"

namespace vlm {

std::string ObtainHostComputerId() {
    const ComputerIdResult result = win32::ObtainComputerId();
    if (result.outOfMemory) throw std::bad_alloc();
    return std::string(result.text.data(), result.text.size());
}

}  // namespace vlm
