#include "nphost/report/process_report.h"

#include <psapi.h>

namespace nphost {
namespace {

// Wine answers GetProcessHandleCount with 0. Handle values are multiples of 4, handed out
// lowest first, so the open ones are found by asking about each value in turn until a
// long run of closed ones. (Wine's list of every handle in the system is no way out: its
// server can crash when asked for it while other processes come and go.)
uint32_t CountHandlesByScanning() {
    constexpr uintptr_t kStep = 4;
    constexpr uintptr_t kClosedRunToStop = 4096;
    constexpr uintptr_t kLastValue = uintptr_t{1} << 24;
    uint32_t open = 0;
    uintptr_t closedRun = 0;
    for (uintptr_t value = kStep; value < kLastValue && closedRun < kClosedRunToStop;
         value += kStep) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
            ++open;
            closedRun = 0;
        } else {
            ++closedRun;
        }
    }
    return open;
}

}  // namespace

ProcessUsage MeasureProcessUsage() {
    ProcessUsage usage;
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(GetCurrentProcess(),
                             reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                             sizeof counters)) {
        usage.workingSet = counters.WorkingSetSize;
        usage.peakWorkingSet = counters.PeakWorkingSetSize;
        usage.privateUsage = counters.PrivateUsage;
        usage.pagefileUsage = counters.PagefileUsage;
    }
    DWORD handles = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &handles) && handles > 0) {
        usage.handles = handles;
    } else {
        usage.handles = CountHandlesByScanning();
        usage.handlesCounted = true;
    }
    return usage;
}

std::string ProcessUsageText(const ProcessUsage& usage) {
    return "working_set=" + std::to_string(usage.workingSet) +
           " peak_working_set=" + std::to_string(usage.peakWorkingSet) +
           " private=" + std::to_string(usage.privateUsage) +
           " pagefile=" + std::to_string(usage.pagefileUsage) +
           " handles=" + std::to_string(usage.handles) + " handle_source=" +
           (usage.handlesCounted ? "handle_scan" : "GetProcessHandleCount");
}

}  // namespace nphost
