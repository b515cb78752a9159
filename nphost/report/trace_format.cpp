#include "nphost/report/trace.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace nphost {
namespace {

constexpr size_t kQuotedLimit = 200;

std::string Named(const char* name, long value) {
    return std::string(name) + " (" + std::to_string(value) + ")";
}

template <typename Variable>
struct Name {
    Variable value;
    const char* name;
};

template <typename Variable, size_t N>
const char* NameOf(const Name<Variable> (&names)[N], Variable value, const char* unknown) {
    for (const Name<Variable>& entry : names) {
        if (entry.value == value) return entry.name;
    }
    return unknown;
}

}  // namespace

std::string PointerText(const void* pointer) {
    char text[2 + 16 + 1];
    std::snprintf(text, sizeof text, "0x%0*" PRIxPTR, static_cast<int>(2 * sizeof(void*)),
                  reinterpret_cast<uintptr_t>(pointer));
    return text;
}

std::string BoolText(bool value) { return value ? "true" : "false"; }

std::string QuotedText(const char* text) {
    if (!text) return "null";
    return QuotedText(text, std::strlen(text));
}

std::string QuotedText(const char* bytes, size_t length) {
    if (!bytes) return "null";
    std::string quoted = "\"";
    const size_t shown = length < kQuotedLimit ? length : kQuotedLimit;
    for (size_t i = 0; i < shown; ++i) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '"' || byte == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(byte);
        } else if (byte < 0x20 || byte == 0x7f) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            quoted += escape;
        } else {
            quoted += static_cast<char>(byte);
        }
    }
    quoted += '"';
    if (shown < length) quoted += "... (" + std::to_string(length) + " bytes)";
    return quoted;
}

std::string ErrorText(NPError error) {
    static const char* const names[] = {
        "NPERR_NO_ERROR",           "NPERR_GENERIC_ERROR",
        "NPERR_INVALID_INSTANCE_ERROR", "NPERR_INVALID_FUNCTABLE_ERROR",
        "NPERR_MODULE_LOAD_FAILED_ERROR", "NPERR_OUT_OF_MEMORY_ERROR",
        "NPERR_INVALID_PLUGIN_ERROR", "NPERR_INVALID_PLUGIN_DIR_ERROR",
        "NPERR_INCOMPATIBLE_VERSION_ERROR", "NPERR_INVALID_PARAM",
        "NPERR_INVALID_URL",        "NPERR_FILE_NOT_FOUND",
        "NPERR_NO_DATA",            "NPERR_STREAM_NOT_SEEKABLE",
        "NPERR_TIME_RANGE_NOT_SUPPORTED", "NPERR_MALFORMED_SITE",
    };
    const bool known = error >= 0 && error < static_cast<NPError>(std::size(names));
    return Named(known ? names[error] : "unknown NPError", error);
}

std::string PluginVariableText(NPPVariable variable) {
    static const Name<NPPVariable> names[] = {
        {NPPVpluginNameString, "NPPVpluginNameString"},
        {NPPVpluginDescriptionString, "NPPVpluginDescriptionString"},
        {NPPVpluginWindowBool, "NPPVpluginWindowBool"},
        {NPPVpluginTransparentBool, "NPPVpluginTransparentBool"},
        {NPPVjavaClass, "NPPVjavaClass"},
        {NPPVpluginWindowSize, "NPPVpluginWindowSize"},
        {NPPVpluginTimerInterval, "NPPVpluginTimerInterval"},
        {NPPVpluginScriptableInstance, "NPPVpluginScriptableInstance"},
        {NPPVpluginScriptableIID, "NPPVpluginScriptableIID"},
        {NPPVjavascriptPushCallerBool, "NPPVjavascriptPushCallerBool"},
        {NPPVpluginKeepLibraryInMemory, "NPPVpluginKeepLibraryInMemory"},
        {NPPVpluginNeedsXEmbed, "NPPVpluginNeedsXEmbed"},
        {NPPVpluginScriptableNPObject, "NPPVpluginScriptableNPObject"},
        {NPPVformValue, "NPPVformValue"},
        {NPPVpluginUrlRequestsDisplayedBool, "NPPVpluginUrlRequestsDisplayedBool"},
        {NPPVpluginWantsAllNetworkStreams, "NPPVpluginWantsAllNetworkStreams"},
        {NPPVpluginNativeAccessibleAtkPlugId, "NPPVpluginNativeAccessibleAtkPlugId"},
        {NPPVpluginCancelSrcStream, "NPPVpluginCancelSrcStream"},
        {NPPVsupportsAdvancedKeyHandling, "NPPVsupportsAdvancedKeyHandling"},
        {NPPVpluginUsesDOMForCursorBool, "NPPVpluginUsesDOMForCursorBool"},
        {NPPVpluginDrawingModel, "NPPVpluginDrawingModel"},
        {NPPVpluginIsPlayingAudio, "NPPVpluginIsPlayingAudio"},
    };
    return Named(NameOf(names, variable, "unknown NPPVariable"), variable);
}

std::string BrowserVariableText(NPNVariable variable) {
    static const Name<NPNVariable> names[] = {
        {NPNVxDisplay, "NPNVxDisplay"},
        {NPNVxtAppContext, "NPNVxtAppContext"},
        {NPNVnetscapeWindow, "NPNVnetscapeWindow"},
        {NPNVjavascriptEnabledBool, "NPNVjavascriptEnabledBool"},
        {NPNVasdEnabledBool, "NPNVasdEnabledBool"},
        {NPNVisOfflineBool, "NPNVisOfflineBool"},
        {NPNVserviceManager, "NPNVserviceManager"},
        {NPNVDOMElement, "NPNVDOMElement"},
        {NPNVDOMWindow, "NPNVDOMWindow"},
        {NPNVToolkit, "NPNVToolkit"},
        {NPNVSupportsXEmbedBool, "NPNVSupportsXEmbedBool"},
        {NPNVWindowNPObject, "NPNVWindowNPObject"},
        {NPNVPluginElementNPObject, "NPNVPluginElementNPObject"},
        {NPNVSupportsWindowless, "NPNVSupportsWindowless"},
        {NPNVprivateModeBool, "NPNVprivateModeBool"},
        {NPNVsupportsAdvancedKeyHandling, "NPNVsupportsAdvancedKeyHandling"},
        {NPNVdocumentOrigin, "NPNVdocumentOrigin"},
        {NPNVCSSZoomFactor, "NPNVCSSZoomFactor"},
        {NPNVpluginDrawingModel, "NPNVpluginDrawingModel"},
        {NPNVsupportsAsyncBitmapSurfaceBool, "NPNVsupportsAsyncBitmapSurfaceBool"},
        {NPNVsupportsAsyncWindowsDXGISurfaceBool, "NPNVsupportsAsyncWindowsDXGISurfaceBool"},
        {NPNVpreferredDXGIAdapter, "NPNVpreferredDXGIAdapter"},
        {NPNVmuteAudioBool, "NPNVmuteAudioBool"},
    };
    return Named(NameOf(names, variable, "unknown NPNVariable"), variable);
}

std::string VersionText(uint16_t version) {
    return std::to_string(version >> 8) + "." + std::to_string(version & 0xff);
}

}  // namespace nphost
