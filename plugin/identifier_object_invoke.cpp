#include <cstdint>
#include <cstring>

#include "plugin/browser_table_pointer.h"
#include "plugin/computer_id_source.h"
#include "plugin/identifier_object.h"
#include "protocol/page_errors.h"

namespace vlm {

namespace {

const char kGetCIDMethod[] = "getCID";

// The computer identifier in a browser buffer, as a string variant in `result`.
// False, with nothing written, when there is no memory for it.
bool AnswerComputerId(NPVariant* result) {
    if (result == nullptr || ModuleComputerIdSource == nullptr) {
        return false;
    }
    const ComputerIdResult identifier = ModuleComputerIdSource();
    if (identifier.outOfMemory || identifier.text.size() == UINT32_MAX) {
        return false;
    }
    const uint32_t size = identifier.text.size();
    auto* buffer = static_cast<NPUTF8*>(BrowserFuncs->memalloc(size + 1));
    if (buffer == nullptr) {
        return false;
    }
    std::memcpy(buffer, identifier.text.data(), size);
    buffer[size] = '\0';
    result->type = NPVariantType_String;
    result->value.stringValue.UTF8Characters = buffer;
    result->value.stringValue.UTF8Length = static_cast<uint32_t>(std::strlen(buffer));
    return true;
}

}  // namespace

bool NP_LOADDS CIdentifierObject::Invoke(NPObject* npobj, NPIdentifier name, const NPVariant*,
                                         uint32_t, NPVariant* result) {
    // Null for an integer identifier; otherwise a browser buffer that is ours to free.
    NPUTF8* methodName = BrowserFuncs->utf8fromidentifier(name);
    if (methodName == nullptr) {
        return false;
    }
    bool answered = false;
    if (std::strcmp(methodName, kGetCIDMethod) == 0) {
        switch (DecidePageOrigin(*static_cast<CIdentifierObject*>(npobj))) {
            case OriginVerdict::kAllowed:
                answered = AnswerComputerId(result);
                break;
            case OriginVerdict::kRefused:
                BrowserFuncs->setexception(npobj, kOriginNotAllowed.text);
                break;
            case OriginVerdict::kUndecided:  // out of memory: the plain false
                break;
        }
    } else {
        BrowserFuncs->setexception(npobj, kUnknownMethod.text);
    }
    BrowserFuncs->memfree(methodName);
    return answered;
}

}  // namespace vlm
