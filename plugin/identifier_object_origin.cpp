#include <cstring>

#include "plugin/browser_table_pointer.h"
#include "plugin/identifier_object.h"
#include "plugin/origin_policy_source.h"

namespace vlm {

namespace {

// The document's origin from the browser, checked against the policy; kUndecided when
// the browser gave no text, which a later call may still get.
OriginVerdict AskBrowserForOrigin(const CIdentifierObject& object) {
    if (BrowserFuncs->getvalue == nullptr) {
        return OriginVerdict::kUndecided;
    }
    // The browser allocates the text with NPN_MemAlloc; it is ours to free.
    char* origin = nullptr;
    const NPError error = BrowserFuncs->getvalue(object.npp, NPNVdocumentOrigin, &origin);
    if (error != NPERR_NO_ERROR || origin == nullptr) {
        return OriginVerdict::kUndecided;
    }
    // Empty text and "null", what a browser answers for a document without an origin of
    // its own (a sandboxed frame, a data: URL), are no origin the policy can allow.
    const bool allowed = IsOriginAllowed(object.policy, origin, std::strlen(origin));
    BrowserFuncs->memfree(origin);
    return allowed ? OriginVerdict::kAllowed : OriginVerdict::kRefused;
}

}  // namespace

OriginVerdict DecidePageOrigin(CIdentifierObject& object) {
    if (object.verdict != OriginVerdict::kUndecided) {
        return object.verdict;
    }
    if (!object.policy.InForce()) {
        const PolicyLoad load = ModuleOriginPolicySource != nullptr
                                    ? ModuleOriginPolicySource(object.policy)
                                    : PolicyLoad::kNoPolicy;
        if (load == PolicyLoad::kOutOfMemory) {
            object.policy.Reset();
            return OriginVerdict::kUndecided;
        }
        if (load == PolicyLoad::kNoPolicy) {
            object.policy.Reset();
            object.verdict = OriginVerdict::kAllowed;
            return object.verdict;
        }
    }
    if (object.npp == nullptr) {
        object.verdict = OriginVerdict::kRefused;
    } else {
        const OriginVerdict asked = AskBrowserForOrigin(object);
        if (asked == OriginVerdict::kUndecided) {
            // Refused this time; the policy is kept, so only the browser is asked again.
            return OriginVerdict::kRefused;
        }
        object.verdict = asked;
    }
    object.policy.Reset();
    return object.verdict;
}

}  // namespace vlm
