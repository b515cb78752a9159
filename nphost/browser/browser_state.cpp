#include "nphost/browser/browser_state.h"

#include <cstdio>

#include "nphost/browser/browser_function.h"
#include "nphost/browser/browser_table.h"

namespace nphost {
namespace {

NPNetscapeFuncs MakeBrowserFuncs() {
    NPNetscapeFuncs funcs{};
    funcs.size = sizeof(NPNetscapeFuncs);
    funcs.version = kBrowserNpapiVersion;
    InstallMemoryFunctions(funcs);
    InstallIdentifierFunctions(funcs);
    InstallObjectFunctions(funcs);
    InstallScriptingFunctions(funcs);
    InstallValueFunctions(funcs);
    InstallUnsupportedFunctions(funcs);
    return funcs;
}

}  // namespace

BrowserState& Browser() {
    static BrowserState state;
    return state;
}

BrowserInstance* FindInstance(NPP npp) {
    auto& instances = Browser().instances;
    const auto found = instances.find(npp);
    return found == instances.end() ? nullptr : found->second;
}

std::string DuringPluginCall() {
    const char* call = Browser().trace.PluginCallInProgress();
    return call ? std::string(" in ") + call : std::string();
}

NPNetscapeFuncs* BrowserFuncs() {
    static NPNetscapeFuncs funcs = MakeBrowserFuncs();
    return &funcs;
}

void ReportNphostException(const char* browserFunction, const char* what) noexcept {
    try {
        Browser().outcomes.NphostFailed(std::string(browserFunction) + ": " + what);
    } catch (...) {
        std::fputs("nphost: internal failure: out of memory\n", stderr);
    }
}

}  // namespace nphost
