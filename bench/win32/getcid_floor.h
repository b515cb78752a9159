#pragma once
// The Win32 calls getCID cannot do without, made directly with nothing around them:
// the floors that the plug-in's paths are measured against.

#include <string>

namespace vlm::bench {

// The stored path: GetVersion, RegCreateKeyExA, the size and the data query, RegCloseKey
// and one 9-byte allocation for the answer. Returns the stored text.
std::string StoredPathFloor();

// The first-call path: the calls above, the three probes, one digest and
// RegSetValueExA. Returns the text read back.
std::string FirstCallFloor();

// The first-call path as the store makes it: every store operation
// asks GetVersion and opens and closes the key itself (load, derive, save, load).
std::string FirstCallStoreSequence();

// Each probe's platform call alone; each returns the call's result.
unsigned long ProbeAdapters();
unsigned long ProbeVolumeSerial();
unsigned long ProbeComputerName();

// Deletes the stored value, so that the next getCID derives it afresh.
void DeleteStoredValue();

}  // namespace vlm::bench
