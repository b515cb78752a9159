#pragma once
// The zero-argument operations over the real Windows platform: the one place where the
// store and the derivation are bound to Windows' registry and machine. The module binds
// them at its edge (NP_Initialize); tools call them directly. They live in vlm::win32 so
// that the name of each says which it is: the logic over seams, or its Windows binding.

#include "identifier/fixed_text.h"
#include "store/obtain_computer_id.h"

namespace vlm::win32 {

// vlm::DeriveComputerId over GetAdaptersInfo, GetVolumeInformationA and GetComputerNameA.
IdentifierText DeriveComputerId();

// vlm::ObtainComputerId over the registry of the current user and DeriveComputerId().
ComputerIdResult ObtainComputerId();

}  // namespace vlm::win32
