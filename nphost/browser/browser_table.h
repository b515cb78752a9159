#pragma once
// The host's browser function table, handed to NP_Initialize: every member filled, the
// functions a windowless scriptable plug-in uses implemented, the rest answering as
// "not supported".

#include "npapi/npfunctions.h"

namespace nphost {

// The browser side nphost implements: NPAPI 0.29.
constexpr uint16_t kBrowserNpapiVersion = (NP_VERSION_MAJOR << 8) | NP_VERSION_MINOR;

// The one table of the process; it stays valid while any plug-in may hold it.
NPNetscapeFuncs* BrowserFuncs();

// Each fills its group of members.
void InstallMemoryFunctions(NPNetscapeFuncs& funcs);
void InstallIdentifierFunctions(NPNetscapeFuncs& funcs);
void InstallObjectFunctions(NPNetscapeFuncs& funcs);
void InstallScriptingFunctions(NPNetscapeFuncs& funcs);
void InstallValueFunctions(NPNetscapeFuncs& funcs);
void InstallUnsupportedFunctions(NPNetscapeFuncs& funcs);

}  // namespace nphost
