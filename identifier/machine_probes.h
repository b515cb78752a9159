#pragma once
// The three probes of the machine, each one platform call and a pure formatting step.

#include <cstdint>

#include "identifier/fixed_text.h"
#include "identifier/machine_api.h"

namespace vlm {

// 12 lower-case hex digits of bytes 0..5 of the first adapter's address, or empty
// text when the adapter query fails.
MacText ReadAdapterMac(MachineApi& machine);

// The serial number of C:\ as 8 upper-case hex digits; "00000000" if it cannot be read.
SerialText ReadVolumeSerial(MachineApi& machine);

// The NetBIOS computer name as the platform gives it, up to its zero byte; empty on failure.
NameText ReadComputerName(MachineApi& machine);

// Pure halves of the probes, over what the platform call produced.
MacText MacTextFromAdapterList(uint32_t result, const void* adapterBuffer);
SerialText SerialTextOf(uint32_t serialNumber);
NameText NameTextFromBuffer(int succeeded, const char* nameBuffer, uint32_t bufferSize);

}  // namespace vlm
