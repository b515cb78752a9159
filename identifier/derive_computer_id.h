#pragma once

#include "identifier/fixed_text.h"
#include "identifier/machine_api.h"

namespace vlm {

// The identifier text of the machine behind `machine`: the first 8 lower-case hex
// characters of MD5(MAC text + serial text + name text). Probes afresh on every call;
// allocates nothing, so it cannot fail.
IdentifierText DeriveComputerId(MachineApi& machine);

}  // namespace vlm
