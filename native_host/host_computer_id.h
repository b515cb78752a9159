#pragma once

#include <string>

namespace vlm {

// The identifier exactly as the plug-in's getCID() gives it: this user's stored
// identifier, derived from this machine and saved on first use; empty text when the
// store did not keep it. Throws std::bad_alloc when out of memory.
std::string ObtainHostComputerId();

}  // namespace vlm
