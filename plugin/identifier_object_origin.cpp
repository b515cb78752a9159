#include <cstring>

#include "plugin/browser_table_pointer.h"
#include "plugin/identifier_object.h"
#include "plugin/origin_policy_source.h"
#include "policy/origin_policy.h"

namespace vlm {

namespace {

// What one call learns from its own reading of the policy.
enum class Finding : uint8_t {
    kAllowed,
    kRefused,
    kOriginUntold,  // refused, but the browser may tell the origin to a later call
    kOutOfMemory,
};

// The document's origin from the browser, checked against `policy`.
Finding AskBrowserForOrigin(NPP npp, const OriginPolicy& policy) {
    if (BrowserFuncs->getvalue == nullptr) {
        return Finding::kOriginUntold;
    }
    // The browser allocates the text with NPN_MemAlloc; it is ours to free.
    char* origin = nullptr;
    const NPError error = BrowserFuncs->getvalue(npp, NPNVdocumentOrigin, &origin);
    if (error != NPERR_NO_ERROR || origin == nullptr) {
        return Finding::kOriginUntold;
    }
    // Empty text and "null", what a browser answers for a document without an origin of
    // its own (a sandboxed frame, a data: URL), are no origin the policy can allow.
    const bool allowed = IsOriginAllowed(policy, origin, std::strlen(origin));
    BrowserFuncs->memfree(origin);
    return allowed ? Finding::kAllowed : Finding::kRefused;
}

// Reads the policy into a copy of this call's own, which no other call can see or
// free, and asks about the page under it; the copy is freed on return.
Finding ReadPolicyAndAsk(const CIdentifierObject& object) {
    OriginPolicy policy;
    const PolicyLoad load = ModuleOriginPolicySource != nullptr
                                ? ModuleOriginPolicySource(policy)
                                : PolicyLoad::kNoPolicy;
    if (load == PolicyLoad::kOutOfMemory) {
        return Finding::kOutOfMemory;
    }
    if (load == PolicyLoad::kNoPolicy) {
        return Finding::kAllowed;
    }
    const NPP npp = object.npp.load(std::memory_order_acquire);
    return npp == nullptr ? Finding::kRefused : AskBrowserForOrigin(npp, policy);
}

}  // namespace

OriginVerdict DecidePageOrigin(CIdentifierObject& object) {
    OriginVerdict verdict = object.verdict.load(std::memory_order_acquire);
    if (verdict != OriginVerdict::kUndecided) {
        return verdict;
    }
    switch (ReadPolicyAndAsk(object)) {
        case Finding::kOutOfMemory:
            return OriginVerdict::kUndecided;
        case Finding::kOriginUntold:
            return OriginVerdict::kRefused;
        case Finding::kAllowed:
            verdict = OriginVerdict::kAllowed;
            break;
        case Finding::kRefused:
            verdict = OriginVerdict::kRefused;
            break;
    }
    // Another call may have published while this one read: its verdict stands, and this
    // call answers with it, so that a page never has two.
    OriginVerdict published = OriginVerdict::kUndecided;
    if (!object.verdict.compare_exchange_strong(published, verdict, std::memory_order_acq_rel,
                                                std::memory_order_acquire)) {
        return published;
    }
    return verdict;
}

}  // namespace vlm
