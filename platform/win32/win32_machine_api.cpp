#include "platform/win32/win32_machine_api.h"

// winsock2.h must come before windows.h for iphlpapi.h.
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <cstddef>

#include "identifier/adapter_record.h"

namespace vlm {

static_assert(offsetof(IP_ADAPTER_INFO, Address) == offsetof(AdapterRecordPrefix, Address),
              "AdapterRecordPrefix must mirror IP_ADAPTER_INFO");
static_assert(offsetof(IP_ADAPTER_INFO, Type) == offsetof(AdapterRecordPrefix, Type),
              "AdapterRecordPrefix must mirror IP_ADAPTER_INFO");
static_assert(sizeof(DWORD) == sizeof(uint32_t) && sizeof(ULONG) == sizeof(uint32_t),
              "Win32 32-bit types");

uint32_t Win32MachineApi::GetAdaptersInfo(void* adapterInfo, uint32_t* sizePointer) {
    ULONG size = *sizePointer;
    const DWORD result = ::GetAdaptersInfo(static_cast<IP_ADAPTER_INFO*>(adapterInfo), &size);
    *sizePointer = size;
    return result;
}

int Win32MachineApi::GetVolumeInformationA(const char* rootPathName, char* volumeNameBuffer,
                                           uint32_t volumeNameSize,
                                           uint32_t* volumeSerialNumber,
                                           uint32_t* maximumComponentLength,
                                           uint32_t* fileSystemFlags,
                                           char* fileSystemNameBuffer,
                                           uint32_t fileSystemNameSize) {
    return ::GetVolumeInformationA(rootPathName, volumeNameBuffer, volumeNameSize,
                                   reinterpret_cast<DWORD*>(volumeSerialNumber),
                                   reinterpret_cast<DWORD*>(maximumComponentLength),
                                   reinterpret_cast<DWORD*>(fileSystemFlags),
                                   fileSystemNameBuffer, fileSystemNameSize);
}

int Win32MachineApi::GetComputerNameA(char* buffer, uint32_t* size) {
    DWORD length = *size;
    const BOOL succeeded = ::GetComputerNameA(buffer, &length);
    *size = length;
    return succeeded;
}

}  // namespace vlm
