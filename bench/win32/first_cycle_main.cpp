// The plug-in cycle as a browser process first meets it: the first load of the DLL and
// of what it imports, and the first use of the probes' platform paths, which later
// cycles of the process do not pay again. Each run of this program times, once each and
// in this process, loading and unloading the empty DLL, the first-call floor, and the
// whole cycle of vl_marker.dll with a first call (load, entry points, initialise,
// instance, scriptable object, getCID, destroy, shut down, unload), and prints them as
// Google Benchmark CSV rows. scripts/bench.sh runs it
// many times; the report takes the best and the median across runs.
#include <windows.h>

#include <cstdio>
#include <string>

#include "bench/win32/getcid_floor.h"
#include "bench/win32/minimal_host.h"

namespace vlm::bench {
namespace {

double Seconds() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void PrintRow(const char* name, double seconds) {
    std::printf("\"%s\",1,%.3f,%.3f,us,,,,,\n", name, seconds * 1e6, seconds * 1e6);
}

template <typename Work>
double Time(Work work) {
    const double start = Seconds();
    work();
    return Seconds() - start;
}

}  // namespace
}  // namespace vlm::bench

int main() {
    using namespace vlm::bench;
    HostFuncs();
    // Warm the probes' platform paths, so that neither side pays their first use.
    DeleteStoredValue();
    const std::string expected = FirstCallFloor();

    const double empty = Time([] {
        HMODULE module = LoadLibraryA("vlm_empty.dll");
        if (module != nullptr) FreeLibrary(module);
    });

    DeleteStoredValue();
    std::string answer;
    const double cycle = Time([&answer] {
        PluginModule plugin = LoadPlugin("vl_marker.dll");
        {
            PluginPage page(plugin);
            answer = page.CallGetCid();
        }
        UnloadPlugin(plugin);
    });

    DeleteStoredValue();
    const double floor = Time([] { FirstCallFloor(); });

    if (expected.empty() || answer != expected) {
        std::printf("\"FirstCycle_Plugin\",1,0,0,us,,,,true,\"unexpected answer '%s'\"\n",
                    answer.c_str());
        return 1;
    }
    PrintRow("FirstCycle_EmptyDll", empty);
    PrintRow("FirstCycle_Plugin", cycle);
    PrintRow("FirstCycle_FirstCallFloor", floor);
    return 0;
}
