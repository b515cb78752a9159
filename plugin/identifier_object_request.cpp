#include "plugin/identifier_object.h"

#include "plugin/browser_table_pointer.h"

namespace vlm {

NPObject* ObtainScriptableObject(CPluginInstance& record) {
    if (record.scriptableObject == nullptr) {
        // The browser calls allocate and starts the count at 1: that reference is the record's.
        record.scriptableObject = BrowserFuncs->createobject(record.instance, &IdentifierObjectClass);
    }
    if (record.scriptableObject != nullptr) {
        BrowserFuncs->retainobject(record.scriptableObject);
    }
    return record.scriptableObject;
}

}  // namespace vlm
