#include "identifier/derive_computer_id.h"

#include <gtest/gtest.h>

#include "platform/fakes/fake_machine.h"
#include "tests/support/test_support.h"

namespace vlm {
namespace {

using test::TextOf;

// Stored identifiers depend on these values never changing.
TEST(DeriveComputerId, WorkedExampleIsPinned) {
    FakeMachine machine;  // 00 11 22 33 44 55, serial 1A2B3C4D, name HOST
    EXPECT_EQ(TextOf(DeriveComputerId(machine)), "6cd1807d");
}

TEST(DeriveComputerId, FailingAdapterQueryStartsTheAttributesWithTheSerial) {
    FakeMachine machine;
    machine.adaptersResult = kErrorBufferOverflow;
    EXPECT_EQ(TextOf(DeriveComputerId(machine)), "ce275a34");  // MD5("1A2B3C4DHOST")
}

TEST(DeriveComputerId, AsksEachSourceOnceInOrder) {
    FakeMachine machine;
    DeriveComputerId(machine);
    EXPECT_EQ(machine.calls, (std::vector<std::string>{"adapters", "volume", "name"}));
}

TEST(DeriveComputerId, AlwaysEightLowerCaseHexDigitsAndStable) {
    FakeMachine machine;
    machine.computerName = "UPPER-CASE-NAME";
    machine.volumeSerial = 0xABCDEF01;
    const std::string first = TextOf(DeriveComputerId(machine));
    EXPECT_EQ(first.size(), 8u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(TextOf(DeriveComputerId(machine)), first);
}

TEST(DeriveComputerId, EachAttributeChangesTheIdentifier) {
    FakeMachine base;
    const std::string reference = TextOf(DeriveComputerId(base));
    FakeMachine otherMac, otherSerial, otherName;
    otherMac.address[5] = 0x56;
    otherSerial.volumeSerial = 0x1A2B3C4E;
    otherName.computerName = "host";  // letter case counts
    EXPECT_NE(TextOf(DeriveComputerId(otherMac)), reference);
    EXPECT_NE(TextOf(DeriveComputerId(otherSerial)), reference);
    EXPECT_NE(TextOf(DeriveComputerId(otherName)), reference);
}

}  // namespace
}  // namespace vlm
