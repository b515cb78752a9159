// NPN_GetStringIdentifier and the other identifier functions, over the host's interned
// identifiers.

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "nphost/browser/browser_function.h"
#include "nphost/browser/browser_table.h"

namespace nphost {
namespace {

// An identifier the host never handed out cannot be read: reported, not dereferenced.
bool CheckKnown(const char* function, NPIdentifier identifier) {
    if (Browser().identifiers.IsKnown(identifier)) return true;
    Browser().outcomes.Breach(std::string(function) + "(" + PointerText(identifier) + ")" +
                              DuringPluginCall() + ": not an identifier from this host");
    return false;
}

std::string Describe(NPIdentifier identifier) {
    return Browser().identifiers.Describe(identifier);
}

NPIdentifier NP_LOADDS GetStringIdentifier(const NPUTF8* name) {
    return BrowserFunction(
        "NPN_GetStringIdentifier", static_cast<NPIdentifier>(nullptr),
        [&] { return QuotedText(name); },
        [&] { return name ? Browser().identifiers.ForString(name) : nullptr; }, PointerText);
}

void NP_LOADDS GetStringIdentifiers(const NPUTF8** names, int32_t nameCount,
                                    NPIdentifier* identifiers) {
    BrowserProcedure(
        "NPN_GetStringIdentifiers",
        [&] {
            return PointerText(names) + ", " + std::to_string(nameCount) + ", " +
                   PointerText(identifiers);
        },
        [&] {
            if (!names || !identifiers) return;
            for (int32_t i = 0; i < nameCount; ++i) {
                identifiers[i] = names[i] ? Browser().identifiers.ForString(names[i]) : nullptr;
            }
        });
}

NPIdentifier NP_LOADDS GetIntIdentifier(int32_t number) {
    return BrowserFunction(
        "NPN_GetIntIdentifier", static_cast<NPIdentifier>(nullptr),
        [&] { return std::to_string(number); },
        [&] { return Browser().identifiers.ForInt(number); }, PointerText);
}

bool NP_LOADDS IdentifierIsString(NPIdentifier identifier) {
    return BrowserFunction(
        "NPN_IdentifierIsString", false, [&] { return Describe(identifier); },
        [&] {
            return CheckKnown("NPN_IdentifierIsString", identifier) &&
                   Browser().identifiers.IsString(identifier);
        },
        BoolText);
}

// The name in a new NPN_MemAlloc buffer that the caller frees with NPN_MemFree.
NPUTF8* NP_LOADDS UTF8FromIdentifier(NPIdentifier identifier) {
    return BrowserFunction(
        "NPN_UTF8FromIdentifier", static_cast<NPUTF8*>(nullptr),
        [&] { return Describe(identifier); },
        [&] {
            NPUTF8* text = nullptr;
            const std::string* name = CheckKnown("NPN_UTF8FromIdentifier", identifier)
                                          ? Browser().identifiers.Name(identifier)
                                          : nullptr;
            if (name) {
                text = static_cast<NPUTF8*>(
                    Browser().memory.Allocate(static_cast<uint32_t>(name->size() + 1)));
                if (text) std::memcpy(text, name->c_str(), name->size() + 1);
            }
            return text;
        },
        [](const NPUTF8* text) { return QuotedText(text) + " at " + PointerText(text); });
}

// For a string identifier NPAPI gives no number; this host answers INT32_MIN.
int32_t NP_LOADDS IntFromIdentifier(NPIdentifier identifier) {
    constexpr int32_t kNoNumber = std::numeric_limits<int32_t>::min();
    return BrowserFunction(
        "NPN_IntFromIdentifier", kNoNumber, [&] { return Describe(identifier); },
        [&] {
            if (!CheckKnown("NPN_IntFromIdentifier", identifier)) return kNoNumber;
            return Browser().identifiers.Number(identifier).value_or(kNoNumber);
        },
        [](int32_t number) { return std::to_string(number); });
}

}  // namespace

void InstallIdentifierFunctions(NPNetscapeFuncs& funcs) {
    funcs.getstringidentifier = GetStringIdentifier;
    funcs.getstringidentifiers = GetStringIdentifiers;
    funcs.getintidentifier = GetIntIdentifier;
    funcs.identifierisstring = IdentifierIsString;
    funcs.utf8fromidentifier = UTF8FromIdentifier;
    funcs.intfromidentifier = IntFromIdentifier;
}

}  // namespace nphost
