#pragma once
// The plug-in tests' computer-id source: it answers a text the test sets, counts its
// calls and can report running out of memory, so the plug-in is tested without a
// registry. Beside it the origin policy source, read through the real policy reading over
// an in-memory registry. PluginTest hands both to InitializeModule.

#include <functional>
#include <string>
#include <vector>

#include "policy/origin_policy.h"
#include "store/obtain_computer_id.h"
#include "platform/fakes/in_memory_registry.h"

namespace vlm {

struct ComputerIdSeam {
    std::string text = "6cd1807d";
    bool outOfMemory = false;
    int calls = 0;
};

// The seam's state; a test resets it by assigning a fresh ComputerIdSeam.
ComputerIdSeam& TheComputerIdSeam();

// The source: the seam's text (or its out-of-memory answer).
ComputerIdResult SeamComputerId();

struct OriginPolicySeam {
    InMemoryRegistry registry;  // no policy until a hive is given one
    bool outOfMemory = false;   // the read answers kOutOfMemory
    int reads = 0;
    // Run once, by the next read, after it has read the registry and before it returns:
    // where a test makes another call of the plug-in's arrive in the middle of a read.
    std::function<void()> afterNextRead;
};

// The policy seam's state, which a test resets by assigning a fresh one.
OriginPolicySeam& TheOriginPolicySeam();

// `AllowedOrigins` in the machine hive holding `entries`.
void PutMachinePolicy(const std::vector<std::string>& entries);

// The source: LoadOriginPolicy over the seam's registry (or its out-of-memory answer).
PolicyLoad SeamOriginPolicy(OriginPolicy& out);

}  // namespace vlm
