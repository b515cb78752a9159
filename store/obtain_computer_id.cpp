#include "store/obtain_computer_id.h"

#include <utility>

#include "store/load_stored_value.h"
#include "store/save_stored_value.h"
#include "store/store_location.h"

namespace vlm {
namespace {

ComputerIdResult Answer(StoredValueRead&& read) {
    ComputerIdResult result;
    result.text = std::move(read.text);
    result.outOfMemory = read.outOfMemory;
    return result;
}

}  // namespace

ComputerIdResult ObtainComputerId(RegistryApi& registry, ComputerIdDerivation& derivation) {
    StoredValueRead stored = LoadStoredValue(registry, kComputerIdValueName);
    if (!stored.text.empty() || stored.outOfMemory) return Answer(std::move(stored));
    const TextView derived = derivation.DeriveComputerId();
    // After a read that failed the identifier may still be stored: only a value that
    // may be replaced is written, so that a passing failure never replaces it.
    if (stored.mayBeReplaced) {
        SaveStoredValue(registry, kComputerIdValueName, derived.data, derived.size);
    }
    // Only what reads back counts: a save that did not take gives empty text.
    return Answer(LoadStoredValue(registry, kComputerIdValueName));
}

}  // namespace vlm
