#include "identifier/derive_computer_id.h"

#include "identifier/machine_probes.h"
#include "identifier/md5_checksum.h"

namespace vlm {

IdentifierText DeriveComputerId(MachineApi& machine) {
    AttributeText attributes;
    attributes.Append(ReadAdapterMac(machine));
    attributes.Append(ReadVolumeSerial(machine));
    attributes.Append(ReadComputerName(machine));
    const DigestText digest = ComputeMD5Hex(attributes.data(), attributes.size());
    return IdentifierText(digest.data(), IdentifierText::kCapacity);
}

}  // namespace vlm
