#pragma once
// The leading fields of Windows' IP_ADAPTER_INFO, laid out as the platform lays them
// for this build's pointer size. Only the first record's `Type` and `Address` are
// read; the fields after `Type` are not mirrored.

#include <cstddef>
#include <cstdint>

namespace vlm {

constexpr uint32_t kMibIfTypeEthernet = 6;  // MIB_IF_TYPE_ETHERNET

struct AdapterRecordPrefix {
    void* Next;
    uint32_t ComboIndex;
    char AdapterName[260];    // MAX_ADAPTER_NAME_LENGTH + 4
    char Description[132];    // MAX_ADAPTER_DESCRIPTION_LENGTH + 4
    uint32_t AddressLength;
    uint8_t Address[8];       // MAX_ADAPTER_ADDRESS_LENGTH
    uint32_t Index;
    uint32_t Type;
};

// One fixed buffer for the whole list: room for 32 records of the 32-bit layout
// (648 bytes each). A larger list is reported as ERROR_BUFFER_OVERFLOW and yields no
// address; the list is never fetched twice.
constexpr uint32_t kAdapterBufferSize = 32 * 648;

static_assert(kAdapterBufferSize == 20736, "GetAdaptersInfo is always given exactly 20,736 bytes");
static_assert(sizeof(void*) != 4 || offsetof(AdapterRecordPrefix, Address) == 404,
              "32-bit IP_ADAPTER_INFO places Address at 404");
static_assert(sizeof(void*) != 4 || offsetof(AdapterRecordPrefix, Type) == 416,
              "32-bit IP_ADAPTER_INFO places Type at 416");
static_assert(sizeof(void*) != 8 || offsetof(AdapterRecordPrefix, Type) == 420,
              "64-bit IP_ADAPTER_INFO places Type at 420");

}  // namespace vlm
