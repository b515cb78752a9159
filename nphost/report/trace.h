#pragma once
// The trace of every call between host and plug-in, on standard error: one line a call
// with its arguments and result, calls made inside another call indented under it.
// The calls in progress are tracked even when tracing is off, for crash reports. Also
// the texts that the trace and the messages show: pointers, quoted strings, NPAPI codes
// by name.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "npapi/npapi.h"

namespace nphost {

std::string PointerText(const void* pointer);
std::string BoolText(bool value);  // "true", "false"
// The text in double quotes with control bytes escaped, shortened past 200 bytes;
// null for a null pointer.
std::string QuotedText(const char* text);
std::string QuotedText(const char* bytes, size_t length);
std::string ErrorText(NPError error);  // "NPERR_GENERIC_ERROR (1)"
std::string PluginVariableText(NPPVariable variable);
std::string BrowserVariableText(NPNVariable variable);
std::string VersionText(uint16_t version);  // "0.29"

class CallTrace {
public:
    void Enable(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }

    void Begin(const char* name, std::string header);
    void End(const std::string& result);
    void Note(const std::string& text);

    // The innermost call into the plug-in in progress (not a browser function), or null.
    const char* PluginCallInProgress() const;

private:
    struct Frame {
        const char* name;
        std::string header;
        bool headerPrinted;
    };
    void PrintPendingHeaders();
    void PrintLine(size_t depth, const std::string& text);

    bool enabled_ = false;
    std::vector<Frame> frames_;
};

// One call on the trace, ended when it goes out of scope. The texts are made only when
// tracing is on, so a disabled trace costs nothing but the name.
class TracedCall {
public:
    template <typename MakeHeader>
    TracedCall(CallTrace& trace, const char* name, MakeHeader makeHeader) : trace_(trace) {
        trace_.Begin(name, trace_.enabled() ? makeHeader() : std::string());
    }
    TracedCall(const TracedCall&) = delete;
    TracedCall& operator=(const TracedCall&) = delete;
    ~TracedCall() { trace_.End(result_); }

    template <typename MakeResult>
    void Result(MakeResult makeResult) {
        if (trace_.enabled()) result_ = makeResult();
    }

private:
    CallTrace& trace_;
    std::string result_;
};

}  // namespace nphost
