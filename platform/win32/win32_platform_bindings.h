#pragma once
// The zero-argument operations over the real Windows platform: the one place where the
// store and the derivation are bound to Windows' registry and machine. The module binds
// them at its edge (NP_Initialize); tools call them directly.

#include "identifier/fixed_text.h"
#include "store/obtain_computer_id.h"

namespace vlm {

// DeriveComputerId over GetAdaptersInfo, GetVolumeInformationA and GetComputerNameA.
IdentifierText DeriveComputerId();

// ObtainComputerId over the registry of the current user and DeriveComputerId().
ComputerIdResult ObtainComputerId();

}  // namespace vlm
