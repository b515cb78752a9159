// The force-install registration beside an administrator's own policies: theirs are
// never renumbered, overwritten or lost, ours takes the first free number or keeps the
// one it has, a policy that cannot be merged safely changes nothing, and removal takes
// exactly ours away. The extension here is a stand-in of the product's.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "force_install/force_install.h"
#include "platform/fakes/in_memory_force_install_registry.h"

namespace {

using vlm::InMemoryForceInstallRegistry;
using Json = nlohmann::json;

const vlm::ForcedExtension kOurs = {"abcdefghijklmnopabcdefghijklmnop", "ours@example.com"};
const char kUpdateUrl[] = "https://intranet.example/vl_marker/updates.xml";
const char kXpiUrl[] = "https://intranet.example/vl_marker/vl_marker.xpi";
const char kChrome[] = "Software\\Policies\\Google\\Chrome\\ExtensionInstallForcelist";
const char kEdge[] = "Software\\Policies\\Microsoft\\Edge\\ExtensionInstallForcelist";
const char kChromium[] = "Software\\Policies\\Chromium\\ExtensionInstallForcelist";
const char kFirefox[] = "Software\\Policies\\Mozilla\\Firefox";
const char16_t kOurEntry[] =
    u"abcdefghijklmnopabcdefghijklmnop;https://intranet.example/vl_marker/updates.xml";
const char16_t kTheirs1[] = u"aaaabbbbccccddddeeeeffffgggghhhh;https://clients2.google.com/service/update2/crx";
const char16_t kTheirs2[] = u"iiiijjjjkkkkllllmmmmnnnnoooopppp";
// An administrator's Firefox ExtensionSettings, one JSON object over several strings
// of a REG_MULTI_SZ: a default and another add-on.
const std::vector<std::u16string> kAdministratorsFirefoxSettings = {
    u"{", u"  \"*\": {\"installation_mode\": \"blocked\"},",
    u"  \"other@example.com\": {\"installation_mode\": \"force_installed\",",
    u"    \"install_url\": \"https://intranet.example/other.xpi\"}", u"}"};

std::u16string Text(const InMemoryForceInstallRegistry& registry, const char* key,
                    const char* name) {
    const auto value = registry.FindValue(key, name);
    if (!value) return u"<missing>";
    std::u16string text = InMemoryForceInstallRegistry::TextOf(value->bytes);
    while (!text.empty() && text.back() == u'\0') text.pop_back();
    return text;
}

// Firefox's value as Firefox reads it: the strings joined by line breaks, parsed.
Json FirefoxSettings(const InMemoryForceInstallRegistry& registry) {
    std::u16string text = Text(registry, kFirefox, "ExtensionSettings");
    std::string utf8;
    for (char16_t unit : text) {
        EXPECT_LT(unit, 0x80) << "test helper reads ASCII only";
        utf8.push_back(unit == 0 ? '\n' : static_cast<char>(unit));
    }
    return Json::parse(utf8, nullptr, false);
}

bool Install(InMemoryForceInstallRegistry& registry, std::vector<std::string>& report,
             const std::string& updateUrl = kUpdateUrl, const std::string& xpiUrl = kXpiUrl) {
    return vlm::WriteForceInstall(registry, kOurs, {updateUrl, xpiUrl}, report);
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\n";
    return out;
}

// An administrator's machine: two forcelist entries of other extensions in Chrome, a
// gap in Edge's numbering, Firefox settings with a default and another add-on.
void SeedAdministrator(InMemoryForceInstallRegistry& registry) {
    registry.PutString(kChrome, "1", kTheirs1);
    registry.PutString(kChrome, "2", kTheirs2);
    registry.PutString(kEdge, "1", kTheirs1);
    registry.PutString(kEdge, "3", kTheirs2);
    registry.PutString("Software\\Policies\\Google\\Chrome", "HomepageLocation", u"https://intranet.example/");
    registry.PutMultiString(kFirefox, "ExtensionSettings", kAdministratorsFirefoxSettings);
}

TEST(ForceInstall, TakesTheFirstFreeNumberAndKeepsTheAdministratorsEntries) {
    InMemoryForceInstallRegistry registry;
    SeedAdministrator(registry);
    std::vector<std::string> report;
    ASSERT_TRUE(Install(registry, report)) << Joined(report);

    EXPECT_EQ(Text(registry, kChrome, "1"), kTheirs1);
    EXPECT_EQ(Text(registry, kChrome, "2"), kTheirs2);
    EXPECT_EQ(Text(registry, kChrome, "3"), kOurEntry);
    EXPECT_EQ(Text(registry, kEdge, "1"), kTheirs1);
    EXPECT_EQ(Text(registry, kEdge, "2"), kOurEntry) << "the gap is filled";
    EXPECT_EQ(Text(registry, kEdge, "3"), kTheirs2);
    EXPECT_EQ(Text(registry, kChromium, "1"), kOurEntry);
    EXPECT_EQ(registry.ValueNames(kChrome), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(registry.FindValue(kChrome, "3")->type, vlm::force_install_registry::kRegSz);

    const auto firefox = registry.FindValue(kFirefox, "ExtensionSettings");
    ASSERT_TRUE(firefox);
    EXPECT_EQ(firefox->type, vlm::force_install_registry::kRegMultiSz);
    const Json settings = FirefoxSettings(registry);
    ASSERT_TRUE(settings.is_object());
    EXPECT_EQ(settings, Json::parse(R"({
        "*": {"installation_mode": "blocked"},
        "other@example.com": {"installation_mode": "force_installed",
                              "install_url": "https://intranet.example/other.xpi"},
        "ours@example.com": {"installation_mode": "force_installed",
                                   "install_url": "https://intranet.example/vl_marker/vl_marker.xpi"}})"));
    EXPECT_EQ(registry.OpenHandleCount(), 0u);
    EXPECT_EQ(registry.OpensWithout64BitView(), 0u);
}

TEST(ForceInstall, InstallingAgainChangesNothingAndRemovalRestoresTheAdministratorsState) {
    InMemoryForceInstallRegistry registry;
    SeedAdministrator(registry);
    const std::string before = registry.Dump();
    std::vector<std::string> report;
    ASSERT_TRUE(Install(registry, report));
    const std::string installed = registry.Dump();
    ASSERT_TRUE(Install(registry, report));
    EXPECT_EQ(registry.Dump(), installed) << "a second install renumbered or rewrote";

    report.clear();
    ASSERT_TRUE(vlm::RemoveForceInstall(registry, kOurs, report)) << Joined(report);
    EXPECT_EQ(Text(registry, kChrome, "1"), kTheirs1);
    EXPECT_EQ(Text(registry, kEdge, "3"), kTheirs2);
    EXPECT_FALSE(registry.HasKey(kChromium)) << "the key that only ours was in stays";
    EXPECT_FALSE(registry.HasKey("Software\\Policies\\Chromium"));
    EXPECT_TRUE(registry.HasKey("Software\\Policies"));
    // Firefox's value is rewritten as one line; its content is the administrator's.
    EXPECT_EQ(FirefoxSettings(registry), Json::parse(R"({"*": {"installation_mode": "blocked"},
        "other@example.com": {"installation_mode": "force_installed",
                              "install_url": "https://intranet.example/other.xpi"}})"));
    registry.PutMultiString(kFirefox, "ExtensionSettings", kAdministratorsFirefoxSettings);
    EXPECT_EQ(registry.Dump(), before);
    EXPECT_EQ(registry.OpenHandleCount(), 0u);
}

TEST(ForceInstall, OnAMachineWithoutPoliciesRemovalLeavesNoKeyBehind) {
    InMemoryForceInstallRegistry registry;
    registry.PutKey("Software\\Policies");
    const std::string before = registry.Dump();
    std::vector<std::string> report;
    ASSERT_TRUE(Install(registry, report));
    EXPECT_EQ(Text(registry, kChrome, "1"), kOurEntry);
    EXPECT_EQ(FirefoxSettings(registry)["ours@example.com"]["installation_mode"], "force_installed");
    ASSERT_TRUE(vlm::RemoveForceInstall(registry, kOurs, report));
    EXPECT_EQ(registry.Dump(), before);
}

TEST(ForceInstall, AnEntryOfOursKeepsItsNumberAndGetsTheNewUrl) {
    InMemoryForceInstallRegistry registry;
    registry.PutString(kChrome, "1", kTheirs1);
    registry.PutString(kChrome, "7", u"ABCDEFGHIJKLMNOPABCDEFGHIJKLMNOP;https://old.example/updates.xml");
    std::vector<std::string> report;
    ASSERT_TRUE(Install(registry, report, kUpdateUrl, ""));
    EXPECT_EQ(registry.ValueNames(kChrome), (std::vector<std::string>{"1", "7"}));
    EXPECT_EQ(Text(registry, kChrome, "7"), kOurEntry);
    EXPECT_FALSE(registry.HasKey(kFirefox)) << "no .xpi URL: Firefox is left alone";
}

TEST(ForceInstall, RemovalTakesOnlyEntriesNamingOurExtension) {
    InMemoryForceInstallRegistry registry;
    const std::u16string mentionsOurs =
        u"aaaabbbbccccddddeeeeffffgggghhhh;https://mirror.example/abcdefghijklmnopabcdefghijklmnop/updates.xml";
    registry.PutString(kChrome, "1", mentionsOurs);
    registry.PutString(kChrome, "2", kOurEntry);
    registry.PutString(kChrome, "3", kTheirs2);
    registry.PutString(kChrome, "4", u"abcdefghijklmnopabcdefghijklmnop");
    registry.PutValue(kChrome, "5", 4, std::string("\x01\0\0\0", 4));  // a REG_DWORD of theirs
    registry.PutMultiString(kFirefox, "ExtensionSettings",
                            {u"{\"ours@example.com\": {\"installation_mode\": \"force_installed\"},"
                             u" \"other@example.com\": {\"installation_mode\": \"allowed\"}}"});
    std::vector<std::string> report;
    ASSERT_TRUE(vlm::RemoveForceInstall(registry, kOurs, report)) << Joined(report);
    EXPECT_EQ(registry.ValueNames(kChrome), (std::vector<std::string>{"1", "3", "5"}));
    EXPECT_EQ(Text(registry, kChrome, "1"), mentionsOurs);
    EXPECT_EQ(FirefoxSettings(registry), Json::parse(R"({"other@example.com": {"installation_mode": "allowed"}})"));
    EXPECT_EQ(registry.OpenHandleCount(), 0u);
}

TEST(ForceInstall, APolicyThatCannotBeMergedSafelyChangesNothing) {
    const struct {
        const char* what;
        uint32_t type;
        std::u16string text;
    } cases[] = {
        {"not JSON", 7, u"{\"*\": {\"installation_mode\": \"blocked\"}"},
        {"JSON but not an object", 7, u"[\"other@example.com\"]"},
        {"empty", 7, u""},
        {"not text", 4, u"\x0001"},
        {"a lone surrogate", 1, u"{\"a\": \"\xD800\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InMemoryForceInstallRegistry registry;
        registry.PutString(kChrome, "1", kTheirs1);
        registry.PutValue(kFirefox, "ExtensionSettings", c.type,
                          InMemoryForceInstallRegistry::Utf16Bytes(c.text + u'\0'));
        const std::string before = registry.Dump();
        std::vector<std::string> report;
        EXPECT_FALSE(Install(registry, report));
        EXPECT_EQ(registry.Dump(), before) << "a refusal wrote something";
        EXPECT_NE(Joined(report).find("ExtensionSettings"), std::string::npos) << Joined(report);
        EXPECT_NE(Joined(report).find("left unchanged"), std::string::npos) << Joined(report);
        // Removal cannot take our member out of such a value either: it says so.
        report.clear();
        EXPECT_FALSE(vlm::RemoveForceInstall(registry, kOurs, report));
        EXPECT_EQ(registry.Dump(), before);
        EXPECT_EQ(registry.OpenHandleCount(), 0u);
    }
}

TEST(ForceInstall, KeepsTheAdministratorsTextAndValueTypeWhateverTheCharacters) {
    InMemoryForceInstallRegistry registry;
    const std::u16string message = u"Bitte an die IT wenden \u2014 \u65E5\u672C \U0001F512";
    registry.PutString(kFirefox, "ExtensionSettings",
                       u"{\"*\": {\"installation_mode\": \"blocked\", \"blocked_install_message\": \"" +
                           message + u"\"}}");
    std::vector<std::string> report;
    ASSERT_TRUE(Install(registry, report, "", kXpiUrl)) << Joined(report);
    EXPECT_FALSE(registry.HasKey(kChrome)) << "no update URL: the Chromium family is left alone";
    const auto value = registry.FindValue(kFirefox, "ExtensionSettings");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, vlm::force_install_registry::kRegSz);
    const std::u16string text = Text(registry, kFirefox, "ExtensionSettings");
    EXPECT_NE(text.find(message), std::u16string::npos) << "the administrator's text was changed";
    EXPECT_NE(text.find(u"\"ours@example.com\""), std::u16string::npos);
}

TEST(ForceInstall, AFailedWriteIsReported) {
    InMemoryForceInstallRegistry registry;
    registry.setValueFailure = vlm::force_install_registry::kAccessDenied;
    std::vector<std::string> report;
    EXPECT_FALSE(Install(registry, report));
    EXPECT_NE(Joined(report).find("cannot write"), std::string::npos) << Joined(report);
    EXPECT_NE(Joined(report).find("error 5"), std::string::npos) << Joined(report);
    EXPECT_EQ(registry.OpenHandleCount(), 0u);
}

TEST(ForceInstall, UrlsOfEachFamily) {
    const struct {
        const char* url;
        bool update;
        bool install;
    } cases[] = {
        {"https://intranet.example/updates.xml", true, true},
        {"http://127.0.0.1:8080/updates.xml", true, true},
        {"file:///C:/Deploy/vl_marker.xpi", false, true},
        {"https://", false, false},
        {"ftp://intranet.example/a.xpi", false, false},
        {"https://intranet.example/a b.xml", false, false},
        {"https://intranet.example/\x7f", false, false},
        {"https://intranet.example/\" --remove-force-install", false, false},
        {"https://intranet.example/\xc3\xa9", false, false},
        {"intranet.example/updates.xml", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(vlm::IsAcceptableUpdateUrl(c.url), c.update);
        EXPECT_EQ(vlm::IsAcceptableInstallUrl(c.url), c.install);
    }
    InMemoryForceInstallRegistry registry;
    std::vector<std::string> report;
    EXPECT_FALSE(Install(registry, report, "", ""));
    EXPECT_FALSE(Install(registry, report, "file:///C:/updates.xml", ""));
    EXPECT_EQ(registry.Dump(), "");
}

}  // namespace
