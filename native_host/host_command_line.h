#pragma once
// What vl_marker_host.exe was started for. Browsers start it with arguments of their
// own (Chromium on Windows: the caller's origin `chrome-extension://ID/` and
// `--parent-window=N`; Firefox: the host manifest's path and the extension's id). A
// first argument that is one of the host's own options selects a shell mode; one that
// is an origin or a path (it holds ':', '/' or '\\') is a browser's start, and the host
// speaks native messaging. A bare word ("get-cid") is neither: a usage error, rather
// than a host silently waiting for framed requests on a terminal.

#include <string>
#include <vector>

namespace vlm {

enum class HostMode {
    kNativeMessaging,  // framed requests on stdin, answers on stdout
    kGetCid,           // --get-cid: print the identifier as a line and exit
    kPolicy,           // --policy: print the origin policy in force and exit
    kPolicyJson,       // --policy --json: the same, as the `policy` request's object
    kForceInstall,     // --force-install UPDATE_URL [XPI_URL]: register the extension in
                       // the browsers' machine policies (an empty URL skips that family)
    kRemoveForceInstall,  // --remove-force-install: remove that registration
    kHelp,             // --help
    kUsageError,       // an option or word we do not know, or extra arguments
};

HostMode ParseHostCommandLine(const std::vector<std::string>& arguments);

// The usage text for --help and for a usage error.
const char* HostUsage();

}  // namespace vlm
