// A page's script calling a method of the plug-in's scriptable object, and the checks
// of what it answers.

#include <optional>

#include "nphost/browser/class_calls.h"
#include "nphost/browser/objects.h"
#include "nphost/browser/variants.h"
#include "nphost/driver/plugin_cycle.h"
#include "nphost/report/trace.h"

namespace nphost {
namespace {

std::string Quoted(const std::string& text) { return QuotedText(text.data(), text.size()); }

// A result the host may read, print and release; a breach otherwise, and then the
// result is left alone.
bool IsSoundResult(const std::string& method, const NPVariant& result) {
    OutcomeRecorder& outcomes = Browser().outcomes;
    if (result.type > NPVariantType_Object) {
        outcomes.Breach("the result of " + Quoted(method) + " has no valid variant type (" +
                        std::to_string(result.type) + ")");
        return false;
    }
    if (result.type == NPVariantType_Object && !Browser().objects.Find(result.value.objectValue)) {
        outcomes.Breach("the object result " + PointerText(result.value.objectValue) + " of " +
                        Quoted(method) + " is not a live object made by NPN_CreateObject");
        return false;
    }
    if (result.type != NPVariantType_String) return true;
    const NPString& string = result.value.stringValue;
    if (!string.UTF8Characters) {
        if (string.UTF8Length == 0) return true;
        outcomes.Breach("the string result of " + Quoted(method) + " has " +
                        std::to_string(string.UTF8Length) + " bytes but no characters");
        return false;
    }
    const std::optional<uint32_t> size = Browser().memory.BlockSize(string.UTF8Characters);
    if (!size) {
        outcomes.Breach("the string result of " + Quoted(method) + " at " +
                        PointerText(string.UTF8Characters) + " was not allocated with NPN_MemAlloc");
        return false;
    }
    if (string.UTF8Length > *size) {
        outcomes.Breach("the string result of " + Quoted(method) + " claims " +
                        std::to_string(string.UTF8Length) + " bytes in a buffer of " +
                        std::to_string(*size));
        Browser().memory.Free(const_cast<NPUTF8*>(string.UTF8Characters));
        return false;
    }
    return true;
}

void PrintResult(const NPVariant& result, std::FILE* out) {
    const std::string text = ScriptText(result);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
}

}  // namespace

bool CallMethod(BrowserInstance& instance, const std::string& method,
                const std::vector<std::string>& arguments, std::FILE* out) {
    BrowserState& browser = Browser();
    NPObject* object = instance.scriptableObject;
    NPIdentifier name = browser.identifiers.ForString(method);
    std::vector<NPVariant> args;
    for (const std::string& argument : arguments) args.push_back(VariantFromArgument(argument));

    browser.pendingException.reset();
    if (!ClassHasMethod(object, name)) {
        browser.pendingException.reset();
        browser.outcomes.MethodFailed("the scriptable object has no method " + Quoted(method));
        return false;
    }
    NPVariant result{};
    result.type = NPVariantType_Void;
    const bool succeeded = ClassInvoke(object, name, args.data(),
                                       static_cast<uint32_t>(args.size()), &result);
    const std::optional<std::string> exception = browser.pendingException;
    browser.pendingException.reset();

    if (exception && succeeded) {
        browser.outcomes.Breach(Quoted(method) + " raised the exception " + Quoted(*exception) +
                                " and then returned true");
        if (IsSoundResult(method, result)) ReleaseVariantValue(&result, "nphost");
        return false;
    }
    if (exception) {
        browser.outcomes.MethodFailed(Quoted(method) + " raised an exception: " + *exception);
        return false;
    }
    if (!succeeded) {
        browser.outcomes.MethodFailed(Quoted(method) +
                                      " failed: invoke returned false without an exception");
        return false;
    }
    if (!IsSoundResult(method, result)) return false;
    PrintResult(result, out);
    ReleaseVariantValue(&result, "nphost releasing the result");
    return true;
}

}  // namespace nphost
