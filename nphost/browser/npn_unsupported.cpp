// The browser functions a headless host has nothing behind: streams and URLs, Java,
// timers, menus, events, asynchronous drawing, calls from other threads. Each answers
// as "not supported" (an error code, false, null or 0) and is traced like any call.

#include <initializer_list>
#include <string>

#include "nphost/browser/browser_function.h"
#include "nphost/browser/browser_table.h"

namespace nphost {
namespace {

std::string P(const void* pointer) { return PointerText(pointer); }
std::string Q(const char* text) { return QuotedText(text); }
std::string N(long long number) { return std::to_string(number); }

std::string Join(std::initializer_list<std::string> parts) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

template <typename Result, typename MakeArgs>
Result NotSupported(const char* name, Result answer, const char* answerText, MakeArgs makeArgs) {
    return BrowserFunction(name, answer, makeArgs, [&] { return answer; },
                           [&](Result) { return std::string(answerText) + " (not supported)"; });
}

template <typename MakeArgs>
void NotSupported(const char* name, MakeArgs makeArgs) {
    NotSupported(name, 0, "nothing done", makeArgs);
}

constexpr NPError kError = NPERR_GENERIC_ERROR;
constexpr const char* kErrorText = "NPERR_GENERIC_ERROR (1)";

NPError NP_LOADDS GetURL(NPP npp, const char* url, const char* window) {
    return NotSupported("NPN_GetURL", kError, kErrorText,
                        [&] { return Join({P(npp), Q(url), Q(window)}); });
}

NPError NP_LOADDS PostURL(NPP npp, const char* url, const char* window, uint32_t len,
                          const char* buf, NPBool file) {
    return NotSupported("NPN_PostURL", kError, kErrorText, [&] {
        return Join({P(npp), Q(url), Q(window), N(len), P(buf), N(file)});
    });
}

NPError NP_LOADDS RequestRead(NPStream* stream, NPByteRange* rangeList) {
    return NotSupported("NPN_RequestRead", kError, kErrorText,
                        [&] { return Join({P(stream), P(rangeList)}); });
}

NPError NP_LOADDS NewStream(NPP npp, NPMIMEType type, const char* window, NPStream** stream) {
    return NotSupported("NPN_NewStream", kError, kErrorText,
                        [&] { return Join({P(npp), Q(type), Q(window), P(stream)}); });
}

int32_t NP_LOADDS Write(NPP npp, NPStream* stream, int32_t len, void* buffer) {
    return NotSupported("NPN_Write", -1, "-1",
                        [&] { return Join({P(npp), P(stream), N(len), P(buffer)}); });
}

NPError NP_LOADDS DestroyStream(NPP npp, NPStream* stream, NPReason reason) {
    return NotSupported("NPN_DestroyStream", kError, kErrorText,
                        [&] { return Join({P(npp), P(stream), N(reason)}); });
}

void NP_LOADDS ReloadPlugins(NPBool reloadPages) {
    NotSupported("NPN_ReloadPlugins", [&] { return N(reloadPages); });
}

void* NP_LOADDS GetJavaEnv() {
    return NotSupported("NPN_GetJavaEnv", static_cast<void*>(nullptr), "null",
                        [] { return std::string(); });
}

void* NP_LOADDS GetJavaPeer(NPP npp) {
    return NotSupported("NPN_GetJavaPeer", static_cast<void*>(nullptr), "null",
                        [&] { return P(npp); });
}

NPError NP_LOADDS GetURLNotify(NPP npp, const char* url, const char* window, void* notifyData) {
    return NotSupported("NPN_GetURLNotify", kError, kErrorText,
                        [&] { return Join({P(npp), Q(url), Q(window), P(notifyData)}); });
}

NPError NP_LOADDS PostURLNotify(NPP npp, const char* url, const char* window, uint32_t len,
                                const char* buf, NPBool file, void* notifyData) {
    return NotSupported("NPN_PostURLNotify", kError, kErrorText, [&] {
        return Join({P(npp), Q(url), Q(window), N(len), P(buf), N(file), P(notifyData)});
    });
}

// Dropped: there is no event loop to run the function on later.
void NP_LOADDS PluginThreadAsyncCall(NPP npp, void (*function)(void*), void* userData) {
    NotSupported("NPN_PluginThreadAsyncCall", [&] {
        return Join({P(npp), P(reinterpret_cast<const void*>(function)), P(userData)});
    });
}

NPError NP_LOADDS GetValueForURL(NPP npp, NPNURLVariable variable, const char* url,
                                 char** value, uint32_t* len) {
    return NotSupported("NPN_GetValueForURL", kError, kErrorText,
                        [&] { return Join({P(npp), N(variable), Q(url), P(value), P(len)}); });
}

NPError NP_LOADDS SetValueForURL(NPP npp, NPNURLVariable variable, const char* url,
                                 const char* value, uint32_t len) {
    return NotSupported("NPN_SetValueForURL", kError, kErrorText,
                        [&] { return Join({P(npp), N(variable), Q(url), P(value), N(len)}); });
}

NPError NP_LOADDS GetAuthenticationInfo(NPP npp, const char* protocol, const char* host,
                                        int32_t port, const char* scheme, const char* realm,
                                        char** username, uint32_t* ulen, char** password,
                                        uint32_t* plen) {
    return NotSupported("NPN_GetAuthenticationInfo", kError, kErrorText, [&] {
        return Join({P(npp), Q(protocol), Q(host), N(port), Q(scheme), Q(realm), P(username),
                     P(ulen), P(password), P(plen)});
    });
}

uint32_t NP_LOADDS ScheduleTimer(NPP npp, uint32_t interval, NPBool repeat,
                                 void (*timerFunc)(NPP, uint32_t)) {
    return NotSupported("NPN_ScheduleTimer", 0u, "0", [&] {
        return Join({P(npp), N(interval), N(repeat), P(reinterpret_cast<const void*>(timerFunc))});
    });
}

void NP_LOADDS UnscheduleTimer(NPP npp, uint32_t timerID) {
    NotSupported("NPN_UnscheduleTimer", [&] { return Join({P(npp), N(timerID)}); });
}

NPError NP_LOADDS PopUpContextMenu(NPP npp, NPMenu* menu) {
    return NotSupported("NPN_PopUpContextMenu", kError, kErrorText,
                        [&] { return Join({P(npp), P(menu)}); });
}

NPBool NP_LOADDS ConvertPoint(NPP npp, double sourceX, double sourceY,
                              NPCoordinateSpace sourceSpace, double* destX, double* destY,
                              NPCoordinateSpace destSpace) {
    return NotSupported("NPN_ConvertPoint", static_cast<NPBool>(0), "false", [&] {
        return Join({P(npp), std::to_string(sourceX), std::to_string(sourceY), N(sourceSpace),
                     P(destX), P(destY), N(destSpace)});
    });
}

NPBool NP_LOADDS HandleEvent(NPP npp, void* event, NPBool handled) {
    return NotSupported("NPN_HandleEvent", static_cast<NPBool>(0), "false",
                        [&] { return Join({P(npp), P(event), N(handled)}); });
}

NPBool NP_LOADDS UnfocusInstance(NPP npp, NPFocusDirection direction) {
    return NotSupported("NPN_UnfocusInstance", static_cast<NPBool>(0), "false",
                        [&] { return Join({P(npp), N(direction)}); });
}

void NP_LOADDS URLRedirectResponse(NPP npp, void* notifyData, NPBool allow) {
    NotSupported("NPN_URLRedirectResponse",
                 [&] { return Join({P(npp), P(notifyData), N(allow)}); });
}

NPError NP_LOADDS InitAsyncSurface(NPP npp, NPSize* size, NPImageFormat format, void* initData,
                                   NPAsyncSurface* surface) {
    return NotSupported("NPN_InitAsyncSurface", kError, kErrorText,
                        [&] { return Join({P(npp), P(size), N(format), P(initData), P(surface)}); });
}

NPError NP_LOADDS FinalizeAsyncSurface(NPP npp, NPAsyncSurface* surface) {
    return NotSupported("NPN_FinalizeAsyncSurface", kError, kErrorText,
                        [&] { return Join({P(npp), P(surface)}); });
}

void NP_LOADDS SetCurrentAsyncSurface(NPP npp, NPAsyncSurface* surface, NPRect* changed) {
    NotSupported("NPN_SetCurrentAsyncSurface",
                 [&] { return Join({P(npp), P(surface), P(changed)}); });
}

}  // namespace

void InstallUnsupportedFunctions(NPNetscapeFuncs& funcs) {
    funcs.geturl = GetURL;
    funcs.posturl = PostURL;
    funcs.requestread = RequestRead;
    funcs.newstream = NewStream;
    funcs.write = Write;
    funcs.destroystream = DestroyStream;
    funcs.reloadplugins = ReloadPlugins;
    funcs.getJavaEnv = GetJavaEnv;
    funcs.getJavaPeer = GetJavaPeer;
    funcs.geturlnotify = GetURLNotify;
    funcs.posturlnotify = PostURLNotify;
    funcs.pluginthreadasynccall = PluginThreadAsyncCall;
    funcs.getvalueforurl = GetValueForURL;
    funcs.setvalueforurl = SetValueForURL;
    funcs.getauthenticationinfo = GetAuthenticationInfo;
    funcs.scheduletimer = ScheduleTimer;
    funcs.unscheduletimer = UnscheduleTimer;
    funcs.popupcontextmenu = PopUpContextMenu;
    funcs.convertpoint = ConvertPoint;
    funcs.handleevent = HandleEvent;
    funcs.unfocusinstance = UnfocusInstance;
    funcs.urlredirectresponse = URLRedirectResponse;
    funcs.initasyncsurface = InitAsyncSurface;
    funcs.finalizeasyncsurface = FinalizeAsyncSurface;
    funcs.setcurrentasyncsurface = SetCurrentAsyncSurface;
}

}  // namespace nphost
