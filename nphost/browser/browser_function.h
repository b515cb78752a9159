#pragma once
// The frame of every browser function. Each call goes on the trace, and no exception of
// the host's own may unwind through the plug-in's frames: each is caught here, reported,
// and the call answers its plain failure result.

#include <exception>
#include <string>

#include "nphost/browser/browser_state.h"
#include "nphost/report/trace.h"

namespace nphost {

void ReportNphostException(const char* browserFunction, const char* what) noexcept;

// Runs `body()` as the browser function `name`, on the trace as "name(ARGS)" with the
// text `makeArgs` gives, and "-> " the text `describeResult` gives for the answer (both
// made only when tracing is on). Answers `fallback` when the host fails.
template <typename Result, typename MakeArgs, typename Body, typename DescribeResult>
Result BrowserFunction(const char* name, Result fallback, MakeArgs makeArgs, Body body,
                       DescribeResult describeResult) noexcept {
    try {
        TracedCall call(Browser().trace, name,
                        [&] { return std::string(name) + "(" + makeArgs() + ")"; });
        const Result result = body();
        call.Result([&] { return describeResult(result); });
        return result;
    } catch (const std::exception& error) {
        ReportNphostException(name, error.what());
    } catch (...) {
        ReportNphostException(name, "unknown exception");
    }
    return fallback;
}

struct NoResultText {
    std::string operator()() const { return std::string(); }
};

// The same for a browser function that answers nothing; `describeEffect` may say what
// it did, for the trace.
template <typename MakeArgs, typename Body, typename DescribeEffect = NoResultText>
void BrowserProcedure(const char* name, MakeArgs makeArgs, Body body,
                      DescribeEffect describeEffect = {}) noexcept {
    BrowserFunction(
        name, 0, makeArgs,
        [&] {
            body();
            return 0;
        },
        [&](int) { return describeEffect(); });
}

// A browser function that answers nothing and does nothing but go on the trace.
template <typename MakeArgs>
void TracedOnly(const char* name, MakeArgs makeArgs) noexcept {
    BrowserProcedure(name, makeArgs, [] {});
}

}  // namespace nphost
