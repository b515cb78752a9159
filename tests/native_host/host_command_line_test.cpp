// Browsers start the host with arguments of their own; those must never be taken for
// the host's shell options, nor the options for a browser's start.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "native_host/host_command_line.h"

namespace {

using vlm::HostMode;

TEST(HostCommandLine, BrowserStartsAndShellOptions) {
    const struct {
        std::vector<std::string> arguments;
        HostMode mode;
    } cases[] = {
        {{}, HostMode::kNativeMessaging},
        {{"chrome-extension://abcdefghijklmnopabcdefghijklmnop/"}, HostMode::kNativeMessaging},
        {{"chrome-extension://abcdefghijklmnopabcdefghijklmnop/", "--parent-window=0"},
         HostMode::kNativeMessaging},
        {{"C:\\Users\\u\\AppData\\Roaming\\QuorixGC\\vl_marker\\com.quorixgc.vl_marker.firefox.json",
          "vl_marker@quorixgc.com"},
         HostMode::kNativeMessaging},
        {{"\\\\server\\share\\com.quorixgc.vl_marker.firefox.json", "vl_marker@quorixgc.com"},
         HostMode::kNativeMessaging},
        {{"--get-cid"}, HostMode::kGetCid},
        {{"--policy"}, HostMode::kPolicy},
        {{"--policy", "chrome-extension://x/"}, HostMode::kUsageError},
        {{"--help"}, HostMode::kHelp},
        {{"-h"}, HostMode::kHelp},
        {{"/?"}, HostMode::kHelp},
        {{"--get-cid", "chrome-extension://x/"}, HostMode::kUsageError},
        {{"--getcid"}, HostMode::kUsageError},
        {{"--parent-window=0"}, HostMode::kUsageError},
        // An option without its dashes is no browser's argument: neither an origin nor a
        // path. Taken for a browser's start, the host would wait on standard input.
        {{"get-cid"}, HostMode::kUsageError},
        {{"policy"}, HostMode::kUsageError},
        {{"get-cid", "vl_marker@quorixgc.com"}, HostMode::kUsageError},
        {{"--force-install"}, HostMode::kUsageError},
        {{"--force-install", "https://example.com/updates.xml"}, HostMode::kForceInstall},
        {{"--force-install", "", "https://example.com/vl_marker.xpi"}, HostMode::kForceInstall},
        {{"--force-install", "a", "b", "c"}, HostMode::kUsageError},
        {{"--remove-force-install"}, HostMode::kRemoveForceInstall},
        {{"--remove-force-install", "x"}, HostMode::kUsageError},
    };
    for (const auto& c : cases) {
        std::string joined;
        for (const auto& a : c.arguments) joined += "[" + a + "]";
        SCOPED_TRACE(joined);
        EXPECT_EQ(vlm::ParseHostCommandLine(c.arguments), c.mode);
    }
}

}  // namespace
