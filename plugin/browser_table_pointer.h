#pragma once

#include "npapi/npfunctions.h"

namespace vlm {

// The module's pointer to the browser's function table, as NP_Initialize received it:
// not copied, never cleared. Every call into the browser reads its entry from this table.
extern NPNetscapeFuncs* BrowserFuncs;

}  // namespace vlm
