// The force-install registration beside an administrator's own policies: theirs are
// never renumbered, rewritten, re-serialised or lost; where they already name our
// extension that browser is left alone; a policy that cannot be edited safely changes
// nothing; and removal takes away exactly what install wrote, so that install then
// remove leaves the registry as it was, byte for byte. The extension here is a
// stand-in of the product's.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "force_install/chromium_list_entry.h"
#include "force_install/force_install.h"
#include "platform/fakes/in_memory_registry.h"

namespace {

using Json = nlohmann::json;

const char kRecordKey[] = "Software\\Example\\ours";  // below HKEY_LOCAL_MACHINE
const char kSourcesKey[] = "Software\\Example";
const vlm::ForcedExtension kOurs = {"abcdefghijklmnopabcdefghijklmnop", "ours@example.com",
                                    kRecordKey, kSourcesKey};
const char kUpdateUrl[] = "https://intranet.example/vl_marker/updates.xml";
const char kXpiUrl[] = "https://intranet.example/vl_marker/vl_marker.xpi";
const char kChrome[] = "HKLM\\Software\\Policies\\Google\\Chrome\\ExtensionInstallForcelist";
const char kEdge[] = "HKLM\\Software\\Policies\\Microsoft\\Edge\\ExtensionInstallForcelist";
const char kChromium[] = "HKLM\\Software\\Policies\\Chromium\\ExtensionInstallForcelist";
const char kFirefox[] = "HKLM\\Software\\Policies\\Mozilla\\Firefox";
const char16_t kOurEntry[] =
    u"abcdefghijklmnopabcdefghijklmnop;https://intranet.example/vl_marker/updates.xml";
const char16_t kOurMember[] =
    u"\"ours@example.com\":{\"installation_mode\":\"force_installed\","
    u"\"install_url\":\"https://intranet.example/vl_marker/vl_marker.xpi\"}";
const char16_t kTheirs1[] = u"aaaabbbbccccddddeeeeffffgggghhhh;https://clients2.google.com/service/update2/crx";
const char16_t kTheirs2[] = u"iiiijjjjkkkkllllmmmmnnnnoooopppp";
const char16_t kTheirOwnForOurs[] = u"abcdefghijklmnopabcdefghijklmnop;https://admin.example/own.xml";
// An administrator's Firefox ExtensionSettings, one JSON object over several strings
// of a REG_MULTI_SZ: a default and another add-on.
const std::vector<std::u16string> kAdministratorsFirefoxSettings = {
    u"{", u"  \"*\": {\"installation_mode\": \"blocked\"},",
    u"  \"other@example.com\": {\"installation_mode\": \"force_installed\",",
    u"    \"install_url\": \"https://intranet.example/other.xpi\"}", u"}"};

using Registry = vlm::InMemoryRegistry;

std::u16string Text(const Registry& registry, const char* key, const char* name) {
    const auto value = registry.FindValue(key, name);
    if (!value) return u"<missing>";
    std::u16string text = Registry::TextOf(value->bytes);
    while (!text.empty() && text.back() == u'\0') text.pop_back();
    return text;
}

// Firefox's value as Firefox reads it: the strings joined by line breaks, parsed.
Json FirefoxSettings(const Registry& registry) {
    std::string utf8;
    for (char16_t unit : Text(registry, kFirefox, "ExtensionSettings")) {
        EXPECT_LT(unit, 0x80) << "test helper reads ASCII only";
        utf8.push_back(unit == 0 ? '\n' : static_cast<char>(unit));
    }
    return Json::parse(utf8, nullptr, false);
}

bool Install(Registry& registry, std::vector<std::string>& report,
             const std::string& updateUrl = kUpdateUrl, const std::string& xpiUrl = kXpiUrl) {
    return vlm::WriteForceInstall(registry, kOurs, {updateUrl, xpiUrl}, report);
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line + "\n";
    return out;
}

void PutFirefoxText(Registry& registry, const std::u16string& text) {
    registry.PutString(kFirefox, "ExtensionSettings", text);
}

// Creates and opens of a policy key that did not ask for the 64-bit view, the one
// 64-bit browsers read.
size_t PolicyOpensWithout64BitView(const Registry& registry) {
    size_t count = 0;
    for (const vlm::RegistryCall& call : registry.calls) {
        const bool opens = call.function == "RegCreateKeyExW" || call.function == "RegOpenKeyExW";
        if (opens && call.keyPath.rfind("HKLM\\Software\\Policies", 0) == 0 &&
            (call.samDesired & vlm::kKeyWow6464Key) == 0) {
            ++count;
        }
    }
    return count;
}

// An administrator's machine: two forcelist entries of other extensions in Chrome, a
// gap in Edge's numbering, Firefox settings with a default and another add-on.
void SeedAdministrator(Registry& registry) {
    registry.PutString(kChrome, "1", kTheirs1);
    registry.PutString(kChrome, "2", kTheirs2);
    registry.PutString(kEdge, "1", kTheirs1);
    registry.PutString(kEdge, "3", kTheirs2);
    registry.PutString("HKLM\\Software\\Policies\\Google\\Chrome", "HomepageLocation", u"https://intranet.example/");
    registry.PutMultiString(kFirefox, "ExtensionSettings", kAdministratorsFirefoxSettings);
}

// The URLs a package keeps, as the release before left them (it recorded nothing else).
void StoreUrls(Registry& registry, const std::u16string& updateUrl = u"https://intranet.example/vl_marker/updates.xml",
               const std::u16string& xpiUrl = u"https://intranet.example/vl_marker/vl_marker.xpi") {
    registry.PutString("HKLM\\Software\\Example", "ExtensionUpdateUrl", updateUrl);
    registry.PutString("HKLM\\Software\\Example", "ExtensionXpiUrl", xpiUrl);
}

// Firefox's settings as the release before rewrote them, without and with its member
// (its own key order, escaped slashes) among the administrator's.
const char16_t kRewrittenSettings[] =
    u"{\"*\":{\"installation_mode\":\"blocked\"},\"other@example.com\":{\"installation_mode\":\"allowed\"}}";
std::u16string RewrittenSettingsWithMember(const std::u16string& xpiUrlEscaped) {
    return u"{\"*\":{\"installation_mode\":\"blocked\"},\"ours@example.com\":{\"install_url\":\"" +
           xpiUrlEscaped +
           u"\",\"installation_mode\":\"force_installed\"},\"other@example.com\":{\"installation_mode\":\"allowed\"}}";
}
const char16_t kXpiUrlEscaped[] = u"https:\\/\\/intranet.example\\/vl_marker\\/vl_marker.xpi";

// An administrator's machine upgraded from the release before: its URLs kept, and the
// administrator's entries (Edge with a gap) and settings as that release left them.
void SeedUpgradedAdministrator(Registry& registry) {
    StoreUrls(registry);
    registry.PutString(kChrome, "1", kTheirs1);
    registry.PutString(kChrome, "2", kTheirs2);
    registry.PutString(kEdge, "1", kTheirs1);
    registry.PutString(kEdge, "4", kTheirs2);
    registry.PutString(kChromium, "2", kTheirs2);
    PutFirefoxText(registry, kRewrittenSettings);
}

// What the release before wrote there: its entries at the lowest free numbers (one an
// administrator re-typed as REG_EXPAND_SZ, which Chromium reads too), its member.
void SeedEarlierReleasesEntries(Registry& registry) {
    registry.PutString(kChrome, "3", kOurEntry);
    registry.PutString(kEdge, "2", kOurEntry);
    registry.PutValue(kChromium, "1", vlm::kRegExpandSz,
                      Registry::Utf16Bytes(std::u16string(kOurEntry) + u'\0'));
    PutFirefoxText(registry, RewrittenSettingsWithMember(kXpiUrlEscaped));
}

// A compact ExtensionSettings whose data is just under the 1 MiB the host reads.
std::u16string NearlyAMebibyteOfSettings() {
    const size_t units = (1u << 19) - 16;  // UTF-16 units, the terminator included
    const std::u16string frame = u"{\"*\":{\"blocked_install_message\":\"\"}}";
    std::u16string text = frame;
    text.insert(frame.size() - 3, std::u16string(units - 1 - frame.size(), u'x'));
    return text;
}

struct Case {
    const char* what;
    std::function<void(Registry&)> seed;
    bool installs;
    const char* said;  // some line of install's report holds this
    std::function<void(const Registry&)> installed;  // checks after install
    // What the release before wrote beside the administrator's state: removal takes
    // it away with ours.
    std::function<void(Registry&)> earlier = nullptr;
};

TEST(ForceInstall, InstallThenRemoveLeavesTheAdministratorsPoliciesByteForByte) {
    const Case cases[] = {
        {"a machine without policies", [](Registry&) {}, true, "(added)",
         [](const Registry& r) {
             EXPECT_EQ(Text(r, kChrome, "1"), kOurEntry);
             EXPECT_EQ(Text(r, kFirefox, "ExtensionSettings"), u"{" + std::u16string(kOurMember) + u"}");
         }},
        {"the administrator's entries and settings", SeedAdministrator, true, "(added)",
         [](const Registry& r) {
             EXPECT_EQ(Text(r, kChrome, "3"), kOurEntry);
             EXPECT_EQ(Text(r, kEdge, "2"), kOurEntry) << "the gap is filled";
             EXPECT_EQ(Text(r, kChromium, "1"), kOurEntry);
             EXPECT_EQ(r.FindValue(kFirefox, "ExtensionSettings")->type, vlm::kRegMultiSz);
             Json expected = Json::parse(R"({"*": {"installation_mode": "blocked"},
                 "other@example.com": {"installation_mode": "force_installed",
                                       "install_url": "https://intranet.example/other.xpi"}})");
             expected["ours@example.com"] = {{"installation_mode", "force_installed"},
                                             {"install_url", kXpiUrl}};
             EXPECT_EQ(FirefoxSettings(r), expected);
         }},
        {"a value named x, which Chromium does not read, naming ours",
         [](Registry& r) { r.PutString(kChrome, "x", kOurEntry); }, true, "(added)",
         [](const Registry& r) { EXPECT_EQ(Text(r, kChrome, "1"), kOurEntry); }},
        {"a value named '1 ' naming ours", [](Registry& r) { r.PutString(kChrome, "1 ", kOurEntry); },
         true, "(added)", [](const Registry& r) { EXPECT_EQ(Text(r, kChrome, "1"), kOurEntry); }},
        {"a REG_DWORD under a number",
         [](Registry& r) { r.PutValue(kChrome, "1", 4, std::string("\x01\0\0\0", 4)); }, true,
         "(added)", [](const Registry& r) { EXPECT_EQ(Text(r, kChrome, "2"), kOurEntry); }},
        {"a REG_EXPAND_SZ entry for ours",
         [](Registry& r) {
             r.PutValue(kChrome, "1", vlm::kRegExpandSz,
                        Registry::Utf16Bytes(std::u16string(kTheirOwnForOurs) + u'\0'));
         },
         true, "already lists abcdefghijklmnopabcdefghijklmnop in HKEY_LOCAL_MACHINE\\" ,
         [](const Registry& r) {
             EXPECT_EQ(r.ValueNames(kChrome), (std::vector<std::string>{"1"}));
             EXPECT_EQ(Text(r, kEdge, "1"), kOurEntry) << "only that browser is left alone";
         }},
        {"the administrator's own entry for ours",
         [](Registry& r) {
             r.PutString(kChrome, "1", kTheirs1);
             r.PutString(kChrome, "7", kTheirOwnForOurs);
         },
         true, "left as it is",
         [](const Registry& r) {
             EXPECT_EQ(Text(r, kChrome, "7"), kTheirOwnForOurs);
             EXPECT_EQ(r.ValueNames(kChrome), (std::vector<std::string>{"1", "7"}));
         }},
        {"an entry named 01, which Chromium reads, for ours",
         [](Registry& r) { r.PutString(kChrome, "01", u"ABCDEFGHIJKLMNOPABCDEFGHIJKLMNOP"); }, true,
         "already lists",
         [](const Registry& r) { EXPECT_EQ(r.ValueNames(kChrome), (std::vector<std::string>{"01"})); }},
        {"the administrator's Firefox member for ours",
         [](Registry& r) { PutFirefoxText(r, u"{\"ours@example.com\":{\"installation_mode\":\"blocked\"}}"); },
         true, "already has a member \"ours@example.com\"",
         [](const Registry& r) {
             EXPECT_EQ(Text(r, kFirefox, "ExtensionSettings"),
                       u"{\"ours@example.com\":{\"installation_mode\":\"blocked\"}}");
         }},
        {"Firefox's member for ours, its name escaped",
         [](Registry& r) { PutFirefoxText(r, u"{\"ours\\u0040example.com\": {}}"); }, true,
         "already has a member", nullptr},
        {"settings as an administrator writes them",
         [](Registry& r) {
             PutFirefoxText(r, u"\uFEFF{\r\n  \"*\": {\"a\": 1E2, \"b\": 12345678901234567890123,"
                               u" \"c\": \"\\u00e9\\/\u65E5\", \"d\": -0.50}\r\n}\r\n");
         },
         true, "(added)",
         [](const Registry& r) {
             EXPECT_EQ(Text(r, kFirefox, "ExtensionSettings"),
                       u"\uFEFF{" + std::u16string(kOurMember) +
                           u",\r\n  \"*\": {\"a\": 1E2, \"b\": 12345678901234567890123,"
                           u" \"c\": \"\\u00e9\\/\u65E5\", \"d\": -0.50}\r\n}\r\n");
         }},
        {"empty Firefox settings", [](Registry& r) { PutFirefoxText(r, u"{ }"); }, true, "(added)",
         [](const Registry& r) {
             EXPECT_EQ(Text(r, kFirefox, "ExtensionSettings"), u"{" + std::u16string(kOurMember) + u" }");
         }},
        {"settings just under the read limit",
         [](Registry& r) { PutFirefoxText(r, NearlyAMebibyteOfSettings()); }, false,
         "would grow past the 1 MiB", nullptr},
        {"settings over the read limit",
         [](Registry& r) { PutFirefoxText(r, NearlyAMebibyteOfSettings() + std::u16string(64, u' ')); },
         false, "larger than the 1 MiB", nullptr},
        {"a duplicate member", [](Registry& r) { PutFirefoxText(r, u"{\"a\": 1, \"a\": 2}"); }, false,
         "given twice", nullptr},
        {"a duplicate member deeper down",
         [](Registry& r) { PutFirefoxText(r, u"{\"*\": {\"b\": [{\"c\": 1, \"c\": 1}]}}"); }, false,
         "given twice", nullptr},
        {"not JSON", [](Registry& r) { PutFirefoxText(r, u"{\"*\": {\"installation_mode\": \"blocked\"}"); },
         false, "is not a valid JSON object", nullptr},
        {"JSON but not an object", [](Registry& r) { PutFirefoxText(r, u"[\"other@example.com\"]"); },
         false, "is not a valid JSON object", nullptr},
        {"text after the object", [](Registry& r) { PutFirefoxText(r, u"{} {}"); }, false,
         "is not a valid JSON object", nullptr},
        {"empty", [](Registry& r) { PutFirefoxText(r, u""); }, false, "is not a valid JSON object", nullptr},
        {"not text",
         [](Registry& r) { r.PutValue(kFirefox, "ExtensionSettings", 4, std::string("\x01\0\0\0", 4)); },
         false, "not a REG_SZ or REG_MULTI_SZ", nullptr},
        {"a lone surrogate", [](Registry& r) { PutFirefoxText(r, u"{\"a\": \"\xD800\"}"); }, false,
         "lone surrogate", nullptr},
        {"an upgrade from the release before, its entries among the administrator's",
         SeedUpgradedAdministrator, true, "the earlier release's entry is recorded as ours",
         [](const Registry& r) {
             EXPECT_EQ(r.ValueNames(kChrome), (std::vector<std::string>{"1", "2", "3"}));
             EXPECT_EQ(r.ValueNames(kEdge), (std::vector<std::string>{"1", "4", "2"}));
             EXPECT_EQ(r.FindValue(kChromium, "1")->type, vlm::kRegExpandSz);
             EXPECT_EQ(FirefoxSettings(r)["ours@example.com"]["install_url"], kXpiUrl);
         },
         SeedEarlierReleasesEntries},
        {"an upgrade that names new URLs replaces the earlier release's entries in place",
         [](Registry& r) {
             SeedUpgradedAdministrator(r);
             StoreUrls(r, u"https://old.example/updates.xml", u"https://old.example/a.xpi");
         },
         true, "(updated); the earlier release's entry is recorded as ours",
         [](const Registry& r) {
             EXPECT_EQ(Text(r, kChrome, "3"), kOurEntry);
             EXPECT_EQ(r.ValueNames(kChrome), (std::vector<std::string>{"1", "2", "3"}));
             EXPECT_EQ(FirefoxSettings(r)["ours@example.com"]["install_url"], kXpiUrl);
         },
         [](Registry& r) {
             r.PutString(kChrome, "3", u"abcdefghijklmnopabcdefghijklmnop;https://old.example/updates.xml");
             PutFirefoxText(r, RewrittenSettingsWithMember(u"https://old.example/a.xpi"));
         }},
        {"near misses of the earlier release's entries are the administrator's",
         [](Registry& r) {
             StoreUrls(r);
             r.PutString(kChrome, "x", kOurEntry);
             r.PutString(kChrome, "1", u"ABCDEFGHIJKLMNOPABCDEFGHIJKLMNOP;https://intranet.example/vl_marker/updates.xml");
             r.PutValue(kEdge, "1", vlm::kRegSz, Registry::Utf16Bytes(std::u16string(kOurEntry) + u'\0' + u"x" + u'\0'));
             r.PutString(kChromium, "1", std::u16string(kOurEntry) + u"/");
             PutFirefoxText(r, u"{\"ours@example.com\":{\"installation_mode\":\"force_installed\","
                               u"\"install_url\":\"https://intranet.example/vl_marker/vl_marker.xpi\","
                               u"\"updates_disabled\":true}}");
         },
         true, "already has a member",
         [](const Registry& r) {
             EXPECT_EQ(r.ValueNames(kChrome), (std::vector<std::string>{"x", "1"}));
             EXPECT_EQ(r.ValueNames(kEdge), (std::vector<std::string>{"1"}));
             EXPECT_EQ(r.ValueNames(kChromium), (std::vector<std::string>{"1"}));
         }},
        {"a forcelist entry over the read limit",
         [](Registry& r) { r.PutString(kEdge, "4", std::u16string(1u << 19, u'a')); }, false,
         "cannot read HKEY_LOCAL_MACHINE\\Software\\Policies\\Microsoft\\Edge\\ExtensionInstallForcelist\\4",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Registry registry;
        registry.PutKey("HKLM\\Software\\Policies");
        c.seed(registry);
        const std::string before = registry.Dump();
        if (c.earlier) c.earlier(registry);
        std::vector<std::string> report;
        EXPECT_EQ(Install(registry, report), c.installs) << Joined(report);
        EXPECT_NE(Joined(report).find(c.said), std::string::npos) << Joined(report);
        if (!c.installs) {
            EXPECT_EQ(registry.Dump(), before) << "a refusal wrote something";
            EXPECT_NE(Joined(report).find("nothing changed"), std::string::npos);
            continue;
        }
        if (c.installed) c.installed(registry);
        EXPECT_EQ(PolicyOpensWithout64BitView(registry), 0u);
        report.clear();
        EXPECT_TRUE(vlm::RemoveForceInstall(registry, kOurs, report)) << Joined(report);
        EXPECT_EQ(registry.Dump(), before) << Joined(report);
        EXPECT_EQ(registry.OpenHandleCount(), 0u);
    }
}

TEST(ForceInstall, RemovalAfterAnUpgradeFromTheReleaseBeforeTakesOutWhatItWrote) {
    Registry registry;
    SeedUpgradedAdministrator(registry);
    const std::string before = registry.Dump();
    SeedEarlierReleasesEntries(registry);
    std::vector<std::string> report;
    ASSERT_TRUE(vlm::RemoveForceInstall(registry, kOurs, report)) << Joined(report);
    EXPECT_EQ(registry.Dump(), before) << Joined(report);
    EXPECT_EQ(registry.OpenHandleCount(), 0u);
}

TEST(ForceInstall, InstallingAgainChangesNothingAndANewUrlReplacesOursInPlace) {
    Registry registry;
    SeedAdministrator(registry);
    const std::string before = registry.Dump();
    std::vector<std::string> report;
    ASSERT_TRUE(Install(registry, report));
    const std::string installed = registry.Dump();
    report.clear();
    ASSERT_TRUE(Install(registry, report));
    EXPECT_EQ(registry.Dump(), installed) << "a repair renumbered or rewrote";
    EXPECT_NE(Joined(report).find("(already there)"), std::string::npos) << Joined(report);

    ASSERT_TRUE(Install(registry, report, "https://new.example/updates.xml", "https://new.example/a.xpi"));
    EXPECT_EQ(Text(registry, kChrome, "3"), u"abcdefghijklmnopabcdefghijklmnop;https://new.example/updates.xml");
    EXPECT_EQ(registry.ValueNames(kChrome), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(FirefoxSettings(registry)["ours@example.com"]["install_url"], "https://new.example/a.xpi");
    ASSERT_TRUE(vlm::RemoveForceInstall(registry, kOurs, report)) << Joined(report);
    EXPECT_EQ(registry.Dump(), before);
}

TEST(ForceInstall, RemovalLeavesWhatTheAdministratorChangedSinceInstall) {
    Registry registry;
    registry.PutKey("HKLM\\Software\\Policies");
    std::vector<std::string> report;
    ASSERT_TRUE(Install(registry, report));
    // The administrator takes our number for an entry of their own, and edits our member.
    registry.PutString(kChrome, "1", kTheirOwnForOurs);
    PutFirefoxText(registry, u"{\"ours@example.com\":{\"installation_mode\":\"allowed\"}}");
    report.clear();
    ASSERT_TRUE(vlm::RemoveForceInstall(registry, kOurs, report)) << Joined(report);
    EXPECT_EQ(Text(registry, kChrome, "1"), kTheirOwnForOurs);
    EXPECT_EQ(Text(registry, kFirefox, "ExtensionSettings"),
              u"{\"ours@example.com\":{\"installation_mode\":\"allowed\"}}");
    EXPECT_EQ(Text(registry, kEdge, "1"), u"<missing>") << "what was still ours goes";
    EXPECT_FALSE(registry.HasKey(std::string("HKLM\\") + kRecordKey));
    EXPECT_NE(Joined(report).find("no longer holds what install wrote"), std::string::npos)
        << Joined(report);

    // Nothing recorded, nothing removed: the administrator's entries stay.
    const std::string after = registry.Dump();
    ASSERT_TRUE(vlm::RemoveForceInstall(registry, kOurs, report));
    EXPECT_EQ(registry.Dump(), after);
}

TEST(ForceInstall, KeysAnEarlierInstallMadeGoEvenIfTheAdministratorDeletedOurEntry) {
    Registry registry;
    registry.PutKey("HKLM\\Software\\Policies");
    const std::string before = registry.Dump();
    std::vector<std::string> report;
    ASSERT_TRUE(Install(registry, report));
    vlm::RegistryKey key = nullptr;
    ASSERT_EQ(registry.RegOpenKeyExW(vlm::kHkeyLocalMachine, u"Software\\Policies\\Chromium\\ExtensionInstallForcelist",
                                     0, vlm::kKeyWrite | vlm::kKeyWow6464Key, &key),
              vlm::kRegistrySuccess);
    ASSERT_EQ(registry.RegDeleteValueW(key, u"1"), vlm::kRegistrySuccess);
    registry.RegCloseKey(key);
    ASSERT_TRUE(Install(registry, report)) << "a second install finds the keys there";
    ASSERT_TRUE(vlm::RemoveForceInstall(registry, kOurs, report)) << Joined(report);
    EXPECT_EQ(registry.Dump(), before);
}

TEST(ForceInstall, AThirtyTwoBitHostWritesPoliciesBothViewsShareAndRecordsInItsOwnView) {
    Registry registry;
    registry.callerIs64Bit = false;
    registry.PutKey("HKLM\\Software\\Policies");
    std::vector<std::string> report;
    ASSERT_TRUE(Install(registry, report)) << Joined(report);
    EXPECT_EQ(Text(registry, kChrome, "1"), kOurEntry);
    EXPECT_TRUE(registry.FindValue("HKLM\\Software\\WOW6432Node\\Example\\ours", "Chrome"))
        << "the record is not where a 32-bit package keeps its URLs";
    EXPECT_EQ(PolicyOpensWithout64BitView(registry), 0u);
}

TEST(ForceInstall, ChromiumReadsAListEntryUnderADecimalIntName) {
    const struct {
        const char16_t* name;
        bool entry;
    } cases[] = {
        {u"1", true},          {u"01", true},           {u"+7", true},  {u"-1", true},
        {u"0", true},          {u"2147483647", true},   {u"-2147483648", true},
        {u"2147483648", false}, {u"", false},            {u"x", false},  {u"1 ", false},
        {u" 1", false},        {u"+", false},           {u"1x", false}, {u"\uFF11", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        EXPECT_EQ(vlm::force_install::IsListEntryName(c.name), c.entry);
    }
}

TEST(ForceInstall, AFailedWriteIsReported) {
    Registry registry;
    registry.setValueFailure = vlm::kRegistryAccessDenied;
    std::vector<std::string> report;
    EXPECT_FALSE(Install(registry, report));
    EXPECT_NE(Joined(report).find("cannot record"), std::string::npos) << Joined(report);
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
    Registry registry;
    std::vector<std::string> report;
    EXPECT_FALSE(Install(registry, report, "", ""));
    EXPECT_FALSE(Install(registry, report, "file:///C:/updates.xml", ""));
    EXPECT_EQ(registry.Dump(), "");
    // A backslash in the .xpi's URL is escaped in Firefox's JSON.
    ASSERT_TRUE(Install(registry, report, "", "file:///C:/Deploy\\vl_marker.xpi"));
    EXPECT_EQ(FirefoxSettings(registry)["ours@example.com"]["install_url"], "file:///C:/Deploy\\vl_marker.xpi");
}

}  // namespace
