#include "tests/plugin/plugin_test.h"

#include "plugin/instance_callbacks.h"
#include "plugin/module_entry_points.h"

namespace vlm {

PluginTest::PluginTest() {
    TheComputerIdSeam() = ComputerIdSeam();
    TheOriginPolicySeam() = OriginPolicySeam();
    NPPluginFuncs pluginFuncs{};
    EXPECT_EQ(GetPluginEntryPoints(&pluginFuncs), NPERR_NO_ERROR);
    EXPECT_EQ(InitializeModule(browser.funcs(), SeamComputerId, SeamOriginPolicy), NPERR_NO_ERROR);
}

PluginTest::~PluginTest() {
    for (NPP instance : created_) {
        if (instance->pdata != nullptr) {
            NPP_Destroy(instance, nullptr);
        }
    }
    EXPECT_EQ(browser.violations, std::vector<std::string>());
}

NPP PluginTest::BlankInstance() {
    instances_.push_back(NPP_t{nullptr, this});
    return &instances_.back();
}

NPP PluginTest::NewInstance() {
    NPP instance = BlankInstance();
    char mimeType[] = "application/x-quorixgc";
    EXPECT_EQ(NPP_New(mimeType, instance, NP_EMBED, 0, nullptr, nullptr, nullptr),
              NPERR_NO_ERROR);
    created_.push_back(instance);
    browser.calls.clear();
    browser.setValues.clear();
    return instance;
}

CPluginInstance* PluginTest::RecordOf(NPP instance) {
    return static_cast<CPluginInstance*>(instance->pdata);
}

NPObject* PluginTest::RequestScriptableObject(NPP instance) {
    NPObject* object = nullptr;
    EXPECT_EQ(NPP_GetValue(instance, NPPVpluginScriptableNPObject, &object), NPERR_NO_ERROR);
    return object;
}

}  // namespace vlm
