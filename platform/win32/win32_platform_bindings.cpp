#include "platform/win32/win32_platform_bindings.h"

#include "identifier/derive_computer_id.h"
#include "platform/win32/win32_machine_api.h"
#include "platform/win32/win32_registry_api.h"

namespace vlm {
namespace {

// The derivation the store runs on first use: the real machine's identifier.
class Win32Derivation final : public ComputerIdDerivation {
public:
    TextView DeriveComputerId() override {
        identifier_ = vlm::DeriveComputerId();
        return TextView{identifier_.data(), identifier_.size()};
    }

private:
    IdentifierText identifier_;
};

}  // namespace

IdentifierText DeriveComputerId() {
    Win32MachineApi machine;
    return DeriveComputerId(machine);
}

ComputerIdResult ObtainComputerId() {
    Win32RegistryApi registry;
    Win32Derivation derivation;
    return ObtainComputerId(registry, derivation);
}

}  // namespace vlm
