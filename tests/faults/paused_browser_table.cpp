#include "tests/faults/paused_browser_table.h"

#include <cstdlib>

#include "tests/faults/allocation_faults.h"

namespace vlm::test {
namespace {

NPNetscapeFuncs* inner = nullptr;

void* NP_LOADDS MemAlloc(uint32_t size) {
    const ScopedAllocationPause pause;
    return inner->memalloc(size);
}
void NP_LOADDS MemFree(void* buffer) {
    const ScopedAllocationPause pause;
    inner->memfree(buffer);
}
NPError NP_LOADDS GetValue(NPP instance, NPNVariable variable, void* value) {
    const ScopedAllocationPause pause;
    return inner->getvalue(instance, variable, value);
}
NPError NP_LOADDS SetValue(NPP instance, NPPVariable variable, void* value) {
    const ScopedAllocationPause pause;
    return inner->setvalue(instance, variable, value);
}
NPUTF8* NP_LOADDS UTF8FromIdentifier(NPIdentifier identifier) {
    const ScopedAllocationPause pause;
    return inner->utf8fromidentifier(identifier);
}
NPObject* NP_LOADDS CreateObject(NPP npp, NPClass* aClass) {
    const ScopedAllocationPause pause;
    return inner->createobject(npp, aClass);
}
NPObject* NP_LOADDS RetainObject(NPObject* object) {
    const ScopedAllocationPause pause;
    return inner->retainobject(object);
}
void NP_LOADDS ReleaseObject(NPObject* object) {
    const ScopedAllocationPause pause;
    inner->releaseobject(object);
}
void NP_LOADDS SetException(NPObject* object, const NPUTF8* message) {
    const ScopedAllocationPause pause;
    inner->setexception(object, message);
}

}  // namespace

PausedBrowserTable::PausedBrowserTable(NPNetscapeFuncs* browser) : funcs_(*browser) {
    if (inner != nullptr) std::abort();
    inner = browser;
    funcs_.memalloc = MemAlloc;
    funcs_.memfree = MemFree;
    funcs_.getvalue = GetValue;
    funcs_.setvalue = SetValue;
    funcs_.utf8fromidentifier = UTF8FromIdentifier;
    funcs_.createobject = CreateObject;
    funcs_.retainobject = RetainObject;
    funcs_.releaseobject = ReleaseObject;
    funcs_.setexception = SetException;
}

PausedBrowserTable::~PausedBrowserTable() { inner = nullptr; }

}  // namespace vlm::test
