#include "nphost/report/trace.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace nphost {

void CallTrace::Begin(const char* name, std::string header) {
    if (enabled_) PrintPendingHeaders();
    frames_.push_back(Frame{name, std::move(header), false});
}

void CallTrace::End(const std::string& result) {
    if (frames_.empty()) return;
    Frame frame = std::move(frames_.back());
    frames_.pop_back();
    if (!enabled_) return;
    const std::string arrow = result.empty() ? std::string() : " -> " + result;
    if (frame.headerPrinted) {
        PrintLine(frames_.size(), std::string(frame.name) + (result.empty() ? " done" : arrow));
    } else {
        PrintLine(frames_.size(), frame.header + arrow);
    }
}

void CallTrace::Note(const std::string& text) {
    if (!enabled_) return;
    PrintPendingHeaders();
    PrintLine(frames_.size(), text);
}

const char* CallTrace::PluginCallInProgress() const {
    for (auto frame = frames_.rbegin(); frame != frames_.rend(); ++frame) {
        if (std::strncmp(frame->name, "NPN_", 4) != 0) return frame->name;
    }
    return nullptr;
}

void CallTrace::PrintPendingHeaders() {
    for (size_t depth = 0; depth < frames_.size(); ++depth) {
        Frame& frame = frames_[depth];
        if (!frame.headerPrinted) {
            PrintLine(depth, frame.header);
            frame.headerPrinted = true;
        }
    }
}

void CallTrace::PrintLine(size_t depth, const std::string& text) {
    std::fflush(stdout);
    std::fprintf(stderr, "trace: %s%s\n", std::string(2 * depth, ' ').c_str(), text.c_str());
    std::fflush(stderr);
}

}  // namespace nphost
