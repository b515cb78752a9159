#include "nphost/report/process_report.h"

#include <cstdint>
#include <cstdio>

#include "nphost/browser/browser_state.h"
#include "nphost/report/outcomes.h"

namespace nphost {
namespace {

HMODULE crashPlugin = nullptr;

// The codes with which GCC's and MSVC's runtimes raise a C++ exception on Windows.
constexpr DWORD kGccCppException = 0x20474343;
constexpr DWORD kMsvcCppException = 0xE06D7363;

// The module the code at `address` belongs to; null for none.
HMODULE ModuleAt(const void* address) {
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCSTR>(address), &module)) {
        return nullptr;
    }
    return module;
}

// Runs on a broken process: no allocation, nothing but printing and leaving.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info) {
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    const void* address = info->ExceptionRecord->ExceptionAddress;
    const HMODULE faulting = ModuleAt(address);
    const bool cppException = code == kGccCppException || code == kMsvcCppException;
    const bool inPlugin = crashPlugin && (faulting == crashPlugin || cppException);
    const char* call = Browser().trace.PluginCallInProgress();
    std::fflush(stdout);
    std::fprintf(stderr, "nphost: %s %s (exception 0x%08lx at 0x%0*llx) in %s\n",
                 inPlugin ? "rule breach: the plug-in" : "internal failure: nphost",
                 cppException ? "let a C++ exception escape" : "crashed",
                 static_cast<unsigned long>(code), static_cast<int>(2 * sizeof(void*)),
                 static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(address)),
                 call ? call : "no call");
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), inPlugin ? kExitRuleBreach : kExitNphostFailure);
    return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

void InstallCrashReport() {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(ReportCrash);
}

void SetCrashReportPlugin(HMODULE plugin) { crashPlugin = plugin; }

}  // namespace nphost
