// A small windowless scriptable NPAPI plug-in for nphost's own tests. Built once as a
// well-behaved plug-in and once for each flaw (TEST_PLUGIN_FLAW), each flaw breaking one
// rule that a strict host must catch, or failing one step that a host must report.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "npapi/npfunctions.h"

namespace {

enum class Flaw {
    None,
    Windowed,            // not a flaw: a plug-in that keeps NPAPI's default, windowed
    StaticStringResult,  // "text" answers a string the host did not allocate
    NullGetValue,        // NP_GetEntryPoints leaves getvalue null
    LeakedObject,        // the scriptable object gets one reference too many
    LeakedBuffer,        // invoke never frees the method name's text
    OverRelease,         // NPP_Destroy releases the scriptable object twice
    ExceptionThenTrue,   // "text" raises an exception and returns true
    InitializeFails,     // NP_Initialize refuses the browser's version
    NewFails,            // NPP_New runs out of memory
    Crashes,             // "text" dereferences null
};
constexpr Flaw kFlaw = Flaw::TEST_PLUGIN_FLAW;

NPNetscapeFuncs* browser = nullptr;

struct Instance {
    NPP npp;
    NPObject* object;
    NPWindowType windowType;
    bool windowHandleGiven;
    std::string mimeType;
};

// A new string result in the browser's memory; false when the browser has none.
bool ReturnString(const std::string& text, NPVariant* result) {
    auto* buffer = static_cast<NPUTF8*>(browser->memalloc(static_cast<uint32_t>(text.size() + 1)));
    if (!buffer) return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    result->type = NPVariantType_String;
    result->value.stringValue.UTF8Characters = buffer;
    result->value.stringValue.UTF8Length = static_cast<uint32_t>(text.size());
    return true;
}

std::string Describe(const NPVariant& value) {
    char number[64];
    switch (value.type) {
        case NPVariantType_Void: return "void";
        case NPVariantType_Null: return "null";
        case NPVariantType_Bool: return value.value.boolValue ? "bool:true" : "bool:false";
        case NPVariantType_Int32:
            std::snprintf(number, sizeof number, "int32:%ld", static_cast<long>(value.value.intValue));
            return number;
        case NPVariantType_Double:
            std::snprintf(number, sizeof number, "double:%g", value.value.doubleValue);
            return number;
        case NPVariantType_String:
            return "string:" + std::string(value.value.stringValue.UTF8Characters,
                                           value.value.stringValue.UTF8Length);
        case NPVariantType_Object: return "object";
    }
    return "unknown";
}

// The host's identifiers, checked the way a plug-in relies on them.
std::string CheckIdentifiers() {
    NPIdentifier name = browser->getstringidentifier("name");
    if (name != browser->getstringidentifier("name")) return "string identifiers not interned";
    NPIdentifier seven = browser->getintidentifier(7);
    if (seven != browser->getintidentifier(7)) return "integer identifiers not interned";
    if (name == seven || !browser->identifierisstring(name) || browser->identifierisstring(seven)) {
        return "identifierisstring wrong";
    }
    if (browser->intfromidentifier(seven) != 7) return "intfromidentifier wrong";
    if (browser->utf8fromidentifier(seven) != nullptr) return "utf8fromidentifier of an integer";
    NPUTF8* text = browser->utf8fromidentifier(name);
    const bool same = text && std::strcmp(text, "name") == 0;
    browser->memfree(text);
    if (!same) return "utf8fromidentifier wrong";
    const NPUTF8* names[] = {"a", "name"};
    NPIdentifier both[2] = {};
    browser->getstringidentifiers(names, 2, both);
    if (both[1] != name || both[0] == name) return "getstringidentifiers wrong";
    return "ok";
}

// The page objects and values a plug-in may ask for, each handed back as NPAPI says.
std::string CheckPageValues(NPP npp) {
    NPObject* window = nullptr;
    if (browser->getvalue(npp, NPNVWindowNPObject, &window) != NPERR_NO_ERROR || !window) {
        return "no window object";
    }
    browser->releaseobject(window);
    char* origin = nullptr;
    if (browser->getvalue(npp, NPNVdocumentOrigin, &origin) != NPERR_NO_ERROR || !origin) {
        return "no document origin";
    }
    browser->memfree(origin);
    NPBool windowless = 0;
    if (browser->getvalue(npp, NPNVSupportsWindowless, &windowless) != NPERR_NO_ERROR ||
        !windowless) {
        return "windowless not supported";
    }
    return "ok";
}

NPObject* Allocate(NPP npp, NPClass*);
void Deallocate(NPObject* object) { std::free(object); }
bool HasMethod(NPObject*, NPIdentifier) { return true; }

bool Invoke(NPObject* object, NPIdentifier name, const NPVariant* args, uint32_t argCount,
            NPVariant* result) {
    Instance* instance = *reinterpret_cast<Instance**>(object + 1);
    NPUTF8* text = browser->utf8fromidentifier(name);
    if (!text) return false;
    const std::string method = text;
    if (kFlaw != Flaw::LeakedBuffer) browser->memfree(text);

    if (method == "text") {
        if (kFlaw == Flaw::StaticStringResult) {
            static char answer[] = "hello";
            result->type = NPVariantType_String;
            result->value.stringValue.UTF8Characters = answer;
            result->value.stringValue.UTF8Length = 5;
            return true;
        }
        if (kFlaw == Flaw::ExceptionThenTrue) {
            browser->setexception(object, "raised, yet returned true");
            return ReturnString("hello", result);
        }
        if (kFlaw == Flaw::Crashes) *static_cast<volatile int*>(nullptr) = 1;
        return ReturnString("hello", result);
    }
    if (method == "echo") {
        if (argCount == 0) return true;  // undefined
        if (args[0].type == NPVariantType_String) {
            return ReturnString(std::string(args[0].value.stringValue.UTF8Characters,
                                            args[0].value.stringValue.UTF8Length),
                                result);
        }
        *result = args[0];
        if (result->type == NPVariantType_Object) browser->retainobject(result->value.objectValue);
        return true;
    }
    if (method == "types") {
        std::string types;
        for (uint32_t i = 0; i < argCount; ++i) types += (i ? " " : "") + Describe(args[i]);
        return ReturnString(types, result);
    }
    if (method == "identifiers") return ReturnString(CheckIdentifiers(), result);
    if (method == "page") return ReturnString(CheckPageValues(instance->npp), result);
    if (method == "mime") return ReturnString(instance->mimeType, result);
    if (method == "origin") {
        // The page's origin, as a plug-in asks for it before it answers a page.
        char* origin = nullptr;
        if (browser->getvalue(instance->npp, NPNVdocumentOrigin, &origin) != NPERR_NO_ERROR ||
            !origin) {
            browser->setexception(object, "no document origin");
            return false;
        }
        const std::string answer = origin;
        browser->memfree(origin);
        return ReturnString(answer, result);
    }
    if (method == "window") {
        const char* type = instance->windowType == NPWindowTypeDrawable ? "drawable" : "window";
        return ReturnString(std::string(type) + (instance->windowHandleGiven ? " handle" : " none"),
                            result);
    }
    if (method == "fail") return false;
    if (method == "throw") {
        browser->setexception(object, "thrown on purpose");
        return false;
    }
    browser->setexception(object, "no such method");
    return false;
}

NPClass objectClass = {NP_CLASS_STRUCT_VERSION, Allocate, Deallocate, nullptr, HasMethod,
                       Invoke, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// The object record: the NPObject header, then the owning instance.
NPObject* Allocate(NPP npp, NPClass*) {
    auto* object = static_cast<NPObject*>(std::calloc(1, sizeof(NPObject) + sizeof(Instance*)));
    if (object) *reinterpret_cast<Instance**>(object + 1) = static_cast<Instance*>(npp->pdata);
    return object;
}

NPError New(NPMIMEType type, NPP npp, uint16_t, int16_t, char**, char**, NPSavedData*) {
    if (kFlaw == Flaw::NewFails) return NPERR_OUT_OF_MEMORY_ERROR;
    if (kFlaw != Flaw::Windowed) browser->setvalue(npp, NPPVpluginWindowBool, nullptr);
    npp->pdata = new Instance{npp, nullptr, NPWindowTypeWindow, false, type};
    return NPERR_NO_ERROR;
}

NPError Destroy(NPP npp, NPSavedData**) {
    auto* instance = static_cast<Instance*>(npp->pdata);
    if (instance->object) {
        browser->releaseobject(instance->object);
        if (kFlaw == Flaw::OverRelease) browser->releaseobject(instance->object);
    }
    delete instance;
    return NPERR_NO_ERROR;
}

NPError SetWindow(NPP npp, NPWindow* window) {
    auto* instance = static_cast<Instance*>(npp->pdata);
    instance->windowType = window->type;
    instance->windowHandleGiven = window->window != nullptr;
    return NPERR_NO_ERROR;
}

NPError GetValue(NPP npp, NPPVariable variable, void* value) {
    if (variable != NPPVpluginScriptableNPObject) return NPERR_GENERIC_ERROR;
    auto* instance = static_cast<Instance*>(npp->pdata);
    if (!instance->object) instance->object = browser->createobject(npp, &objectClass);
    if (!instance->object) return NPERR_OUT_OF_MEMORY_ERROR;
    browser->retainobject(instance->object);
    if (kFlaw == Flaw::LeakedObject) browser->retainobject(instance->object);
    *static_cast<NPObject**>(value) = instance->object;
    return NPERR_NO_ERROR;
}

}  // namespace

extern "C" {

NPError OSCALL NP_GetEntryPoints(NPPluginFuncs* funcs) {
    funcs->version = (NP_VERSION_MAJOR << 8) | NP_VERSION_MINOR;
    funcs->newp = New;
    funcs->destroy = Destroy;
    funcs->setwindow = SetWindow;
    funcs->getvalue = kFlaw == Flaw::NullGetValue ? nullptr : GetValue;
    return NPERR_NO_ERROR;
}

NPError OSCALL NP_Initialize(NPNetscapeFuncs* funcs) {
    if (kFlaw == Flaw::InitializeFails) return NPERR_INCOMPATIBLE_VERSION_ERROR;
    browser = funcs;
    return NPERR_NO_ERROR;
}

NPError OSCALL NP_Shutdown() { return NPERR_NO_ERROR; }

const char* NP_GetMIMEDescription() {
    return "application/x-nphost-test::nphost test;application/x-nphost-test-alt::alternative";
}

}  // extern "C"
