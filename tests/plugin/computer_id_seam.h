#pragma once
// The plug-in tests' computer-id source: it answers a text the test sets, counts its
// calls and can report running out of memory, so the plug-in is tested without a
// registry. PluginTest hands SeamComputerId to InitializeModule.

#include <string>

#include "store/obtain_computer_id.h"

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

}  // namespace vlm
