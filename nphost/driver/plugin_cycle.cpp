#include "nphost/driver/plugin_cycle.h"

#include <memory>
#include <optional>
#include <vector>

#include "nphost/browser/browser_table.h"
#include "nphost/browser/objects.h"
#include "nphost/dll/plugin_module.h"
#include "nphost/report/trace.h"

namespace nphost {
namespace {

// The plug-in table members this host calls; a null one is a breach.
bool HasEveryCalledFunction(const NPPluginFuncs& funcs) {
    struct Member {
        const char* name;
        bool present;
    };
    const Member members[] = {
        {"newp", funcs.newp != nullptr},
        {"destroy", funcs.destroy != nullptr},
        {"setwindow", funcs.setwindow != nullptr},
        {"getvalue", funcs.getvalue != nullptr},
    };
    bool complete = true;
    for (const Member& member : members) {
        if (member.present) continue;
        Browser().outcomes.Breach(std::string("NP_GetEntryPoints left the plug-in table's ") +
                                  member.name + " null");
        complete = false;
    }
    return complete;
}

bool GetEntryPoints(const EntryPoints& entry, NPPluginFuncs& funcs) {
    BrowserState& browser = Browser();
    funcs = NPPluginFuncs{};
    funcs.size = sizeof(NPPluginFuncs);
    funcs.version = kBrowserNpapiVersion;
    NPError error = NPERR_NO_ERROR;
    {
        TracedCall call(browser.trace, "NP_GetEntryPoints", [&] {
            return "NP_GetEntryPoints({size=" + std::to_string(funcs.size) +
                   ", version=" + VersionText(funcs.version) + "})";
        });
        error = entry.getEntryPoints(&funcs);
        call.Result([&] {
            return ErrorText(error) + ", table version " + VersionText(funcs.version);
        });
    }
    if (error != NPERR_NO_ERROR) {
        browser.outcomes.PluginUnusable(
            "the plug-in could not be initialised: NP_GetEntryPoints returned " +
            ErrorText(error));
        return false;
    }
    if (!HasEveryCalledFunction(funcs)) return false;
    if ((funcs.version >> 8) > NP_VERSION_MAJOR) {
        browser.outcomes.PluginUnusable("the plug-in's table has version " +
                                        VersionText(funcs.version) + ", newer than NPAPI " +
                                        VersionText(kBrowserNpapiVersion) + " (" +
                                        ErrorText(NPERR_INCOMPATIBLE_VERSION_ERROR) + ")");
        return false;
    }
    return true;
}

bool Initialize(const EntryPoints& entry) {
    BrowserState& browser = Browser();
    NPNetscapeFuncs* funcs = BrowserFuncs();
    NPError error = NPERR_NO_ERROR;
    {
        TracedCall call(browser.trace, "NP_Initialize", [&] {
            return "NP_Initialize({size=" + std::to_string(funcs->size) +
                   ", version=" + VersionText(funcs->version) + "})";
        });
        error = entry.initialize(funcs);
        call.Result([&] { return ErrorText(error); });
    }
    if (error == NPERR_NO_ERROR) return true;
    browser.outcomes.PluginUnusable(
        "the plug-in could not be initialised: NP_Initialize returned " + ErrorText(error));
    return false;
}

void Shutdown(const EntryPoints& entry) {
    NPError error = NPERR_NO_ERROR;
    {
        TracedCall call(Browser().trace, "NP_Shutdown", [] { return std::string("NP_Shutdown()"); });
        error = entry.shutdown();
        call.Result([&] { return ErrorText(error); });
    }
    if (error != NPERR_NO_ERROR) {
        Browser().outcomes.PluginUnusable(
            "the plug-in could not be shut down: NP_Shutdown returned " + ErrorText(error));
    }
}

void DriveInstances(const NPPluginFuncs& funcs, const NphostOptions& options,
                    const std::string& mimeType, std::FILE* out) {
    std::vector<std::unique_ptr<BrowserInstance>> instances;
    bool usable = true;
    for (uint32_t i = 0; usable && i < options.instances; ++i) {
        auto instance = std::make_unique<BrowserInstance>();
        usable = NewInstance(funcs, *instance, mimeType);
        if (usable) instances.push_back(std::move(instance));
    }
    for (size_t i = 0; usable && i < instances.size(); ++i) {
        GiveWindow(funcs, *instances[i]);
        usable = ObtainScriptableObjectOf(funcs, *instances[i]);
    }
    if (usable && options.method) {
        for (uint32_t round = 0; usable && round < options.repeat; ++round) {
            for (size_t i = 0; usable && i < instances.size(); ++i) {
                usable = CallMethod(*instances[i], *options.method, options.arguments, out);
            }
        }
    }
    for (auto& instance : instances) DestroyInstance(funcs, *instance);
}

// What must be gone once the plug-in is shut down.
void ReportWhatOutlivedShutdown() {
    ReportObjectsAliveAtShutdown();
    BrowserMemory& memory = Browser().memory;
    for (const auto& block : memory.LiveBlocks()) {
        Browser().outcomes.Breach("the NPN_MemAlloc buffer " + PointerText(block.first) + " (" +
                                  std::to_string(block.second) + " bytes) is still alive at shutdown");
    }
    memory.FreeAll();
}

}  // namespace

void RunPluginCycle(const NphostOptions& options, const std::string& pluginPath,
                    const std::string& mimeType, std::FILE* out) {
    PluginModule module;
    const std::optional<EntryPoints> entry = LoadPlugin(module, pluginPath);
    if (!entry || !entry->Complete()) return;
    NPPluginFuncs funcs;
    if (GetEntryPoints(*entry, funcs) && Initialize(*entry)) {
        DriveInstances(funcs, options, mimeType, out);
        Shutdown(*entry);
    }
    ReportWhatOutlivedShutdown();
}

}  // namespace nphost
