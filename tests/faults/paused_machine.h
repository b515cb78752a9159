#pragma once
// A machine that forwards to another with injected allocation failures paused, so that
// only the code under test meets them, never the fake's own bookkeeping.

#include "identifier/machine_api.h"
#include "tests/faults/allocation_faults.h"

namespace vlm::test {

class PausedMachine final : public MachineApi {
public:
    explicit PausedMachine(MachineApi& machine) : machine_(machine) {}

    uint32_t GetAdaptersInfo(void* adapterInfo, uint32_t* sizePointer) override {
        const ScopedAllocationPause pause;
        return machine_.GetAdaptersInfo(adapterInfo, sizePointer);
    }
    int GetVolumeInformationA(const char* rootPathName, char* volumeNameBuffer,
                              uint32_t volumeNameSize, uint32_t* volumeSerialNumber,
                              uint32_t* maximumComponentLength, uint32_t* fileSystemFlags,
                              char* fileSystemNameBuffer, uint32_t fileSystemNameSize) override {
        const ScopedAllocationPause pause;
        return machine_.GetVolumeInformationA(rootPathName, volumeNameBuffer, volumeNameSize,
                                              volumeSerialNumber, maximumComponentLength,
                                              fileSystemFlags, fileSystemNameBuffer,
                                              fileSystemNameSize);
    }
    int GetComputerNameA(char* buffer, uint32_t* size) override {
        const ScopedAllocationPause pause;
        return machine_.GetComputerNameA(buffer, size);
    }

private:
    MachineApi& machine_;
};

}  // namespace vlm::test
