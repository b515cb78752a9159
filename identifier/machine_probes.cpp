#include "identifier/machine_probes.h"

#include <cstddef>
#include <cstring>

#include "identifier/adapter_record.h"
#include "identifier/lower_hex.h"

namespace vlm {
namespace {

const char kUpperHexDigits[] = "0123456789ABCDEF";

}  // namespace

MacText MacTextFromAdapterList(uint32_t result, const void* adapterBuffer) {
    if (result != kErrorSuccess) return MacText();
    // The first record's address is formatted whatever its Type and AddressLength, so
    // that the identifier does not depend on the kind of adapter Windows lists first.
    uint8_t address[6];
    std::memcpy(address,
                static_cast<const uint8_t*>(adapterBuffer) + offsetof(AdapterRecordPrefix, Address),
                sizeof address);
    // "%.2x" for each byte: two lower-case digits, a leading zero below 16.
    char text[12];
    WriteLowerHex(address, sizeof address, text);
    return MacText(text, sizeof text);
}

SerialText SerialTextOf(uint32_t serialNumber) {
    // "%08lX": eight upper-case digits, the most significant first.
    char text[8];
    for (int k = 0; k < 8; ++k) text[k] = kUpperHexDigits[(serialNumber >> (28 - 4 * k)) & 15];
    return SerialText(text, sizeof text);
}

NameText NameTextFromBuffer(int succeeded, const char* nameBuffer, uint32_t bufferSize) {
    if (!succeeded) return NameText();
    // Bounded by the buffer even if the platform wrote no zero byte.
    const void* end = std::memchr(nameBuffer, 0, bufferSize);
    const uint32_t length =
        end ? static_cast<uint32_t>(static_cast<const char*>(end) - nameBuffer) : bufferSize;
    return NameText(nameBuffer, length);
}

MacText ReadAdapterMac(MachineApi& machine) {
    alignas(8) uint8_t adapterBuffer[kAdapterBufferSize];
    uint32_t size = kAdapterBufferSize;
    const uint32_t result = machine.GetAdaptersInfo(adapterBuffer, &size);
    return MacTextFromAdapterList(result, adapterBuffer);
}

SerialText ReadVolumeSerial(MachineApi& machine) {
    uint32_t serialNumber = 0;
    uint32_t maximumComponentLength = 0;
    uint32_t fileSystemFlags = 0;
    const int succeeded =
        machine.GetVolumeInformationA("C:\\", nullptr, 0, &serialNumber,
                                      &maximumComponentLength, &fileSystemFlags, nullptr, 0);
    return SerialTextOf(succeeded ? serialNumber : 0);
}

NameText ReadComputerName(MachineApi& machine) {
    char nameBuffer[16];  // MAX_COMPUTERNAME_LENGTH + 1
    uint32_t size = sizeof nameBuffer;
    const int succeeded = machine.GetComputerNameA(nameBuffer, &size);
    return NameTextFromBuffer(succeeded, nameBuffer, sizeof nameBuffer);
}

}  // namespace vlm
