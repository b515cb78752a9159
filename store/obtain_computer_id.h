#pragma once
// Get-or-create of the computer identifier: the one header through which the plug-in
// and other callers reach the store.

#include "store/registry_api.h"
#include "store/stored_text.h"

namespace vlm {

// Makes the identifier text when the store holds none.
class ComputerIdDerivation {
public:
    // The identifier text, derived afresh; valid until the next call or the end of
    // this object. Deriving cannot fail.
    virtual TextView DeriveComputerId() = 0;

protected:
    ~ComputerIdDerivation() = default;
};

// What ObtainComputerId answers.
struct ComputerIdResult {
    // The identifier as read back from the store: empty when none could be stored or read.
    StoredText text;
    // Memory for the text ran out: `text` is empty and nothing was written.
    bool outOfMemory = false;
};

// The stored identifier of this user. On first use derives it, saves it and returns
// what reads back, so that a save that did not take gives empty text. A value that
// could not be read (a call failed) is never written over.
ComputerIdResult ObtainComputerId(RegistryApi& registry, ComputerIdDerivation& derivation);

}  // namespace vlm
