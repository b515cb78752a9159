#include "plugin/module_entry_points.h"

#include "plugin/browser_table_pointer.h"
#include "plugin/instance_callbacks.h"

namespace vlm {

const char kMIMEDescription[] = "application/x-quorixgc::cid helper";

namespace {
// The plug-in table version the module reports: 0.22.
constexpr uint16_t kPluginFuncsVersion = (0 << 8) | 22;
}  // namespace

NPError GetPluginEntryPoints(NPPluginFuncs* pFuncs) {
    if (pFuncs == nullptr) {
        return NPERR_INVALID_FUNCTABLE_ERROR;
    }
    // `size` stays as the browser set it: the browser, not the module, knows its table.
    pFuncs->version = kPluginFuncsVersion;
    pFuncs->newp = NPP_New;
    pFuncs->destroy = NPP_Destroy;
    pFuncs->setwindow = NPP_SetWindow;
    pFuncs->newstream = NPP_NewStream;
    pFuncs->destroystream = NPP_DestroyStream;
    pFuncs->event = NPP_HandleEvent;
    pFuncs->getvalue = NPP_GetValue;
    return NPERR_NO_ERROR;
}

NPError InitializeModule(NPNetscapeFuncs* bFuncs, ComputerIdSource computerIdSource,
                         OriginPolicySource originPolicySource) {
    if (bFuncs == nullptr) {
        return NPERR_INVALID_FUNCTABLE_ERROR;
    }
    const unsigned browserMajorVersion = bFuncs->version >> 8;
    if (browserMajorVersion > NP_VERSION_MAJOR) {
        return NPERR_INCOMPATIBLE_VERSION_ERROR;
    }
    BrowserFuncs = bFuncs;
    ModuleComputerIdSource = computerIdSource;
    ModuleOriginPolicySource = originPolicySource;
    return NPERR_NO_ERROR;
}

NPError ShutdownModule() {
    return NPERR_NO_ERROR;
}

const char* GetMIMEDescription() {
    return kMIMEDescription;
}

}  // namespace vlm
