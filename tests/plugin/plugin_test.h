#pragma once
// The fixture of the plug-in tests: a fake browser whose table the module keeps, fresh
// identifier and origin-policy seams, and instances made the way a browser makes them.

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "platform/fakes/fake_browser.h"
#include "plugin/instance_callbacks.h"
#include "plugin/plugin_instance.h"
#include "tests/plugin/computer_id_seam.h"

namespace vlm {

class PluginTest : public ::testing::Test {
protected:
    PluginTest();
    ~PluginTest() override;

    // A new NPP as the browser allocates it, before NPP_New.
    NPP BlankInstance();
    // An NPP on which NPP_New succeeded, destroyed at the end of the test if still alive;
    // the calls NPP_New made are forgotten.
    NPP NewInstance();
    static CPluginInstance* RecordOf(NPP instance);
    // What NPP_GetValue answers for the scriptable object; the caller owns one reference.
    NPObject* RequestScriptableObject(NPP instance);

    FakeBrowser browser;

private:
    std::deque<NPP_t> instances_;
    std::vector<NPP> created_;
};

}  // namespace vlm
