// The digest and the derivation need no memory: with every allocation failing from the
// first on they still give the right text, and the loop that fails each allocation in
// turn finds none to fail.
#include <gtest/gtest.h>

#include <string>

#include "identifier/derive_computer_id.h"
#include "identifier/md5_checksum.h"
#include "platform/fakes/fake_machine.h"
#include "tests/faults/allocation_faults.h"
#include "tests/faults/paused_machine.h"
#include "tests/support/test_support.h"

namespace vlm {
namespace {

using test::Exhaustion;
using test::ForEachFailingAllocation;
using test::TextOf;

struct NoFixture {};

TEST(IdentifierAllocationFaults, DigestAllocatesNothing) {
    const std::string message(150, 'a');
    const size_t allocations = ForEachFailingAllocation<NoFixture>(
        [&](NoFixture&) {
            return ComputeMD5Hex(message.data(), static_cast<uint32_t>(message.size()));
        },
        [](NoFixture&, const DigestText& digest, bool failed, Exhaustion) {
            EXPECT_FALSE(failed);
            EXPECT_EQ(TextOf(digest), "bc620e8c15265f195c8818e2f3e3c58b");
        });
    EXPECT_EQ(allocations, 0u);
}

TEST(IdentifierAllocationFaults, DerivationAllocatesNothing) {
    const size_t allocations = ForEachFailingAllocation<FakeMachine>(
        [](FakeMachine& machine) {
            test::PausedMachine paused(machine);
            return DeriveComputerId(paused);
        },
        [](FakeMachine&, const IdentifierText& identifier, bool failed, Exhaustion) {
            EXPECT_FALSE(failed);
            EXPECT_EQ(TextOf(identifier), "6cd1807d");
        });
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace vlm
