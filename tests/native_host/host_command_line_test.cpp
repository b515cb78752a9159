// Browsers start the host with arguments of their own; those must never be taken for
// the host's shell options, nor the options for a browser's start. The shell modes say
// what the program does, and --policy's two forms say the same thing.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "native_host/host_command_line.h"
#include "native_host/policy_report.h"
#include "native_host/request_dispatch.h"
#include "platform/fakes/in_memory_registry.h"
#include "tests/policy/policy_in_registry.h"
#include "vlm_identity.h"

namespace {

using vlm::HostMode;
using nlohmann::json;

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
        {{"--policy", "--json"}, HostMode::kPolicyJson},
        {{"--json", "--policy"}, HostMode::kUsageError},
        {{"--json"}, HostMode::kUsageError},
        {{"--policy", "--json", "--json"}, HostMode::kUsageError},
        {{"--get-cid", "--json"}, HostMode::kUsageError},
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

// The usage text restates names the build declares elsewhere, and how the program
// reads the policy; a stale copy of either misleads the administrator reading it.
TEST(HostCommandLine, UsageSaysWhatTheBuildDoes) {
    const std::string usage = vlm::HostUsage();
    for (const char* fact : {VLM_HOST_NAME, VLM_FORCELIST_BROWSER_NAMES, vlm::kOriginPolicyKeyPath,
                             vlm::kOriginPolicyValueName}) {
        EXPECT_NE(usage.find(fact), std::string::npos) << fact;
    }
    EXPECT_NE(usage.find("reading the policy again for every request"), std::string::npos);
    EXPECT_EQ(usage.find("once"), std::string::npos) << usage;
    for (const char* option : {"--get-cid", "--policy", "--json", "--force-install",
                               "--remove-force-install", "--help"}) {
        EXPECT_NE(usage.find(std::string("  ") + option + " "), std::string::npos) << option;
    }
}

class StringSink final : public vlm::ByteSink {
public:
    bool Write(const char* data, size_t size) override {
        bytes.append(data, size);
        return true;
    }
    std::string bytes;
};

using PolicyReader = std::function<vlm::PolicyLoad(vlm::OriginPolicy&)>;

PolicyReader MachineValue(uint32_t type, std::string bytes) {
    return [type, bytes](vlm::OriginPolicy& policy) {
        vlm::InMemoryRegistry registry;
        if (!bytes.empty()) vlm::test::PutPolicy(registry, vlm::test::kMachinePolicyKey, type, bytes);
        return vlm::LoadOriginPolicy(registry, policy);
    };
}

vlm::PolicyLoad OutOfMemory(vlm::OriginPolicy& policy) {
    policy = vlm::OriginPolicy::Refusing(vlm::PolicySource::kMachine,
                                         {vlm::PolicyFaultKind::kOutOfMemory, 0});
    return vlm::PolicyLoad::kOutOfMemory;
}

// --policy --json prints the `policy` request's own object, as one line, and exits as
// the text form does; the text form's lines are the diagnostics' own.
TEST(HostCommandLine, PolicyJsonIsThePolicyRequestsAnswer) {
    using vlm::kRegMultiSz;
    const struct {
        const char* name;
        PolicyReader read;
        const char* firstLine;
    } cases[] = {
        {"no policy", MachineValue(kRegMultiSz, ""), "policy: none (every page may ask)"},
        {"entries in use and ignored, one not UTF-8",
         MachineValue(kRegMultiSz, vlm::test::MultiString(
                                       {"https://*.Example.com", "https://a.example/", "\xe9"})),
         "policy: HKEY_LOCAL_MACHINE\\Software\\Policies\\QuorixGC\\vl_marker\\AllowedOrigins (in force)"},
        {"a value of the wrong type", MachineValue(vlm::kRegSz, "x"),
         "policy: HKEY_LOCAL_MACHINE\\Software\\Policies\\QuorixGC\\vl_marker\\AllowedOrigins (in force)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StringSink text, textErrors, jsonOut, jsonErrors;
        const int textStatus = vlm::ReportOriginPolicy(c.read, false, text, textErrors);
        const int jsonStatus = vlm::ReportOriginPolicy(c.read, true, jsonOut, jsonErrors);
        EXPECT_EQ(textStatus, 0);
        EXPECT_EQ(jsonStatus, 0);
        EXPECT_EQ(text.bytes.substr(0, text.bytes.find('\n')), c.firstLine);
        ASSERT_FALSE(jsonOut.bytes.empty());
        EXPECT_EQ(jsonOut.bytes.find('\n'), jsonOut.bytes.size() - 1);

        vlm::RequestHandlers handlers;
        handlers.readOriginPolicy = c.read;
        const json answer = json::parse(vlm::AnswerRequest(R"({"id":1,"method":"policy"})", handlers));
        EXPECT_EQ(json::parse(jsonOut.bytes), answer.at("policy"));
        EXPECT_EQ(jsonErrors.bytes, "");
    }

    StringSink text, textErrors, jsonOut, jsonErrors;
    EXPECT_EQ(vlm::ReportOriginPolicy(OutOfMemory, false, text, textErrors), 1);
    EXPECT_EQ(vlm::ReportOriginPolicy(OutOfMemory, true, jsonOut, jsonErrors), 1);
    EXPECT_EQ(text.bytes + jsonOut.bytes, "");
    EXPECT_EQ(textErrors.bytes, jsonErrors.bytes);
    EXPECT_NE(jsonErrors.bytes.find("out of memory"), std::string::npos);
}

}  // namespace
