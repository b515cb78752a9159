#include "native_host/host_command_line.h"

namespace vlm {

HostMode ParseHostCommandLine(const std::vector<std::string>& arguments) {
    if (arguments.empty()) return HostMode::kNativeMessaging;
    const std::string& first = arguments.front();
    const bool option = first.rfind("--", 0) == 0 || first == "-h" || first == "/?";
    // A browser's first argument is an origin or a manifest path, never an option.
    if (!option) {
        const bool originOrPath = first.find_first_of(":/\\") != std::string::npos;
        return originOrPath ? HostMode::kNativeMessaging : HostMode::kUsageError;
    }
    if (arguments.size() != 1) return HostMode::kUsageError;
    if (first == "--get-cid") return HostMode::kGetCid;
    if (first == "--policy") return HostMode::kPolicy;
    if (first == "--help" || first == "-h" || first == "/?") return HostMode::kHelp;
    return HostMode::kUsageError;
}

const char* HostUsage() {
    return "usage: vl_marker_host.exe [--get-cid | --policy | --help]\n"
           "  --get-cid  print this user's computer identifier (derived and stored on\n"
           "             first use, as the plug-in does) and exit\n"
           "  --policy   print the origin policy in force (AllowedOrigins under\n"
           "             HKLM, else HKCU, Software\\Policies\\QuorixGC\\vl_marker) and\n"
           "             each of its entries as parsed or ignored, and exit\n"
           "  --help     print this text\n"
           "Started by a browser (native messaging host com.quorixgc.vl_marker), it\n"
           "answers framed JSON requests on standard input: {\"method\":\"getCID\"}.\n"
           "With an origin policy in force it answers only pages whose origin the\n"
           "policy allows, read once when the browser connects.\n";
}

}  // namespace vlm
