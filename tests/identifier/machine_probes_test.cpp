#include "identifier/machine_probes.h"

#include <gtest/gtest.h>

#include "identifier/adapter_record.h"
#include "platform/fakes/fake_machine.h"
#include "tests/support/test_support.h"

namespace vlm {
namespace {

using test::TextOf;

TEST(AdapterMac, FormatsBytesZeroToFiveAsLowerCaseDigitPairs) {
    struct Case {
        std::array<uint8_t, 8> address;
        uint32_t addressLength;
        uint32_t type;
        const char* text;
    };
    const Case cases[] = {
        {{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, 6, kMibIfTypeEthernet, "001122334455"},
        {{0x00, 0x0a, 0xab, 0xcd, 0xef, 0xff}, 6, kMibIfTypeEthernet, "000aabcdefff"},
        // Bytes past the sixth and the reported length never change the text.
        {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}, 8, kMibIfTypeEthernet, "010203040506"},
        {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, 0, kMibIfTypeEthernet, "010203040506"},
        // Another kind of first adapter (here IEEE 802.11) is formatted the same way.
        {{0xde, 0xad, 0xbe, 0xef, 0x00, 0x01}, 6, 71, "deadbeef0001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FakeMachine machine;
        machine.address = c.address;
        machine.addressLength = c.addressLength;
        machine.adapterType = c.type;
        EXPECT_EQ(TextOf(ReadAdapterMac(machine)), c.text);
    }
}

TEST(AdapterMac, AskesOnceWithTheFixedBuffer) {
    FakeMachine machine;
    ReadAdapterMac(machine);
    EXPECT_EQ(machine.calls, std::vector<std::string>{"adapters"});
    EXPECT_EQ(machine.adapterBufferSizeGiven, 20736u);
}

TEST(AdapterMac, AnyFailureGivesEmptyTextAndNoRetry) {
    for (uint32_t failure : {kErrorBufferOverflow, kErrorNoData, 87u /* invalid parameter */}) {
        SCOPED_TRACE(failure);
        FakeMachine machine;
        machine.adaptersResult = failure;
        EXPECT_EQ(TextOf(ReadAdapterMac(machine)), "");
        EXPECT_EQ(machine.calls.size(), 1u);
    }
}

TEST(VolumeSerial, EightUpperCaseDigitsWithLeadingZeros) {
    const std::pair<uint32_t, const char*> cases[] = {
        {0x0, "00000000"}, {0xABCD, "0000ABCD"}, {0x1A2B3C4D, "1A2B3C4D"}, {0xFFFFFFFF, "FFFFFFFF"}};
    for (const auto& [serial, text] : cases) {
        FakeMachine machine;
        machine.volumeSerial = serial;
        EXPECT_EQ(TextOf(ReadVolumeSerial(machine)), text);
        EXPECT_EQ(machine.volumeRootGiven, "C:\\");
    }
}

TEST(VolumeSerial, FailedQueryGivesZeroSerialWhateverThePlatformLeft) {
    FakeMachine machine;
    machine.volumeSucceeds = false;
    EXPECT_EQ(TextOf(ReadVolumeSerial(machine)), "00000000");
}

TEST(ComputerName, TakenUnchangedUpToTheZeroByte) {
    for (const char* name : {"HOST", "MixedCase-pc", "ABCDEFGHIJKLMNO" /* 15, the maximum */, ""}) {
        SCOPED_TRACE(name);
        FakeMachine machine;
        machine.computerName = name;
        EXPECT_EQ(TextOf(ReadComputerName(machine)), name);
        EXPECT_EQ(machine.nameSizeGiven, 16u);
    }
}

TEST(ComputerName, FailureGivesEmptyText) {
    FakeMachine machine;
    machine.nameSucceeds = false;
    EXPECT_EQ(TextOf(ReadComputerName(machine)), "");
}

TEST(ComputerName, NeverReadsPastTheBufferWithoutAZeroByte) {
    FakeMachine machine;
    machine.computerName = std::string(16, 'N');  // fills the buffer, no terminator
    EXPECT_EQ(TextOf(ReadComputerName(machine)), std::string(16, 'N'));
}

}  // namespace
}  // namespace vlm
