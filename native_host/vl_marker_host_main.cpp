// vl_marker_host: the native-messaging host com.quorixgc.vl_marker. Browsers start it
// for the vl_marker extension and send it framed JSON requests; it answers getCID with
// the identifier the plug-in gives. Standard output carries framed answers and nothing
// else; messages for people go to standard error.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "force_install/force_install.h"
#include "native_host/host_command_line.h"
#include "native_host/host_computer_id.h"
#include "native_host/host_session.h"
#include "native_host/policy_report.h"
#include "native_host/stdio_streams.h"
#include "platform/win32/win32_force_install_registry.h"
#include "platform/win32/win32_policy_registry.h"
#include "vlm_identity.h"

namespace {

int ServeBrowser() {
    if (!vlm::UseBinaryStandardStreams()) {
        std::fprintf(stderr, "vl_marker_host: cannot put standard input and output in binary mode\n");
        return 1;
    }
    vlm::FileByteSource input(stdin);
    vlm::FileByteSink output(stdout);
    // Read for every request: a browser keeps its connection open for as long as it
    // runs, and a changed policy must apply to the next request on it.
    vlm::RequestHandlers handlers;
    handlers.obtainComputerId = vlm::ObtainHostComputerId;
    handlers.readOriginPolicy = [](vlm::OriginPolicy& policy) {
        return vlm::win32::LoadOriginPolicy(policy);
    };
    return vlm::RunHostSession(input, output, handlers);
}

int PrintComputerId() {
    const std::string cid = vlm::ObtainHostComputerId();
    if (cid.empty()) {
        std::fprintf(stderr, "vl_marker_host: the registry did not keep the identifier\n");
        return 1;
    }
    std::printf("%s\n", cid.c_str());
    return 0;
}

// Standard output as the shell modes write it: unflushed, in text mode.
class StandardText final : public vlm::ByteSink {
public:
    explicit StandardText(std::FILE* file) : file_(file) {}
    bool Write(const char* data, size_t size) override {
        return std::fwrite(data, 1, size, file_) == size;
    }

private:
    std::FILE* file_;
};

int PrintOriginPolicy(bool asJson) {
    StandardText out(stdout), err(stderr);
    return vlm::ReportOriginPolicy(
        [](vlm::OriginPolicy& policy) { return vlm::win32::LoadOriginPolicy(policy); }, asJson,
        out, err);
}

// The extension's identity: the key the build packs it with, and product.json.
const vlm::ForcedExtension kExtension = {VLM_CHROMIUM_EXTENSION_ID, VLM_FIREFOX_EXTENSION_ID,
                                         "Software\\" VLM_INSTALL_FOLDER "\\ForceInstall",
                                         "Software\\" VLM_INSTALL_FOLDER};

// Run by the per-machine packages (and by administrators): each line says what was
// done to which policy, or why nothing was.
int ChangeForceInstall(bool install, const std::vector<std::string>& arguments) {
    vlm::Win32ForceInstallRegistry registry;
    std::vector<std::string> report;
    bool done = false;
    if (install) {
        vlm::ForceInstallSources sources;
        sources.chromiumUpdateUrl = arguments[1];
        if (arguments.size() > 2) sources.firefoxInstallUrl = arguments[2];
        done = vlm::WriteForceInstall(registry, kExtension, sources, report);
    } else {
        done = vlm::RemoveForceInstall(registry, kExtension, report);
    }
    for (const std::string& line : report) {
        std::fprintf(done ? stdout : stderr, "vl_marker_host: %s\n", line.c_str());
    }
    return done ? 0 : 1;
}

int Run(const std::vector<std::string>& arguments) {
    switch (vlm::ParseHostCommandLine(arguments)) {
    case vlm::HostMode::kNativeMessaging:
        return ServeBrowser();
    case vlm::HostMode::kGetCid:
        return PrintComputerId();
    case vlm::HostMode::kPolicy:
        return PrintOriginPolicy(false);
    case vlm::HostMode::kPolicyJson:
        return PrintOriginPolicy(true);
    case vlm::HostMode::kForceInstall:
        return ChangeForceInstall(true, arguments);
    case vlm::HostMode::kRemoveForceInstall:
        return ChangeForceInstall(false, arguments);
    case vlm::HostMode::kHelp:
        std::fputs(vlm::HostUsage(), stdout);
        return 0;
    case vlm::HostMode::kUsageError:
        break;
    }
    std::fputs(vlm::HostUsage(), stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vl_marker_host: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "vl_marker_host: unexpected failure\n");
    }
    return 1;
}
