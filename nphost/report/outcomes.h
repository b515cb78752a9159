#pragma once
// What came of driving a plug-in: each outcome reported on standard error as it happens,
// and summed up in nphost's exit status.

#include <string>

namespace nphost {

// nphost's exit statuses, as listed by --help and docs/nphost.md.
enum ExitStatus : int {
    kExitSuccess = 0,
    kExitMethodFailed = 1,      // the method returned false or raised a script exception
    kExitUsage = 2,             // the command line could not be understood
    kExitPluginUnusable = 3,    // the plug-in could not be loaded, initialised or instantiated
    kExitRuleBreach = 4,        // the plug-in broke a rule of NPAPI
    kExitNphostFailure = 5,       // nphost itself failed (out of memory, a crash of its own)
};

class OutcomeRecorder {
public:
    // The plug-in broke a rule of NPAPI.
    void Breach(const std::string& what);
    // The plug-in could not be loaded, initialised or instantiated.
    void PluginUnusable(const std::string& what);
    // The script call failed, as a page's script would see it fail.
    void MethodFailed(const std::string& what);
    // nphost itself failed.
    void NphostFailed(const std::string& what);

    bool AnyReported() const;
    int breaches() const { return breaches_; }
    // The highest-ranked outcome: a breach, then a host failure, an unusable plug-in, a
    // failed method.
    ExitStatus Status() const;

private:
    int breaches_ = 0;
    bool nphostFailed_ = false;
    bool pluginUnusable_ = false;
    bool methodFailed_ = false;
};

}  // namespace nphost
