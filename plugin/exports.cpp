// The module's exported functions. Each only delegates; the .def file gives their
// undecorated names and ordinals, because the browser looks them up by plain name
// while the compiler decorates stdcall symbols. NP_Initialize is where the module is
// bound to the real platform: getCID asks the real store over the real machine, and
// each page's origin policy is read from this machine's registry.

#include "npapi/npfunctions.h"
#include "platform/win32/win32_platform_bindings.h"
#include "platform/win32/win32_policy_registry.h"
#include "plugin/module_entry_points.h"

extern "C" {

NPError OSCALL NP_GetEntryPoints(NPPluginFuncs* pFuncs) {
    return vlm::GetPluginEntryPoints(pFuncs);
}

NPError OSCALL NP_Initialize(NPNetscapeFuncs* bFuncs) {
    return vlm::InitializeModule(bFuncs, vlm::win32::ObtainComputerId, vlm::win32::LoadOriginPolicy);
}

NPError OSCALL NP_Shutdown(void) {
    return vlm::ShutdownModule();
}

const char* NP_GetMIMEDescription(void) {
    return vlm::GetMIMEDescription();
}

}  // extern "C"
