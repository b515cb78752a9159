#pragma once
// What the module's exported functions do, one function for each of NP_GetEntryPoints,
// NP_Initialize, NP_Shutdown and NP_GetMIMEDescription; the exports only delegate here.

#include "npapi/npfunctions.h"
#include "plugin/computer_id_source.h"
#include "plugin/origin_policy_source.h"

namespace vlm {

// The MIME type the module serves, in NPAPI's "type:extensions:description" form.
extern const char kMIMEDescription[];

// Fills the eight members of the plug-in table the module implements and leaves the
// rest as the browser put them; a null table is refused.
NPError GetPluginEntryPoints(NPPluginFuncs* pFuncs);

// Keeps the browser's table in BrowserFuncs, `computerIdSource` as the source getCID
// asks and `originPolicySource` as the one each page's policy is read from, unless the
// table is null or of a newer major version.
NPError InitializeModule(NPNetscapeFuncs* bFuncs, ComputerIdSource computerIdSource,
                         OriginPolicySource originPolicySource);

// Does nothing: BrowserFuncs stays as it is.
NPError ShutdownModule();

const char* GetMIMEDescription();

}  // namespace vlm
