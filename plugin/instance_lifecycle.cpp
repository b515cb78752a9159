#include <new>

#include "plugin/browser_table_pointer.h"
#include "plugin/identifier_object.h"
#include "plugin/instance_callbacks.h"
#include "plugin/plugin_instance.h"

namespace vlm {

NPError NP_LOADDS NPP_New(NPMIMEType, NPP instance, uint16_t, int16_t, char*[], char*[],
                          NPSavedData*) {
    if (instance == nullptr) {
        return NPERR_INVALID_INSTANCE_ERROR;
    }
    // A null value for NPPVpluginWindowBool means false: the instance is windowless.
    BrowserFuncs->setvalue(instance, NPPVpluginWindowBool, nullptr);
    CPluginInstance* record = new (std::nothrow) CPluginInstance;
    if (record == nullptr) {
        return NPERR_OUT_OF_MEMORY_ERROR;
    }
    record->instance = instance;
    instance->pdata = record;
    return NPERR_NO_ERROR;
}

NPError NP_LOADDS NPP_Destroy(NPP instance, NPSavedData**) {
    if (instance == nullptr) {
        return NPERR_INVALID_INSTANCE_ERROR;
    }
    auto* record = static_cast<CPluginInstance*>(instance->pdata);
    if (record == nullptr) {
        return NPERR_NO_ERROR;
    }
    if (record->scriptableObject != nullptr) {
        // A script may keep the object after this: it must not reach the instance again.
        static_cast<CIdentifierObject*>(record->scriptableObject)
            ->npp.store(nullptr, std::memory_order_release);
        BrowserFuncs->releaseobject(record->scriptableObject);
    }
    delete record;
    // The browser keeps the NPP until NPP_Destroy returns; a repeated call finds no record.
    instance->pdata = nullptr;
    return NPERR_NO_ERROR;
}

}  // namespace vlm
