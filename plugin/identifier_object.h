#pragma once
// The scriptable object a page's script holds: one method, getCID, answering the
// computer identifier as a string. The browser owns its reference count.

#include <cstdint>

#include "npapi/npruntime.h"
#include "policy/origin_policy.h"
#include "plugin/plugin_instance.h"

namespace vlm {

// Whether the page this object serves may have the identifier, once known.
enum class OriginVerdict : uint8_t { kUndecided, kAllowed, kRefused };

struct CIdentifierObject : NPObject {
    // The instance it was allocated for, whose document's origin the policy asks about;
    // null once NPP_Destroy has run, as a script may hold the object longer.
    NPP npp = nullptr;
    OriginVerdict verdict = OriginVerdict::kUndecided;
    // The page's policy, read on the first getCID (in force once read) and kept until a
    // verdict is reached.
    OriginPolicy policy;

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

// What the first getCID of a page learns and later ones reuse: whether its origin may
// have the identifier. The policy is read once; with one in force the browser is asked
// for the document's origin, and an instance already destroyed, an origin the browser
// cannot tell, or one the policy does not allow is refused. kUndecided: out of memory
// reading the policy, nothing kept, the next call tries again.
OriginVerdict DecidePageOrigin(CIdentifierObject& object);

}  // namespace vlm
