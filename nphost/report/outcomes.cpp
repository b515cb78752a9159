#include "nphost/report/outcomes.h"

#include <cstdio>

namespace nphost {
namespace {

void Print(const char* kind, const std::string& what) {
    std::fflush(stdout);
    std::fprintf(stderr, "nphost: %s%s\n", kind, what.c_str());
    std::fflush(stderr);
}

}  // namespace

void OutcomeRecorder::Breach(const std::string& what) {
    ++breaches_;
    Print("rule breach: ", what);
}

void OutcomeRecorder::PluginUnusable(const std::string& what) {
    pluginUnusable_ = true;
    Print("", what);
}

void OutcomeRecorder::MethodFailed(const std::string& what) {
    methodFailed_ = true;
    Print("", what);
}

void OutcomeRecorder::NphostFailed(const std::string& what) {
    nphostFailed_ = true;
    Print("internal failure: ", what);
}

bool OutcomeRecorder::AnyReported() const {
    return breaches_ > 0 || nphostFailed_ || pluginUnusable_ || methodFailed_;
}

ExitStatus OutcomeRecorder::Status() const {
    if (breaches_ > 0) return kExitRuleBreach;
    if (nphostFailed_) return kExitNphostFailure;
    if (pluginUnusable_) return kExitPluginUnusable;
    if (methodFailed_) return kExitMethodFailed;
    return kExitSuccess;
}

}  // namespace nphost
