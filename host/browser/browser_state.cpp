#include "host/browser/browser_state.h"

#include <cstdio>

#include "host/browser/browser_function.h"
#include "host/browser/host_browser_table.h"

namespace nphost {
namespace {

NPNetscapeFuncs MakeBrowserFuncs() {
    NPNetscapeFuncs funcs{};
    funcs.size = sizeof(NPNetscapeFuncs);
    funcs.version = kHostNpapiVersion;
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

HostInstance* FindInstance(NPP npp) {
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

void ReportHostException(const char* browserFunction, const char* what) noexcept {
    try {
        Browser().outcomes.HostFailed(std::string(browserFunction) + ": " + what);
    } catch (...) {
        std::fputs("nphost: internal failure: out of memory\n", stderr);
    }
}

}  // namespace nphost
