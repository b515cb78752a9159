#pragma once
// Reports on the nphost process itself: a crash while driving a plug-in becomes a report
// and an exit status instead of a debugger, and its memory and handles can be measured
// for watching a plug-in over many cycles.

#include <windows.h>

#include <cstdint>
#include <string>

namespace nphost {

// From now on an unhandled exception ends the process with kExitRuleBreach when it
// happened in the plug-in (a C++ exception escaping it included), kExitNphostFailure
// otherwise; the report names the faulting module, the exception and the call.
void InstallCrashReport();

// The DLL that counts as the plug-in for crash reports; null while none is loaded.
void SetCrashReportPlugin(HMODULE plugin);

struct ProcessUsage {
    uint64_t workingSet = 0;
    uint64_t peakWorkingSet = 0;
    uint64_t privateUsage = 0;
    uint64_t pagefileUsage = 0;
    uint32_t handles = 0;
    bool handlesCounted = false;  // GetProcessHandleCount gave nothing, so they were counted
};

ProcessUsage MeasureProcessUsage();

// "working_set=... peak_working_set=... private=... pagefile=... handles=... handle_source=..."
std::string ProcessUsageText(const ProcessUsage& usage);

}  // namespace nphost
