#include "native_host/host_command_line.h"

#include "policy/origin_policy.h"
#include "vlm_identity.h"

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
    if (first == "--force-install") {
        return arguments.size() == 2 || arguments.size() == 3 ? HostMode::kForceInstall
                                                              : HostMode::kUsageError;
    }
    if (first == "--policy" && arguments.size() == 2 && arguments[1] == "--json") {
        return HostMode::kPolicyJson;
    }
    if (arguments.size() != 1) return HostMode::kUsageError;
    if (first == "--remove-force-install") return HostMode::kRemoveForceInstall;
    if (first == "--get-cid") return HostMode::kGetCid;
    if (first == "--policy") return HostMode::kPolicy;
    if (first == "--help" || first == "-h" || first == "/?") return HostMode::kHelp;
    return HostMode::kUsageError;
}

const char* HostUsage() {
    // The names the product and the policy fix come from where they are declared.
    static const std::string usage =
        std::string("usage: vl_marker_host.exe [--get-cid | --policy [--json] | --help]\n"
                    "       vl_marker_host.exe --force-install UPDATE_URL [XPI_URL]\n"
                    "       vl_marker_host.exe --remove-force-install\n"
                    "  --get-cid  print this user's computer identifier (derived and stored on\n"
                    "             first use, as the plug-in does) and exit\n"
                    "  --policy   print the origin policy in force (") +
        kOriginPolicyValueName + " under\n             HKLM, else HKCU, " + kOriginPolicyKeyPath +
        ") and\n"
        "             each of its entries as parsed or ignored, and exit; exit 1 if it\n"
        "             cannot be read for want of memory\n"
        "  --json     with --policy: print it as one line of JSON instead, the object\n"
        "             the policy request answers (inForce, source, fault, entries)\n"
        "  --force-install  as an administrator: register the extension for every\n"
        "             user in the machine policies, beside the entries already there:\n"
        "             ExtensionInstallForcelist of " VLM_FORCELIST_BROWSER_NAMES "\n"
        "             (\"ID;UPDATE_URL\", UPDATE_URL naming the update manifest) and,\n"
        "             with XPI_URL, Firefox's ExtensionSettings (force_installed from\n"
        "             XPI_URL); an empty URL leaves that family alone. Nothing changes\n"
        "             when a policy there cannot be merged safely; exit 1 then\n"
        "  --remove-force-install  remove exactly that registration again\n"
        "  --help     print this text\n"
        "Started by a browser (native messaging host " VLM_HOST_NAME "), it\n"
        "answers framed JSON requests on standard input: {\"method\":\"getCID\"}.\n"
        "With an origin policy in force it answers only pages whose origin the\n"
        "policy allows, reading the policy again for every request, so that a\n"
        "change applies to the next request of a browser already connected.\n";
    return usage.c_str();
}

}  // namespace vlm
