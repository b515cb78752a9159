// cidinfo: shows what the identifier of this machine is made of, and the identifier
// this user has stored.
//
// Prints one "name: value" line for each attribute text, then the identifier derived
// from them. The attribute texts are printed as the digest sees them, so that the
// identifier can be checked with any MD5 tool. Then obtains the stored identifier as
// the plug-in does (deriving and saving it on first use) and prints it, whether this
// run saved it, and where it is stored. Last, the origin policy in force, if any, and
// each of its entries as parsed or ignored ("policy: ..." and "entry: ..." lines).

#include <cstdio>

#include "identifier/derive_computer_id.h"
#include "identifier/machine_probes.h"
#include "policy/describe_origin_policy.h"
#include "platform/win32/win32_machine_api.h"
#include "platform/win32/win32_policy_registry.h"
#include "platform/win32/win32_registry_api.h"
#include "store/obtain_computer_id.h"
#include "store/store_location.h"

namespace {

// Hands the store the identifier already derived, and remembers that it was asked.
class PrintedDerivation final : public vlm::ComputerIdDerivation {
public:
    explicit PrintedDerivation(const vlm::IdentifierText& identifier) : identifier_(identifier) {}
    vlm::TextView DeriveComputerId() override {
        asked = true;
        return vlm::TextView{identifier_.data(), identifier_.size()};
    }
    bool asked = false;

private:
    const vlm::IdentifierText& identifier_;
};

// The policy as a page would have it read now.
void PrintOriginPolicy() {
    vlm::OriginPolicy policy;
    vlm::win32::LoadOriginPolicy(policy);
    vlm::DescribeOriginPolicy(policy, [](const char* line) { std::printf("%s\n", line); });
}

}  // namespace

int main() {
    vlm::Win32MachineApi machine;
    const vlm::MacText mac = vlm::ReadAdapterMac(machine);
    const vlm::SerialText serial = vlm::ReadVolumeSerial(machine);
    const vlm::NameText name = vlm::ReadComputerName(machine);
    std::printf("mac: %s\nserial: %s\nname: %s\n", mac.c_str(), serial.c_str(), name.c_str());
    const vlm::IdentifierText derived = vlm::DeriveComputerId(machine);
    std::printf("derived: %s\n", derived.c_str());

    vlm::Win32RegistryApi registry;
    PrintedDerivation derivation(derived);
    const vlm::ComputerIdResult obtained = vlm::ObtainComputerId(registry, derivation);
    if (obtained.outOfMemory) {
        std::fprintf(stderr, "cidinfo: out of memory reading the stored identifier\n");
        return 1;
    }
    const vlm::StoredText& stored = obtained.text;  // zero-terminated
    const char* source = stored.empty()    ? "none"
                         : derivation.asked ? "derived and saved by this run"
                                            : "the store";
    const char* keyPath = vlm::StoreKeyPath(registry.GetVersion());
    std::printf("stored: %s\nsource: %s\nhive: %s\nkey: %s\nvalue: %s\n", stored.data(), source,
                vlm::kStoreHiveName, keyPath, vlm::kComputerIdValueName);
    PrintOriginPolicy();
    if (stored.empty()) {
        std::fprintf(stderr, "cidinfo: the registry did not keep the identifier in %s\\%s\\%s\n",
                     vlm::kStoreHiveName, keyPath, vlm::kComputerIdValueName);
        return 1;
    }
    return 0;
}
