#include "platform/win32/win32_platform_bindings.h"

#include "identifier/derive_computer_id.h"
#include "platform/win32/win32_machine_api.h"
#include "platform/win32/win32_registry_api.h"

namespace vlm::win32 {
namespace {

// The derivation the store runs on first use: the real machine's identifier.
class Win32Derivation final : public ComputerIdDerivation {
public:
    TextView DeriveComputerId() override {
        identifier_ = win32::DeriveComputerId();
        return TextView{identifier_.data(), identifier_.size()};
    }

private:
    IdentifierText identifier_;
};

}  // namespace

IdentifierText DeriveComputerId() {
    Win32MachineApi machine;
    return vlm::DeriveComputerId(machine);
}

ComputerIdResult ObtainComputerId() {
    Win32RegistryApi registry;
    Win32Derivation derivation;
    return vlm::ObtainComputerId(registry, derivation);
}

}  // namespace vlm::win32
