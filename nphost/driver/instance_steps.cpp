// The steps of one instance's life: NPP_New, NPP_SetWindow, the scriptable object,
// NPP_Destroy.

#include "nphost/browser/objects.h"
#include "nphost/driver/plugin_cycle.h"
#include "nphost/report/trace.h"

namespace nphost {
namespace {

constexpr int kWidth = 300;  // the size a page gives an element without one of its own
constexpr int kHeight = 150;

// A message-only window: it needs no display, so the host runs headless.
HWND CreatePageWindow() {
    static const char kClassName[] = "nphost page";
    static const bool registered = [] {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kClassName;
        return RegisterClassA(&windowClass) != 0;
    }();
    if (!registered) return nullptr;
    return CreateWindowExA(0, kClassName, "nphost", 0, 0, 0, kWidth, kHeight, HWND_MESSAGE,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
}

std::string AttributesText(const BrowserInstance& instance) {
    std::string text = "[";
    for (size_t i = 0; i < instance.attributeNames.size(); ++i) {
        if (i > 0) text += ", ";
        text += instance.attributeNames[i] + "=" + QuotedText(instance.attributeValues[i].c_str());
    }
    return text + "]";
}

void FreeSavedData(NPSavedData* saved) {
    // Saved data would go to the next instance of the same page; this host has none.
    BrowserState& browser = Browser();
    if (saved->buf && browser.memory.Free(saved->buf) == BrowserMemory::FreeResult::kNotABlock) {
        browser.outcomes.Breach("NPP_Destroy saved data whose buffer " + PointerText(saved->buf) +
                                " is not from NPN_MemAlloc");
    }
    if (browser.memory.Free(saved) == BrowserMemory::FreeResult::kNotABlock) {
        browser.outcomes.Breach("NPP_Destroy saved an NPSavedData at " + PointerText(saved) +
                                " that is not from NPN_MemAlloc");
    }
}

}  // namespace

bool NewInstance(const NPPluginFuncs& funcs, BrowserInstance& instance, const std::string& mimeType) {
    BrowserState& browser = Browser();
    instance.npp.ndata = &instance;
    instance.mimeType = mimeType;
    instance.attributeNames = {"type", "width", "height"};
    instance.attributeValues = {mimeType, std::to_string(kWidth), std::to_string(kHeight)};
    std::vector<char*> names, values;
    for (size_t i = 0; i < instance.attributeNames.size(); ++i) {
        names.push_back(&instance.attributeNames[i][0]);
        values.push_back(&instance.attributeValues[i][0]);
    }
    instance.pageWindow = CreatePageWindow();
    browser.instances[&instance.npp] = &instance;  // alive during NPP_New, for NPN_SetValue

    NPError error = NPERR_NO_ERROR;
    {
        TracedCall call(browser.trace, "NPP_New", [&] {
            return "NPP_New(" + QuotedText(mimeType.c_str()) + ", npp=" + PointerText(&instance.npp) +
                   ", NP_EMBED, " + std::to_string(names.size()) + ", " + AttributesText(instance) +
                   ", saved=null)";
        });
        error = funcs.newp(&instance.mimeType[0], &instance.npp, NP_EMBED,
                           static_cast<int16_t>(names.size()), names.data(), values.data(),
                           nullptr);
        call.Result([&] {
            return ErrorText(error) + ", " + (instance.windowless ? "windowless" : "windowed");
        });
    }
    if (error == NPERR_NO_ERROR) return true;
    browser.instances.erase(&instance.npp);
    ReleasePageObjects(instance);
    if (instance.pageWindow) DestroyWindow(instance.pageWindow);
    instance.pageWindow = nullptr;
    browser.outcomes.PluginUnusable("the plug-in could not create an instance of " + mimeType +
                                    ": NPP_New returned " + ErrorText(error));
    return false;
}

void GiveWindow(const NPPluginFuncs& funcs, BrowserInstance& instance) {
    NPWindow& window = instance.window;
    if (instance.windowless) {
        instance.drawable = CreateCompatibleDC(nullptr);
        window.window = instance.drawable;
        window.type = NPWindowTypeDrawable;
    } else {
        window.window = instance.pageWindow;
        window.type = NPWindowTypeWindow;
    }
    window.x = 0;
    window.y = 0;
    window.width = kWidth;
    window.height = kHeight;
    window.clipRect = NPRect{0, 0, kHeight, kWidth};
    TracedCall call(Browser().trace, "NPP_SetWindow", [&] {
        return "NPP_SetWindow(npp=" + PointerText(&instance.npp) + ", {window=" +
               PointerText(window.window) + ", " +
               (window.type == NPWindowTypeDrawable ? "drawable" : "window") + ", " +
               std::to_string(kWidth) + "x" + std::to_string(kHeight) + "})";
    });
    // Browsers carry on whatever the answer; so does this host.
    const NPError error = funcs.setwindow(&instance.npp, &window);
    call.Result([&] { return ErrorText(error); });
}

bool ObtainScriptableObjectOf(const NPPluginFuncs& funcs, BrowserInstance& instance) {
    BrowserState& browser = Browser();
    NPObject* object = nullptr;
    NPError error = NPERR_NO_ERROR;
    {
        TracedCall call(browser.trace, "NPP_GetValue", [&] {
            return "NPP_GetValue(npp=" + PointerText(&instance.npp) + ", " +
                   PluginVariableText(NPPVpluginScriptableNPObject) + ", " + PointerText(&object) +
                   ")";
        });
        error = funcs.getvalue(&instance.npp, NPPVpluginScriptableNPObject, &object);
        call.Result([&] { return ErrorText(error) + ", object " + PointerText(object); });
    }
    if (error != NPERR_NO_ERROR) {
        browser.outcomes.PluginUnusable("the plug-in gave no scriptable object: NPP_GetValue(" +
                                        PluginVariableText(NPPVpluginScriptableNPObject) +
                                        ") returned " + ErrorText(error));
        return false;
    }
    if (!object) {
        browser.outcomes.PluginUnusable("the plug-in gave no scriptable object: NPP_GetValue(" +
                                        PluginVariableText(NPPVpluginScriptableNPObject) +
                                        ") returned " + ErrorText(error) + " and a null object");
        return false;
    }
    if (!browser.objects.Find(object)) {
        browser.outcomes.Breach("the scriptable object " + PointerText(object) +
                                " is not a live object made by NPN_CreateObject");
        return false;
    }
    instance.scriptableObject = object;
    return true;
}

void DestroyInstance(const NPPluginFuncs& funcs, BrowserInstance& instance) {
    BrowserState& browser = Browser();
    if (instance.scriptableObject) {
        browser.trace.Note("nphost releases the scriptable object " +
                           PointerText(instance.scriptableObject));
        ReleaseObject(instance.scriptableObject, "nphost releasing the scriptable object");
        instance.scriptableObject = nullptr;
    }
    NPSavedData* saved = nullptr;
    {
        TracedCall call(browser.trace, "NPP_Destroy", [&] {
            return "NPP_Destroy(npp=" + PointerText(&instance.npp) + ", " + PointerText(&saved) + ")";
        });
        const NPError error = funcs.destroy(&instance.npp, &saved);
        call.Result([&] { return ErrorText(error) + ", saved " + PointerText(saved); });
    }
    browser.instances.erase(&instance.npp);
    if (saved) FreeSavedData(saved);
    ReleasePageObjects(instance);
    if (instance.drawable) DeleteDC(instance.drawable);
    if (instance.pageWindow) DestroyWindow(instance.pageWindow);
    instance.drawable = nullptr;
    instance.pageWindow = nullptr;
}

}  // namespace nphost
