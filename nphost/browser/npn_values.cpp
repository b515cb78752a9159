// NPN_GetValue and NPN_SetValue for the common variables, and the calls a windowless
// plug-in makes about its page that need no answer: user agent, status, repaints.

#include <cstdint>
#include <cstring>
#include <string>

#include "nphost/browser/browser_function.h"
#include "nphost/browser/browser_table.h"
#include "nphost/browser/objects.h"

namespace nphost {
namespace {

constexpr char kUserAgent[] = "Mozilla/5.0 (Windows; nphost) nphost/1.0";

// The live instance for a per-instance variable; a breach for a stale one.
BrowserInstance* InstanceFor(const char* function, NPP npp) {
    if (!npp) return nullptr;
    BrowserInstance* instance = FindInstance(npp);
    if (!instance) {
        Browser().outcomes.Breach(std::string(function) + "(" + PointerText(npp) + ")" +
                                  DuringPluginCall() + ": not a live instance");
    }
    return instance;
}

void WriteBool(void* place, bool value) { *static_cast<NPBool*>(place) = value ? 1 : 0; }

NPError GetInstanceValue(NPP npp, NPNVariable variable, void* place, std::string& answer) {
    BrowserInstance* instance = InstanceFor("NPN_GetValue", npp);
    if (!instance) return NPERR_INVALID_INSTANCE_ERROR;
    switch (variable) {
        case NPNVnetscapeWindow:
            if (!instance->pageWindow) return NPERR_GENERIC_ERROR;
            *static_cast<HWND*>(place) = instance->pageWindow;
            answer = PointerText(instance->pageWindow);
            return NPERR_NO_ERROR;
        case NPNVWindowNPObject:
        case NPNVPluginElementNPObject: {
            NPObject* object = PageObjectFor(*instance, variable);
            if (!object) return NPERR_OUT_OF_MEMORY_ERROR;
            *static_cast<NPObject**>(place) = object;
            answer = "object " + PointerText(object);
            return NPERR_NO_ERROR;
        }
        case NPNVdocumentOrigin: {
            // The page's origin, "null" (opaque) unless --origin names one; the caller frees
            // the text with NPN_MemFree.
            const std::string& origin = Browser().documentOrigin;
            const uint32_t size = static_cast<uint32_t>(origin.size() + 1);
            char* text = static_cast<char*>(Browser().memory.Allocate(size));
            if (!text) return NPERR_OUT_OF_MEMORY_ERROR;
            std::memcpy(text, origin.c_str(), origin.size() + 1);
            *static_cast<char**>(place) = text;
            answer = QuotedText(text) + " at " + PointerText(text);
            return NPERR_NO_ERROR;
        }
        default:
            return NPERR_GENERIC_ERROR;
    }
}

NPError GetBrowserValue(NPP npp, NPNVariable variable, void* place, std::string& answer) {
    switch (variable) {
        case NPNVjavascriptEnabledBool:
        case NPNVSupportsWindowless:
            WriteBool(place, true);
            answer = "true";
            return NPERR_NO_ERROR;
        case NPNVasdEnabledBool:
        case NPNVisOfflineBool:
        case NPNVprivateModeBool:
        case NPNVsupportsAdvancedKeyHandling:
        case NPNVsupportsAsyncBitmapSurfaceBool:
        case NPNVsupportsAsyncWindowsDXGISurfaceBool:
        case NPNVmuteAudioBool:
            WriteBool(place, false);
            answer = "false";
            return NPERR_NO_ERROR;
        case NPNVCSSZoomFactor:
            *static_cast<double*>(place) = 1.0;
            answer = "1.0";
            return NPERR_NO_ERROR;
        case NPNVnetscapeWindow:
        case NPNVWindowNPObject:
        case NPNVPluginElementNPObject:
        case NPNVdocumentOrigin:
            return GetInstanceValue(npp, variable, place, answer);
        default:
            return NPERR_GENERIC_ERROR;  // X11, XEmbed, Java, services: not on this host
    }
}

// NPN_GetValue or NPN_SetValue of `variable` (its name from `nameOf`) at `place`:
// `body(note)` answers the error code and may note what it answered or did, for the
// trace.
template <typename Variable, typename Body>
NPError ValueCall(const char* name, NPP npp, Variable variable,
                  std::string (*nameOf)(Variable), void* place, Body body) {
    std::string note;
    return BrowserFunction(
        name, static_cast<NPError>(NPERR_GENERIC_ERROR),
        [&] {
            return "npp=" + PointerText(npp) + ", " + nameOf(variable) + ", " +
                   PointerText(place);
        },
        [&] { return body(note); },
        [&](NPError error) { return ErrorText(error) + (note.empty() ? "" : ", " + note); });
}

NPError NP_LOADDS GetValue(NPP npp, NPNVariable variable, void* place) {
    return ValueCall("NPN_GetValue", npp, variable, BrowserVariableText, place,
                     [&](std::string& answer) {
                         return place ? GetBrowserValue(npp, variable, place, answer)
                                      : static_cast<NPError>(NPERR_INVALID_PARAM);
                     });
}

NPError SetInstanceValue(BrowserInstance& instance, NPPVariable variable, void* value,
                         std::string& effect) {
    switch (variable) {
        case NPPVpluginWindowBool:
            // The value is the boolean itself, in the pointer: null declares windowless.
            instance.windowless = value == nullptr;
            effect = instance.windowless ? "windowless" : "windowed";
            return NPERR_NO_ERROR;
        case NPPVpluginTransparentBool:
            instance.transparent = value != nullptr;
            effect = instance.transparent ? "transparent" : "opaque";
            return NPERR_NO_ERROR;
        case NPPVpluginDrawingModel:
            return reinterpret_cast<intptr_t>(value) == NPDrawingModelSyncWin
                       ? NPERR_NO_ERROR
                       : NPERR_GENERIC_ERROR;
        case NPPVpluginKeepLibraryInMemory:
        case NPPVjavascriptPushCallerBool:
        case NPPVpluginUrlRequestsDisplayedBool:
        case NPPVpluginWantsAllNetworkStreams:
        case NPPVpluginUsesDOMForCursorBool:
        case NPPVpluginIsPlayingAudio:
            return NPERR_NO_ERROR;  // taken note of; nothing in a headless host depends on it
        default:
            return NPERR_GENERIC_ERROR;
    }
}

NPError NP_LOADDS SetValue(NPP npp, NPPVariable variable, void* value) {
    return ValueCall("NPN_SetValue", npp, variable, PluginVariableText, value,
                     [&](std::string& effect) {
                         BrowserInstance* instance = InstanceFor("NPN_SetValue", npp);
                         return instance ? SetInstanceValue(*instance, variable, value, effect)
                                         : static_cast<NPError>(NPERR_INVALID_INSTANCE_ERROR);
                     });
}

const char* NP_LOADDS UserAgent(NPP npp) {
    return BrowserFunction(
        "NPN_UserAgent", kUserAgent, [&] { return "npp=" + PointerText(npp); },
        [] { return kUserAgent; }, [](const char* agent) { return QuotedText(agent); });
}

void NP_LOADDS Status(NPP npp, const char* message) {
    TracedOnly("NPN_Status",
               [&] { return "npp=" + PointerText(npp) + ", " + QuotedText(message); });
}

// Nothing is on screen, so there is nothing to repaint.
void NP_LOADDS InvalidateRect(NPP npp, NPRect* rect) {
    TracedOnly("NPN_InvalidateRect", [&] {
        std::string area = "null";
        if (rect) {
            area = "{top=" + std::to_string(rect->top) + ", left=" + std::to_string(rect->left) +
                   ", bottom=" + std::to_string(rect->bottom) +
                   ", right=" + std::to_string(rect->right) + "}";
        }
        return "npp=" + PointerText(npp) + ", " + area;
    });
}

void NP_LOADDS InvalidateRegion(NPP npp, NPRegion region) {
    TracedOnly("NPN_InvalidateRegion",
               [&] { return "npp=" + PointerText(npp) + ", " + PointerText(region); });
}

void NP_LOADDS ForceRedraw(NPP npp) {
    TracedOnly("NPN_ForceRedraw", [&] { return "npp=" + PointerText(npp); });
}

void NP_LOADDS PushPopupsEnabledState(NPP npp, NPBool enabled) {
    TracedOnly("NPN_PushPopupsEnabledState",
               [&] { return "npp=" + PointerText(npp) + ", " + BoolText(enabled); });
}

void NP_LOADDS PopPopupsEnabledState(NPP npp) {
    TracedOnly("NPN_PopPopupsEnabledState", [&] { return "npp=" + PointerText(npp); });
}

}  // namespace

void InstallValueFunctions(NPNetscapeFuncs& funcs) {
    funcs.getvalue = GetValue;
    funcs.setvalue = SetValue;
    funcs.uagent = UserAgent;
    funcs.status = Status;
    funcs.invalidaterect = InvalidateRect;
    funcs.invalidateregion = InvalidateRegion;
    funcs.forceredraw = ForceRedraw;
    funcs.pushpopupsenabledstate = PushPopupsEnabledState;
    funcs.poppopupsenabledstate = PopPopupsEnabledState;
}

}  // namespace nphost
