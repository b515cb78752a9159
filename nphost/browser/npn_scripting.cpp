// NPN_Invoke, NPN_GetProperty and the other scripting calls a plug-in makes on an
// object: each goes to the object's own class, as a browser dispatches them.

#include <string>

#include "nphost/browser/browser_function.h"
#include "nphost/browser/class_calls.h"
#include "nphost/browser/browser_table.h"
#include "nphost/browser/variants.h"

namespace nphost {
namespace {

// False for a null instance or object, as browsers answer; a breach for an object that
// is not alive, whose class cannot be trusted.
bool IsCallable(const char* function, NPP npp, NPObject* object) {
    if (!npp || !object) return false;
    if (Browser().objects.Find(object)) return true;
    Browser().outcomes.Breach(std::string(function) + "(" + PointerText(object) + ")" +
                              DuringPluginCall() + ": the object is not alive");
    return false;
}

std::string Target(NPP npp, NPObject* object) {
    return "npp=" + PointerText(npp) + ", " + PointerText(object);
}

void Clear(NPVariant* result) {
    if (!result) return;
    result->type = NPVariantType_Void;
    result->value.objectValue = nullptr;
}

// A scripting call on `object`, traced as "name(npp=..., object ARGS)": false for an
// object that cannot be called, else what `dispatch` gets from its class. `result`, for
// the calls that have one, starts void and is shown on the trace.
template <typename MakeArgs, typename Dispatch>
bool ObjectCall(const char* name, NPP npp, NPObject* object, NPVariant* result,
                MakeArgs makeArgs, Dispatch dispatch) {
    return BrowserFunction(
        name, false, [&] { return Target(npp, object) + makeArgs(); },
        [&] {
            Clear(result);
            return IsCallable(name, npp, object) && dispatch();
        },
        [&](bool answer) { return AnswerText(answer, result); });
}

bool NP_LOADDS Invoke(NPP npp, NPObject* object, NPIdentifier name, const NPVariant* args,
                      uint32_t argCount, NPVariant* result) {
    return ObjectCall(
        "NPN_Invoke", npp, object, result,
        [&] { return NameArgument(name) + ArgumentList(args, argCount); },
        [&] { return result && ClassInvoke(object, name, args, argCount, result); });
}

bool NP_LOADDS InvokeDefault(NPP npp, NPObject* object, const NPVariant* args,
                             uint32_t argCount, NPVariant* result) {
    return ObjectCall(
        "NPN_InvokeDefault", npp, object, result, [&] { return ArgumentList(args, argCount); },
        [&] { return result && ClassInvokeDefault(object, args, argCount, result); });
}

// There is no script engine behind this host.
bool NP_LOADDS Evaluate(NPP npp, NPObject* object, NPString* script, NPVariant* result) {
    return BrowserFunction(
        "NPN_Evaluate", false,
        [&] {
            return Target(npp, object) + ", " +
                   (script ? QuotedText(script->UTF8Characters, script->UTF8Length) : "null");
        },
        [&] {
            Clear(result);
            return false;
        },
        [](bool) { return std::string("false (not supported)"); });
}

bool NP_LOADDS GetProperty(NPP npp, NPObject* object, NPIdentifier name, NPVariant* result) {
    return ObjectCall("NPN_GetProperty", npp, object, result, [&] { return NameArgument(name); },
                      [&] { return result && ClassGetProperty(object, name, result); });
}

bool NP_LOADDS SetProperty(NPP npp, NPObject* object, NPIdentifier name,
                           const NPVariant* value) {
    return ObjectCall(
        "NPN_SetProperty", npp, object, nullptr,
        [&] { return NameArgument(name) + ", " + (value ? DescribeVariant(*value) : "null"); },
        [&] { return value && ClassSetProperty(object, name, value); });
}

bool NP_LOADDS RemoveProperty(NPP npp, NPObject* object, NPIdentifier name) {
    return ObjectCall(
        "NPN_RemoveProperty", npp, object, nullptr, [&] { return NameArgument(name); },
        [&] { return ClassRemoveProperty(object, name); });
}

bool NP_LOADDS HasProperty(NPP npp, NPObject* object, NPIdentifier name) {
    return ObjectCall("NPN_HasProperty", npp, object, nullptr, [&] { return NameArgument(name); },
                      [&] { return ClassHasProperty(object, name); });
}

bool NP_LOADDS HasMethod(NPP npp, NPObject* object, NPIdentifier name) {
    return ObjectCall("NPN_HasMethod", npp, object, nullptr, [&] { return NameArgument(name); },
                      [&] { return ClassHasMethod(object, name); });
}

// The identifiers come back in an NPN_MemAlloc buffer that the caller frees.
bool NP_LOADDS Enumerate(NPP npp, NPObject* object, NPIdentifier** identifiers,
                         uint32_t* count) {
    return ObjectCall("NPN_Enumerate", npp, object, nullptr, [] { return std::string(); },
                      [&] {
                          return identifiers && count &&
                                 ClassEnumerate(object, identifiers, count);
                      });
}

bool NP_LOADDS Construct(NPP npp, NPObject* object, const NPVariant* args, uint32_t argCount,
                         NPVariant* result) {
    return ObjectCall(
        "NPN_Construct", npp, object, result, [&] { return ArgumentList(args, argCount); },
        [&] { return result && ClassConstruct(object, args, argCount, result); });
}

}  // namespace

void InstallScriptingFunctions(NPNetscapeFuncs& funcs) {
    funcs.invoke = Invoke;
    funcs.invokeDefault = InvokeDefault;
    funcs.evaluate = Evaluate;
    funcs.getproperty = GetProperty;
    funcs.setproperty = SetProperty;
    funcs.removeproperty = RemoveProperty;
    funcs.hasproperty = HasProperty;
    funcs.hasmethod = HasMethod;
    funcs.enumerate = Enumerate;
    funcs.construct = Construct;
}

}  // namespace nphost
