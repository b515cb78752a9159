#include <new>

#include "plugin/identifier_object.h"

namespace vlm {

NPClass IdentifierObjectClass = {
    NP_CLASS_STRUCT_VERSION,
    CIdentifierObject::Allocate,
    CIdentifierObject::Deallocate,
    nullptr,  // invalidate
    CIdentifierObject::HasMethod,
    CIdentifierObject::Invoke,
    CIdentifierObject::InvokeDefault,
    CIdentifierObject::HasProperty,
    CIdentifierObject::GetProperty,
    nullptr,  // setProperty
    nullptr,  // removeProperty
    nullptr,  // enumerate
    nullptr,  // construct
};

NPObject* NP_LOADDS CIdentifierObject::Allocate(NPP npp, NPClass*) {
    // _class and referenceCount are the browser's to set once this returns.
    auto* object = new (std::nothrow) CIdentifierObject();
    if (object == nullptr) {
        return nullptr;
    }
    object->npp.store(npp, std::memory_order_relaxed);
    return object;
}

void NP_LOADDS CIdentifierObject::Deallocate(NPObject* npobj) {
    delete static_cast<CIdentifierObject*>(npobj);
}

bool NP_LOADDS CIdentifierObject::HasMethod(NPObject*, NPIdentifier) {
    return true;
}

bool NP_LOADDS CIdentifierObject::InvokeDefault(NPObject*, const NPVariant*, uint32_t,
                                                NPVariant*) {
    return true;
}

bool NP_LOADDS CIdentifierObject::HasProperty(NPObject*, NPIdentifier) {
    return false;
}

bool NP_LOADDS CIdentifierObject::GetProperty(NPObject*, NPIdentifier, NPVariant*) {
    return false;
}

}  // namespace vlm
