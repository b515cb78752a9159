#include "plugin/instance_callbacks.h"
#include "plugin/identifier_object.h"
#include "plugin/plugin_instance.h"

namespace vlm {

namespace {
// The description a browser shows for the module: deliberately empty.
const char kEmptyDescription[] = "";
}  // namespace

NPError NP_LOADDS NPP_GetValue(NPP instance, NPPVariable variable, void* value) {
    switch (variable) {
        case NPPVpluginDescriptionString:
            if (value == nullptr) {
                return NPERR_GENERIC_ERROR;
            }
            *static_cast<const char**>(value) = kEmptyDescription;
            return NPERR_NO_ERROR;
        case NPPVpluginNeedsXEmbed:
            if (value == nullptr) {
                return NPERR_GENERIC_ERROR;
            }
            *static_cast<NPBool*>(value) = true;
            return NPERR_NO_ERROR;
        case NPPVpluginScriptableNPObject: {
            if (instance == nullptr) {
                return NPERR_INVALID_INSTANCE_ERROR;
            }
            auto* record = static_cast<CPluginInstance*>(instance->pdata);
            if (record == nullptr || value == nullptr) {
                return NPERR_GENERIC_ERROR;
            }
            *static_cast<NPObject**>(value) = ObtainScriptableObject(*record);
            return NPERR_NO_ERROR;
        }
        default:
            return NPERR_GENERIC_ERROR;
    }
}

}  // namespace vlm
