// nphost: a headless browser host for NPAPI plug-ins. Loads a plug-in DLL as a Windows
// browser does and drives it as a page's script would; see UsageText for the details.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "nphost/browser/browser_state.h"
#include "nphost/command_line.h"
#include "nphost/dll/plugin_metadata.h"
#include "nphost/driver/plugin_cycle.h"
#include "nphost/report/outcomes.h"
#include "nphost/report/process_report.h"

namespace nphost {
namespace {

int RunCycles(const NphostOptions& options) {
    BrowserState& browser = Browser();
    PluginMetadata metadata;
    std::string reason;
    std::string mimeType;
    if (!ReadPluginMetadata(options.pluginPath, metadata, reason) ||
        !ChooseMimeType(metadata, options.mimeType, mimeType, reason)) {
        browser.outcomes.PluginUnusable(reason);
        return browser.outcomes.Status();
    }
    ProcessUsage afterWarmUp;
    uint32_t cycle = 0;
    while (cycle < options.cycles) {
        RunPluginCycle(options, metadata.path, mimeType, stdout);
        ++cycle;
        if (cycle == 1 && options.reportProcessUsage) afterWarmUp = MeasureProcessUsage();
        if (browser.outcomes.AnyReported()) break;
    }
    if (options.reportProcessUsage) {
        const ProcessUsage atEnd = MeasureProcessUsage();
        std::printf("after warm-up (cycle 1): %s\n", ProcessUsageText(afterWarmUp).c_str());
        std::printf("at the end (cycle %lu of %lu): %s\n", static_cast<unsigned long>(cycle),
                    static_cast<unsigned long>(options.cycles), ProcessUsageText(atEnd).c_str());
    }
    return browser.outcomes.Status();
}

int Run(const std::vector<std::string>& arguments) {
    NphostOptions options;
    std::string error;
    if (!ParseCommandLine(arguments, options, error)) {
        std::fprintf(stderr, "nphost: %s\nTry 'nphost --help'.\n", error.c_str());
        return kExitUsage;
    }
    if (options.help) {
        std::fputs(UsageText(), stdout);
        return kExitSuccess;
    }
    InstallCrashReport();
    Browser().trace.Enable(options.trace);
    Browser().documentOrigin = options.documentOrigin;
    if (options.info) {
        ShowPluginInfo(options.pluginPath, stdout);
        return Browser().outcomes.Status();
    }
    return RunCycles(options);
}

}  // namespace
}  // namespace nphost

int main(int argc, char** argv) {
    int status = nphost::kExitNphostFailure;
    try {
        status = nphost::Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "nphost: internal failure: %s\n", error.what());
    }
    std::fflush(stdout);
    return status;
}
