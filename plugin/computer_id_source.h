#pragma once

#include "store/obtain_computer_id.h"

namespace vlm {

// Where the module gets the computer identifier for getCID: the real store over the
// real machine in the DLL, whatever a test or fuzzer hands to InitializeModule natively.
using ComputerIdSource = ComputerIdResult (*)();

// The source NP_Initialize was given, kept beside BrowserFuncs; null until then.
extern ComputerIdSource ModuleComputerIdSource;

}  // namespace vlm
