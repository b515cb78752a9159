#include "nphost/dll/plugin_module.h"

#include "nphost/browser/browser_state.h"
#include "nphost/report/process_report.h"
#include "nphost/report/trace.h"

namespace nphost {
namespace {

// GetProcAddress gives a generic function pointer; the entry point's own type is known
// from its name. The detour through a function without arguments keeps GCC from
// warning about the cast.
template <typename Function>
Function As(FARPROC procedure) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(procedure));
}

EntryPoints FindEntryPoints(const PluginModule& module) {
    EntryPoints entry;
    entry.getEntryPoints = As<NP_GetEntryPointsFunc>(module.Export("NP_GetEntryPoints"));
    entry.initialize = As<NP_InitializeFunc>(module.Export("NP_Initialize"));
    entry.shutdown = As<NP_ShutdownFunc>(module.Export("NP_Shutdown"));
    entry.getMimeDescription =
        As<NP_GetMIMEDescriptionFunc>(module.Export("NP_GetMIMEDescription"));
    entry.decoratedNamesOnly =
        !entry.getEntryPoints && module.Export("NP_GetEntryPoints@4") != nullptr;
    return entry;
}

std::string LoadFailureText(const std::string& path, DWORD windowsError) {
    return "cannot load " + path + ": LoadLibrary failed with Windows error " +
           WindowsErrorText(windowsError) + " (" + ErrorText(NPERR_MODULE_LOAD_FAILED_ERROR) +
           ")";
}

std::string MissingEntryPointsText(const std::string& path, const EntryPoints& entry) {
    std::string missing;
    if (!entry.getEntryPoints) missing += " NP_GetEntryPoints";
    if (!entry.initialize) missing += " NP_Initialize";
    if (!entry.shutdown) missing += " NP_Shutdown";
    const std::string hint = entry.decoratedNamesOnly
                                 ? "; it exports NP_GetEntryPoints@4, the decorated stdcall "
                                   "name, where browsers look up the plain one"
                                 : "";
    return path + " does not export" + missing + hint + " (" +
           ErrorText(NPERR_INVALID_PLUGIN_ERROR) + ")";
}

}  // namespace

bool PluginModule::Load(const std::string& path, DWORD& windowsError) {
    Unload();
    TracedCall call(Browser().trace, "LoadLibrary",
                    [&] { return "LoadLibrary(" + QuotedText(path.c_str()) + ")"; });
    // Without a dialog box for a DLL that cannot be loaded: this host has no user.
    const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    module_ = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    windowsError = module_ ? 0 : GetLastError();
    SetErrorMode(previousMode);
    SetCrashReportPlugin(module_);
    call.Result([&] {
        return module_ ? PointerText(module_) : "null, error " + WindowsErrorText(windowsError);
    });
    return module_ != nullptr;
}

void PluginModule::Unload() {
    if (!module_) return;
    TracedCall call(Browser().trace, "FreeLibrary",
                    [&] { return "FreeLibrary(" + PointerText(module_) + ")"; });
    FreeLibrary(module_);
    SetCrashReportPlugin(nullptr);
    module_ = nullptr;
}

FARPROC PluginModule::Export(const char* name) const {
    return module_ ? GetProcAddress(module_, name) : nullptr;
}

std::optional<EntryPoints> LoadPlugin(PluginModule& module, const std::string& path) {
    OutcomeRecorder& outcomes = Browser().outcomes;
    DWORD windowsError = 0;
    if (!module.Load(path, windowsError)) {
        outcomes.PluginUnusable(LoadFailureText(path, windowsError));
        return std::nullopt;
    }
    const EntryPoints entry = FindEntryPoints(module);
    if (!entry.Complete()) outcomes.PluginUnusable(MissingEntryPointsText(path, entry));
    return entry;
}

std::string WindowsErrorText(DWORD error) {
    char message[256] = "";
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       0, message, sizeof message, nullptr);
    std::string text(message, length);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return std::to_string(error) + (text.empty() ? "" : " (" + text + ")");
}

}  // namespace nphost
