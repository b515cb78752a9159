#pragma once
// The browser's side of the process: what NPN_* functions work on. NPAPI's browser
// functions carry no context pointer, so this state is one per process, as in a browser.

#include <windows.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "nphost/browser/browser_memory.h"
#include "nphost/browser/identifier_table.h"
#include "nphost/browser/objects.h"
#include "nphost/report/outcomes.h"
#include "nphost/report/trace.h"
#include "npapi/npapi.h"
#include "npapi/npruntime.h"

namespace nphost {

// What the host keeps for one plug-in instance: the NPP, the window or drawable it is
// given, and the host's own references.
struct BrowserInstance {
    NPP_t npp{};
    // The element's attributes, as NPP_New is given them; they live as long as the
    // instance, as in browsers, though a plug-in should copy what it keeps.
    std::string mimeType;
    std::vector<std::string> attributeNames;
    std::vector<std::string> attributeValues;
    bool windowless = false;  // NPAPI's default is windowed, until the plug-in says otherwise
    bool transparent = false;
    // A message-only window: the page's window (NPNVnetscapeWindow), and the plug-in's
    // own window when it is windowed. Message-only, so it needs no display.
    HWND pageWindow = nullptr;
    HDC drawable = nullptr;   // what NPP_SetWindow hands a windowless plug-in
    NPWindow window{};        // lives as long as the instance: the plug-in may keep the pointer
    NPObject* scriptableObject = nullptr;  // the host's reference, as the page's script holds it
    NPObject* windowObject = nullptr;      // host objects given out through NPN_GetValue
    NPObject* elementObject = nullptr;
};

struct BrowserState {
    BrowserMemory memory;
    IdentifierTable identifiers;
    ObjectRegistry objects;
    OutcomeRecorder outcomes;
    CallTrace trace;
    std::unordered_map<NPP, BrowserInstance*> instances;  // the live ones
    std::optional<std::string> pendingException;       // set by NPN_SetException
    std::string documentOrigin;                        // what NPNVdocumentOrigin answers (--origin)
};

BrowserState& Browser();

// The live instance behind `npp`, or null.
BrowserInstance* FindInstance(NPP npp);

// " in NPP_Destroy": the plug-in call during which a browser function is running, for
// messages; empty outside any.
std::string DuringPluginCall();

}  // namespace nphost
