#pragma once
// NPObjects as NPAPI defines them, with the checks of a strict host: the objects alive
// in the host (made by NPN_CreateObject and not yet deallocated), their creation and
// reference counting, where only live objects may be retained or released, and the
// host's own stand-ins for the page's objects. The reference count itself lives in the
// object, as NPAPI lays it out.

#include <unordered_map>
#include <utility>
#include <vector>

#include "npapi/npapi.h"
#include "npapi/npruntime.h"

namespace nphost {

struct BrowserInstance;

struct ObjectRecord {
    bool browserAllocated;  // its class has no allocate, so the host made (and frees) it
    bool browserClass;      // one of the host's own objects, not the plug-in's
};

class ObjectRegistry {
public:
    void Add(NPObject* object, const ObjectRecord& record);
    // The record of a live object, or null.
    const ObjectRecord* Find(const NPObject* object) const;
    void Remove(const NPObject* object);
    std::vector<NPObject*> LiveObjects() const;
    void Clear();

private:
    std::unordered_map<const NPObject*, std::pair<NPObject*, ObjectRecord>> objects_;
};

// A new object of `aClass` with one reference, made by the class's allocate (or by the
// host when the class has none); null when allocate gives none.
NPObject* CreateObject(NPP npp, NPClass* aClass, bool browserClass);

// One more reference; `caller` names who takes it, for the report of a dead object.
NPObject* RetainObject(NPObject* object, const char* caller);

// One reference less; at zero the object is deallocated. Releasing an object that is
// not alive is a breach, and the object is left untouched.
void ReleaseObject(NPObject* object, const char* caller);

// Frees what a variant owns (a string's NPN_MemAlloc buffer, an object reference) and
// leaves it void.
void ReleaseVariantValue(NPVariant* variant, const char* caller);

// Reports every object still alive, forgets them, and frees those the host made.
void ReportObjectsAliveAtShutdown();

// The instance's window or element object (NPN_GetValue's NPNVWindowNPObject and
// NPNVPluginElementNPObject) with a new reference for the caller; null if it cannot be
// made. No page stands behind this host, so they have no methods and no properties.
NPObject* PageObjectFor(BrowserInstance& instance, NPNVariable which);

// Drops the host's own references to them, when the instance is gone.
void ReleasePageObjects(BrowserInstance& instance);

}  // namespace nphost
