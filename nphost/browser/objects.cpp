#include "nphost/browser/objects.h"

#include <cstdlib>
#include <string>

#include "nphost/browser/browser_state.h"
#include "nphost/browser/class_calls.h"
#include "nphost/report/trace.h"

namespace nphost {
namespace {

// Every member null: the host makes and frees the page objects, and they answer nothing.
NPClass inertClass = {NP_CLASS_STRUCT_VERSION, nullptr, nullptr, nullptr, nullptr,
                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

std::string NotAliveText(const char* caller, const NPObject* object, const char* what) {
    return std::string(caller) + "(" + PointerText(object) + ")" + DuringPluginCall() +
           ": the object is not alive (" + what +
           ", or it was never made by NPN_CreateObject); left alone";
}

}  // namespace

void ObjectRegistry::Add(NPObject* object, const ObjectRecord& record) {
    objects_[object] = {object, record};
}

const ObjectRecord* ObjectRegistry::Find(const NPObject* object) const {
    const auto found = objects_.find(object);
    return found == objects_.end() ? nullptr : &found->second.second;
}

void ObjectRegistry::Remove(const NPObject* object) { objects_.erase(object); }

std::vector<NPObject*> ObjectRegistry::LiveObjects() const {
    std::vector<NPObject*> live;
    live.reserve(objects_.size());
    for (const auto& entry : objects_) live.push_back(entry.second.first);
    return live;
}

void ObjectRegistry::Clear() { objects_.clear(); }

NPObject* CreateObject(NPP npp, NPClass* aClass, bool browserClass) {
    NPObject* object = nullptr;
    const bool browserAllocated = !aClass->allocate;
    if (browserAllocated) {
        object = static_cast<NPObject*>(std::calloc(1, sizeof(NPObject)));
    } else {
        object = ClassAllocate(npp, aClass);
    }
    if (!object) return nullptr;
    object->_class = aClass;
    object->referenceCount = 1;
    Browser().objects.Add(object, ObjectRecord{browserAllocated, browserClass});
    return object;
}

NPObject* RetainObject(NPObject* object, const char* caller) {
    if (!object) return nullptr;
    if (!Browser().objects.Find(object)) {
        Browser().outcomes.Breach(NotAliveText(caller, object, "retained after its last release"));
        return object;
    }
    ++object->referenceCount;
    return object;
}

void ReleaseObject(NPObject* object, const char* caller) {
    if (!object) return;
    const ObjectRecord* record = Browser().objects.Find(object);
    if (!record) {
        Browser().outcomes.Breach(
            NotAliveText(caller, object, "a reference released once too often"));
        return;
    }
    if (object->referenceCount == 0) {
        Browser().outcomes.Breach(std::string(caller) + "(" + PointerText(object) + ")" +
                                  DuringPluginCall() + ": its reference count is already 0");
        return;
    }
    if (--object->referenceCount > 0) return;
    const bool browserAllocated = record->browserAllocated;
    Browser().objects.Remove(object);
    if (browserAllocated || !object->_class->deallocate) {
        // A class with allocate but no deallocate: the plug-in's memory, not the host's.
        if (browserAllocated) std::free(object);
        return;
    }
    ClassDeallocate(object);
}

void ReleaseVariantValue(NPVariant* variant, const char* caller) {
    if (!variant) return;
    if (variant->type == NPVariantType_String) {
        void* characters = const_cast<NPUTF8*>(variant->value.stringValue.UTF8Characters);
        if (Browser().memory.Free(characters) == BrowserMemory::FreeResult::kNotABlock) {
            Browser().outcomes.Breach(std::string(caller) + DuringPluginCall() +
                                      ": the string's characters at " + PointerText(characters) +
                                      " are not a buffer from NPN_MemAlloc; left alone");
        }
    } else if (variant->type == NPVariantType_Object) {
        ReleaseObject(variant->value.objectValue, caller);
    }
    variant->type = NPVariantType_Void;
    variant->value.objectValue = nullptr;
}

void ReportObjectsAliveAtShutdown() {
    BrowserState& browser = Browser();
    for (NPObject* object : browser.objects.LiveObjects()) {
        const ObjectRecord& record = *browser.objects.Find(object);
        browser.outcomes.Breach(std::string(record.browserClass ? "the host's object " : "object ") +
                                PointerText(object) + " of class " + PointerText(object->_class) +
                                " is still alive at shutdown with " +
                                std::to_string(object->referenceCount) + " reference(s)");
        if (record.browserAllocated) std::free(object);
    }
    browser.objects.Clear();
}

NPObject* PageObjectFor(BrowserInstance& instance, NPNVariable which) {
    NPObject*& slot =
        which == NPNVWindowNPObject ? instance.windowObject : instance.elementObject;
    if (!slot) slot = CreateObject(&instance.npp, &inertClass, true);
    return RetainObject(slot, "nphost");
}

void ReleasePageObjects(BrowserInstance& instance) {
    ReleaseObject(instance.windowObject, "nphost");
    ReleaseObject(instance.elementObject, "nphost");
    instance.windowObject = nullptr;
    instance.elementObject = nullptr;
}

}  // namespace nphost
