#pragma once
// The scriptable object a page's script holds: one method, getCID, answering the
// computer identifier as a string. The browser owns its reference count.

#include <atomic>
#include <cstdint>

#include "npapi/npruntime.h"
#include "plugin/plugin_instance.h"

namespace vlm {

// Whether the page this object serves may have the identifier, once known.
enum class OriginVerdict : uint8_t { kUndecided, kAllowed, kRefused };

struct CIdentifierObject : NPObject {
    // The instance it was allocated for, whose document's origin the policy asks about;
    // null once NPP_Destroy has run, as a script may hold the object longer. Atomic,
    // like the verdict, because a host may call getCID on other threads than the one
    // that destroys the instance.
    std::atomic<NPP> npp{nullptr};
    // Written once, from kUndecided, by the first call that reaches a verdict; every
    // later call reads it and nothing else.
    std::atomic<OriginVerdict> verdict{OriginVerdict::kUndecided};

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
// have the identifier. Until a verdict is published, each call reads the policy into
// its own copy; with one in force the browser is asked for the document's origin, and
// an instance already destroyed or an origin the policy does not allow is refused. The
// first verdict published is the page's, whichever thread reaches it, and every call
// answers with it. Not published: an origin the browser could not tell (refused this
// time, asked again next time) and out of memory reading the policy (kUndecided, the
// plain false). Safe to call from any thread at once.
OriginVerdict DecidePageOrigin(CIdentifierObject& object);

}  // namespace vlm
