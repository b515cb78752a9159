#pragma once
// The scriptable object a page's script holds: one method, getCID, answering the
// computer identifier as a string. The browser owns its reference count.

#include "npapi/npruntime.h"
#include "plugin/plugin_instance.h"

namespace vlm {

struct CIdentifierObject : NPObject {
    NPP npp = nullptr;  // the instance it was allocated for; recorded, never read

    // The NPClass members; each returns to the browser through its plain result.
    static NPObject* NP_LOADDS Allocate(NPP npp, NPClass* aClass);
    static void NP_LOADDS Deallocate(NPObject* npobj);
    static bool NP_LOADDS HasMethod(NPObject* npobj, NPIdentifier name);
    static bool NP_LOADDS Invoke(NPObject* npobj, NPIdentifier name, const NPVariant* args,
                                 uint32_t argCount, NPVariant* result);
    static bool NP_LOADDS InvokeDefault(NPObject* npobj, const NPVariant* args,
                                        uint32_t argCount, NPVariant* result);
    static bool NP_LOADDS HasProperty(NPObject* npobj, NPIdentifier name);
    static bool NP_LOADDS GetProperty(NPObject* npobj, NPIdentifier name, NPVariant* result);
};

// The class of every CIdentifierObject, alive as long as the module.
extern NPClass IdentifierObjectClass;

// The instance's identifier object, created through the browser on first request, with
// one reference taken for the caller; null (and no reference) when creation fails, in
// which case the next request tries again.
NPObject* ObtainScriptableObject(CPluginInstance& record);

}  // namespace vlm
