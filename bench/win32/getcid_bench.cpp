// getCID through the real vl_marker.dll, driven in-process by the minimal host, beside
// the floors: the same Win32 calls made directly in the same run. The stored path
// finds the value; the first-call path deletes it (outside the timing) before every
// call. The first plug-in cycle of a process is timed by first_cycle.exe in fresh
// processes; the cycle here is the repeated one a browser makes for every later page,
// the module loaded, used and unloaded each time. The DLLs are found beside the
// executable.
#include <benchmark/benchmark.h>

#include <windows.h>

#include <string>

#include "bench/win32/getcid_floor.h"
#include "bench/win32/minimal_host.h"

namespace vlm::bench {
namespace {

const char kPluginDll[] = "vl_marker.dll";
const char kEmptyDll[] = "vlm_empty.dll";

// The module, loaded for the length of one benchmark run.
class LoadedPlugin {
public:
    LoadedPlugin() : plugin_(LoadPlugin(kPluginDll)) {}
    ~LoadedPlugin() { UnloadPlugin(plugin_); }
    LoadedPlugin(const LoadedPlugin&) = delete;
    LoadedPlugin& operator=(const LoadedPlugin&) = delete;
    const PluginModule& get() const { return plugin_; }

private:
    PluginModule plugin_;
};

// Fails the benchmark unless the plug-in and the floor agree on a non-empty answer.
bool CheckAnswer(benchmark::State& state, const std::string& answer) {
    static const std::string expected = FirstCallStoreSequence();
    if (!answer.empty() && answer == expected) return true;
    state.SkipWithError(("unexpected answer '" + answer + "'").c_str());
    return false;
}

void GetCid_Stored_Plugin(benchmark::State& state) {
    const LoadedPlugin plugin;
    PluginPage page(plugin.get());
    if (!page.ok()) return state.SkipWithError("vl_marker.dll did not load or make an object");
    if (!CheckAnswer(state, page.CallGetCid())) return;
    for (auto _ : state) benchmark::DoNotOptimize(page.CallGetCid());
}

void GetCid_Stored_Floor(benchmark::State& state) {
    if (!CheckAnswer(state, FirstCallStoreSequence())) return;
    for (auto _ : state) benchmark::DoNotOptimize(StoredPathFloor());
}

void GetCid_FirstCall_Plugin(benchmark::State& state) {
    const LoadedPlugin plugin;
    PluginPage page(plugin.get());
    if (!page.ok()) return state.SkipWithError("vl_marker.dll did not load or make an object");
    DeleteStoredValue();
    if (!CheckAnswer(state, page.CallGetCid())) return;
    for (auto _ : state) {
        state.PauseTiming();
        DeleteStoredValue();
        state.ResumeTiming();
        benchmark::DoNotOptimize(page.CallGetCid());
    }
}

void GetCid_FirstCall_Floor(benchmark::State& state) {
    DeleteStoredValue();
    if (!CheckAnswer(state, FirstCallFloor())) return;
    for (auto _ : state) {
        state.PauseTiming();
        DeleteStoredValue();
        state.ResumeTiming();
        benchmark::DoNotOptimize(FirstCallFloor());
    }
}

void GetCid_FirstCall_StoreSequence(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        DeleteStoredValue();
        state.ResumeTiming();
        benchmark::DoNotOptimize(FirstCallStoreSequence());
    }
}

// Load, entry points, initialise, instance, scriptable object, getCID (value stored),
// destroy, shut down, unload.
std::string PluginCycle() {
    PluginModule plugin = LoadPlugin(kPluginDll);
    std::string answer;
    {
        PluginPage page(plugin);
        answer = page.CallGetCid();
    }
    UnloadPlugin(plugin);
    return answer;
}

void Cycle_Plugin_Repeat(benchmark::State& state) {
    if (!CheckAnswer(state, PluginCycle())) return;
    for (auto _ : state) benchmark::DoNotOptimize(PluginCycle());
}

void Cycle_EmptyDll(benchmark::State& state) {
    for (auto _ : state) {
        HMODULE module = LoadLibraryA(kEmptyDll);
        if (module == nullptr) return state.SkipWithError("vlm_empty.dll did not load");
        FreeLibrary(module);
    }
}

// The platform calls alone, to show where the first call's time goes.
void Probe_GetAdaptersInfo(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ProbeAdapters());
}

void Probe_GetVolumeInformationA(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ProbeVolumeSerial());
}

void Probe_GetComputerNameA(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ProbeComputerName());
}

}  // namespace

BENCHMARK(GetCid_Stored_Plugin)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(GetCid_Stored_Floor)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(GetCid_FirstCall_Plugin)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(GetCid_FirstCall_Floor)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(GetCid_FirstCall_StoreSequence)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Cycle_Plugin_Repeat)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Cycle_EmptyDll)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Probe_GetAdaptersInfo)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Probe_GetVolumeInformationA)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Probe_GetComputerNameA)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace vlm::bench

BENCHMARK_MAIN();
