// NPN_CreateObject, NPN_RetainObject, NPN_ReleaseObject, NPN_ReleaseVariantValue and
// NPN_SetException.

#include <string>

#include "nphost/browser/browser_function.h"
#include "nphost/browser/browser_table.h"
#include "nphost/browser/objects.h"
#include "nphost/browser/variants.h"

namespace nphost {
namespace {

std::string ReferencesText(const NPObject* object) {
    if (!object || !Browser().objects.Find(object)) return PointerText(object);
    return PointerText(object) + " (references " + std::to_string(object->referenceCount) + ")";
}

NPObject* NP_LOADDS CreateObjectFunction(NPP npp, NPClass* aClass) {
    return BrowserFunction(
        "NPN_CreateObject", static_cast<NPObject*>(nullptr),
        [&] { return "npp=" + PointerText(npp) + ", class=" + PointerText(aClass); },
        [&]() -> NPObject* {
            if (!FindInstance(npp)) {
                Browser().outcomes.Breach("NPN_CreateObject(" + PointerText(npp) + ")" +
                                          DuringPluginCall() + ": not a live instance");
                return nullptr;
            }
            return aClass ? CreateObject(npp, aClass, false) : nullptr;
        },
        ReferencesText);
}

NPObject* NP_LOADDS RetainObjectFunction(NPObject* object) {
    return BrowserFunction(
        "NPN_RetainObject", object, [&] { return PointerText(object); },
        [&] { return RetainObject(object, "NPN_RetainObject"); }, ReferencesText);
}

void NP_LOADDS ReleaseObjectFunction(NPObject* object) {
    BrowserProcedure(
        "NPN_ReleaseObject", [&] { return ReferencesText(object); },
        [&] { ReleaseObject(object, "NPN_ReleaseObject"); },
        [&] {
            return Browser().objects.Find(object) ? ReferencesText(object)
                                                  : std::string("released");
        });
}

void NP_LOADDS ReleaseVariantValueFunction(NPVariant* variant) {
    BrowserProcedure(
        "NPN_ReleaseVariantValue",
        [&] { return variant ? DescribeVariant(*variant) : std::string("null"); },
        [&] { ReleaseVariantValue(variant, "NPN_ReleaseVariantValue"); });
}

// The exception is thrown in the page's script when the current call returns.
void NP_LOADDS SetExceptionFunction(NPObject* object, const NPUTF8* message) {
    BrowserProcedure(
        "NPN_SetException", [&] { return PointerText(object) + ", " + QuotedText(message); },
        [&] { Browser().pendingException = message ? message : ""; });
}

}  // namespace

void InstallObjectFunctions(NPNetscapeFuncs& funcs) {
    funcs.createobject = CreateObjectFunction;
    funcs.retainobject = RetainObjectFunction;
    funcs.releaseobject = ReleaseObjectFunction;
    funcs.releasevariantvalue = ReleaseVariantValueFunction;
    funcs.setexception = SetExceptionFunction;
}

}  // namespace nphost
