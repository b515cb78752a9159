#include "force_install/force_install.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "force_install/chromium_list_entry.h"
#include "force_install/firefox_settings_text.h"
#include "force_install/registration_record.h"
#include "force_install/registry_access.h"
#include "vlm_identity.h"

namespace vlm {
namespace {

using namespace force_install_registry;
using namespace force_install;

// A browser's policies, from product.json.
struct PolicyBrowser {
    const char* name;
    const char* key;  // under HKEY_LOCAL_MACHINE\Software\Policies
};

const PolicyBrowser kChromiumBrowsers[] = {VLM_CHROMIUM_POLICY_BROWSERS};
const PolicyBrowser kFirefoxBrowsers[] = {VLM_FIREFOX_POLICY_BROWSERS};

const char kPolicies[] = "Software\\Policies";
const char16_t kFirefoxValue[] = u"ExtensionSettings";

std::string PolicyKey(const PolicyBrowser& browser) {
    return kPolicies + std::string("\\") + browser.key;
}

std::string ForcelistKey(const PolicyBrowser& browser) {
    return PolicyKey(browser) + "\\ExtensionInstallForcelist";
}

// The keys that writing under path makes (Policies\ itself may be missing on a machine
// without any policy), or those an earlier install recorded if they reach further up:
// an administrator who deleted our value left those keys, and they are still ours.
std::vector<std::string> KeysInstallMakes(ForceInstallRegistry& registry, const std::string& path,
                                          const std::optional<Registration>& record) {
    std::vector<std::string> missing = MissingKeys(registry, View::kPolicies, KeyChain(path, "Software"));
    if (record && record->createdKeys.size() > missing.size()) return record->createdKeys;
    return missing;
}

std::string FirefoxValueShown(const PolicyBrowser& browser) {
    return ShownKey(PolicyKey(browser)) + "\\" + Shown(kFirefoxValue);
}

std::string WhyUnreadable(int32_t status) {
    return status == kMoreData ? "it is larger than the 1 MiB this reads" : Code(status);
}

std::string RecordUnreadable(const std::string& browser, const ForcedExtension& extension,
                             int32_t status) {
    return browser + ": cannot read what install recorded under " +
           ShownKey(extension.recordKey) + ": " + Code(status);
}

// A change to one browser's policies, decided before anything is written.
struct Plan {
    std::string browser;
    std::string keyPath;
    bool write = false;
    uint32_t type = 0;
    std::string bytes;
    Registration registration;
    std::string line;  // what the report says once it is done
};

std::u16string FirstFreeName(const std::vector<ValueName>& values) {
    std::set<std::u16string> taken;
    for (const ValueName& value : values) taken.insert(value.name);
    for (unsigned long number = 1;; ++number) {
        const std::u16string name = Wide(std::to_string(number));
        if (taken.count(name) == 0) return name;
    }
}

bool HoldsRecorded(const Value& value, const Registration& registration) {
    return value.type == kRegSz && value.bytes == Utf16Bytes(registration.data + u'\0');
}

// --- Chromium-family forcelists -----------------------------------------------------

bool PlanForcelist(ForceInstallRegistry& registry, const PolicyBrowser& browser,
                   const ForcedExtension& extension, const std::u16string& entry, Plan& plan,
                   std::vector<std::string>& report) {
    const std::string name = browser.name;
    const std::string path = ForcelistKey(browser);
    plan.browser = name;
    plan.keyPath = path;
    std::optional<Registration> record;
    int32_t status = ReadRegistration(registry, extension.recordKey, name, record);
    if (status != kSuccess) {
        report.push_back(RecordUnreadable(name, extension, status));
        return false;
    }
    std::vector<ValueName> values;
    {
        Key key(registry);
        status = key.Open(View::kPolicies, path, false);
        if (status == kSuccess) status = ListValues(registry, key.handle(), values);
    }
    if (status != kSuccess && status != kFileNotFound) {
        report.push_back(name + ": cannot read " + ShownKey(path) + ": " + Code(status));
        return false;
    }
    bool oursThere = false;
    std::vector<std::u16string> theirs;
    for (const ValueName& listed : values) {
        if (!IsListEntryName(listed.name) || !IsListEntryType(listed.type)) continue;
        Value value;
        bool found = false;
        status = ReadValueAt(registry, View::kPolicies, path, listed.name, value, found);
        if (status != kSuccess) {
            report.push_back(name + ": cannot read " + ShownKey(path) + "\\" + Shown(listed.name) +
                             ": " + WhyUnreadable(status));
            return false;
        }
        if (!found) continue;
        if (record && listed.name == record->valueName && HoldsRecorded(value, *record)) {
            oursThere = true;
            continue;
        }
        std::u16string data;
        FromUtf16Bytes(value.bytes.substr(0, value.bytes.size() & ~size_t{1}), data);
        if (NamesExtension(ListEntryText(data), extension.chromiumId)) theirs.push_back(listed.name);
    }
    if (!theirs.empty()) {
        plan.line = name + ": the administrator already lists " + extension.chromiumId + " in " +
                    ShownKey(path) + "\\" + Shown(theirs.front()) + "; left as it is";
        return true;
    }
    const std::string shownEntry = Shown(entry);
    if (oursThere && record->data == entry) {
        plan.line = name + ": " + ShownKey(path) + "\\" + Shown(record->valueName) + " = " +
                    shownEntry + " (already there)";
        return true;
    }
    if (oursThere) {
        plan.registration = *record;
        plan.registration.data = entry;
    } else {
        plan.registration.valueName = FirstFreeName(values);
        plan.registration.data = entry;
        plan.registration.createdKeys = KeysInstallMakes(registry, path, record);
    }
    plan.write = true;
    plan.type = kRegSz;
    plan.bytes = Utf16Bytes(entry + u'\0');
    plan.line = name + ": " + ShownKey(path) + "\\" + Shown(plan.registration.valueName) + " = " +
                shownEntry + (oursThere ? " (updated)" : " (added)");
    return true;
}

bool RemoveForcelistEntry(ForceInstallRegistry& registry, const PolicyBrowser& browser,
                          const ForcedExtension& extension, std::vector<std::string>& report) {
    const std::string name = browser.name;
    const std::string path = ForcelistKey(browser);
    std::optional<Registration> record;
    int32_t status = ReadRegistration(registry, extension.recordKey, name, record);
    if (status != kSuccess) {
        report.push_back(RecordUnreadable(name, extension, status));
        return false;
    }
    if (!record) return true;
    const std::string shown = ShownKey(path) + "\\" + Shown(record->valueName);
    Value value;
    bool found = false;
    status = ReadValueAt(registry, View::kPolicies, path, record->valueName, value, found);
    if (status == kSuccess && found && HoldsRecorded(value, *record)) {
        status = DeleteValue(registry, View::kPolicies, path, record->valueName);
        if (status == kSuccess) report.push_back(name + ": removed " + shown + " = " + Shown(record->data));
    } else if (status == kSuccess) {
        report.push_back(name + ": " + shown + " no longer holds what install wrote; left as it is");
    }
    if (status != kSuccess) {
        report.push_back(name + ": cannot remove " + shown + ": " + WhyUnreadable(status));
        return false;
    }
    RemoveEmptyKeys(registry, View::kPolicies, record->createdKeys);
    return DeleteRegistration(registry, extension.recordKey, name) == kSuccess;
}

// --- Firefox's ExtensionSettings ----------------------------------------------------

const JsonMember* FindMember(const JsonObjectLayout& layout, const std::string& id) {
    for (const JsonMember& member : layout.members) {
        if (member.name == Wide(id)) return &member;
    }
    return nullptr;
}

std::u16string MemberText(const SettingsText& text, const JsonMember& member) {
    return text.body.substr(member.begin, member.end - member.begin);
}

bool PlanFirefoxMember(ForceInstallRegistry& registry, const PolicyBrowser& browser,
                       const ForcedExtension& extension, const std::string& installUrl,
                       Plan& plan, std::vector<std::string>& report) {
    const std::string name = browser.name;
    const std::string path = PolicyKey(browser);
    const std::string where = FirefoxValueShown(browser);
    plan.browser = name;
    plan.keyPath = path;
    std::optional<Registration> record;
    int32_t status = ReadRegistration(registry, extension.recordKey, name, record);
    if (status != kSuccess) {
        report.push_back(RecordUnreadable(name, extension, status));
        return false;
    }
    Value value;
    bool found = false;
    status = ReadValueAt(registry, View::kPolicies, path, kFirefoxValue, value, found);
    if (status != kSuccess) {
        report.push_back(name + ": cannot read " + where + ": " + WhyUnreadable(status) +
                         "; left unchanged");
        return false;
    }
    const std::u16string member = ForcedMember(extension.firefoxId, installUrl);
    SettingsText text;
    plan.registration.valueName = kFirefoxValue;
    plan.registration.data = member;
    std::string outcome = " (added)";
    if (!found) {
        text = NewSettingsValue(u"{" + member + u"}");
        plan.registration.wholeValue = true;
        plan.registration.createdKeys = KeysInstallMakes(registry, path, record);
    } else {
        JsonObjectLayout layout;
        std::string why;
        if (!SplitSettingsValue(value.type, value.bytes, text, why) ||
            !ReadSettingsLayout(text, layout, why)) {
            report.push_back(name + ": " + where + " is not a valid JSON object; left "
                             "unchanged (" + why + "). Fix or delete it, then run this again");
            return false;
        }
        const JsonMember* existing = FindMember(layout, extension.firefoxId);
        if (existing != nullptr) {
            if (!record || MemberText(text, *existing) != record->data) {
                plan.line = name + ": the administrator already has a member \"" +
                            extension.firefoxId + "\" in " + where + "; left as it is";
                return true;
            }
            if (record->data == member) {
                plan.line = name + ": " + where + " member \"" + extension.firefoxId +
                            "\" force_installed from " + installUrl + " (already there)";
                return true;
            }
            text.body = text.body.substr(0, existing->begin) + member + text.body.substr(existing->end);
            plan.registration = *record;
            plan.registration.data = member;
            plan.registration.wholeValue = record->wholeValue && text.body == u"{" + member + u"}";
            outcome = " (updated)";
        } else {
            text.body = WithMemberInserted(text.body, layout, member);
        }
    }
    plan.bytes = SettingsValueBytes(text);
    if (plan.bytes.size() > kMaxValueBytes) {
        report.push_back(name + ": " + where + " would grow past the 1 MiB this reads; left "
                         "unchanged");
        return false;
    }
    plan.write = true;
    plan.type = text.type;
    plan.line = name + ": " + where + " member \"" + extension.firefoxId +
                "\" force_installed from " + installUrl + outcome;
    return true;
}

bool RemoveFirefoxMember(ForceInstallRegistry& registry, const PolicyBrowser& browser,
                         const ForcedExtension& extension, std::vector<std::string>& report) {
    const std::string name = browser.name;
    const std::string path = PolicyKey(browser);
    const std::string where = FirefoxValueShown(browser);
    std::optional<Registration> record;
    int32_t status = ReadRegistration(registry, extension.recordKey, name, record);
    if (status != kSuccess) {
        report.push_back(RecordUnreadable(name, extension, status));
        return false;
    }
    if (!record) return true;
    Value value;
    bool found = false;
    status = ReadValueAt(registry, View::kPolicies, path, kFirefoxValue, value, found);
    SettingsText text;
    JsonObjectLayout layout;
    std::string why;
    if (status != kSuccess) {
        why = WhyUnreadable(status);
    } else if (found && (!SplitSettingsValue(value.type, value.bytes, text, why) ||
                         !ReadSettingsLayout(text, layout, why))) {
        why = "it is not a valid JSON object: " + why;
    }
    if (!why.empty()) {
        report.push_back(name + ": cannot remove our member of " + where + " (" + why +
                         "); left as it is");
        return false;
    }
    const JsonMember* ours = found ? FindMember(layout, extension.firefoxId) : nullptr;
    if (ours == nullptr || MemberText(text, *ours) != record->data) {
        report.push_back(name + ": " + where + " no longer holds the member install wrote; "
                         "left as it is");
    } else {
        const bool whole = record->wholeValue && text.body == u"{" + record->data + u"}";
        if (whole) {
            status = DeleteValue(registry, View::kPolicies, path, kFirefoxValue);
        } else {
            text.body = WithMemberCut(text.body, *ours);
            status = WriteValue(registry, View::kPolicies, path, kFirefoxValue, text.type,
                                SettingsValueBytes(text));
        }
        if (status != kSuccess) {
            report.push_back(name + ": cannot remove our member of " + where + ": " + Code(status));
            return false;
        }
        report.push_back(name + ": removed member \"" + extension.firefoxId + "\" of " + where +
                         (whole ? " (and the value, which install made)" : ""));
    }
    RemoveEmptyKeys(registry, View::kPolicies, record->createdKeys);
    return DeleteRegistration(registry, extension.recordKey, name) == kSuccess;
}

// --- the URLs -----------------------------------------------------------------------

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

bool IsPrintableAsciiWithoutSpaces(const std::string& text) {
    for (char c : text) {
        // A quote would end the argument on the command line the packages run.
        if (c <= 0x20 || c >= 0x7F || c == '"') return false;
    }
    return !text.empty() && text.size() <= 2048;
}

// A refusal of the URLs, said in report; true when they may be written.
bool CheckSources(const ForceInstallSources& sources, std::vector<std::string>& report) {
    const bool chromium = !sources.chromiumUpdateUrl.empty();
    const bool firefox = !sources.firefoxInstallUrl.empty();
    if (chromium && !IsAcceptableUpdateUrl(sources.chromiumUpdateUrl)) {
        report.push_back("the update URL '" + sources.chromiumUpdateUrl +
                         "' is not an http or https URL of printable characters; nothing changed");
        return false;
    }
    if (firefox && !IsAcceptableInstallUrl(sources.firefoxInstallUrl)) {
        report.push_back("the .xpi URL '" + sources.firefoxInstallUrl +
                         "' is not an http, https or file:/// URL of printable characters; "
                         "nothing changed");
        return false;
    }
    if (!chromium && !firefox) {
        report.push_back("neither an update URL nor an .xpi URL was given; nothing changed");
        return false;
    }
    return true;
}

// The record goes first: a value written without it could never be removed, while a
// record whose value was not written is dropped by removal, which finds no such value.
bool Carry(ForceInstallRegistry& registry, const ForcedExtension& extension, const Plan& plan,
           std::vector<std::string>& report) {
    if (!plan.write) {
        report.push_back(plan.line);
        return true;
    }
    int32_t status = WriteRegistration(registry, extension.recordKey, plan.browser, plan.registration);
    const std::string shown = ShownKey(plan.keyPath) + "\\" + Shown(plan.registration.valueName);
    if (status != kSuccess) {
        report.push_back(plan.browser + ": cannot record what install writes under " +
                         ShownKey(extension.recordKey) + ": " + Code(status) + "; " + shown +
                         " left unchanged");
        return false;
    }
    status = WriteValue(registry, View::kPolicies, plan.keyPath, plan.registration.valueName,
                        plan.type, plan.bytes);
    if (status != kSuccess) {
        report.push_back(plan.browser + ": cannot write " + shown + ": " + Code(status));
        return false;
    }
    report.push_back(plan.line);
    return true;
}

}  // namespace

bool IsAcceptableUpdateUrl(const std::string& url) {
    return IsPrintableAsciiWithoutSpaces(url) &&
           ((StartsWith(url, "https://") && url.size() > 8) ||
            (StartsWith(url, "http://") && url.size() > 7));
}

bool IsAcceptableInstallUrl(const std::string& url) {
    return IsAcceptableUpdateUrl(url) ||
           (IsPrintableAsciiWithoutSpaces(url) && StartsWith(url, "file:///") && url.size() > 8);
}

bool WriteForceInstall(ForceInstallRegistry& registry, const ForcedExtension& extension,
                       const ForceInstallSources& sources, std::vector<std::string>& report) {
    if (!CheckSources(sources, report)) return false;

    // Everything is read and decided before anything is written, so a refusal changes
    // nothing.
    bool readable = true;
    std::vector<Plan> plans;
    if (!sources.chromiumUpdateUrl.empty()) {
        const std::u16string entry = Wide(extension.chromiumId + ";" + sources.chromiumUpdateUrl);
        for (const PolicyBrowser& browser : kChromiumBrowsers) {
            plans.emplace_back();
            readable = PlanForcelist(registry, browser, extension, entry, plans.back(), report) &&
                       readable;
        }
    }
    if (!sources.firefoxInstallUrl.empty()) {
        for (const PolicyBrowser& browser : kFirefoxBrowsers) {
            plans.emplace_back();
            readable = PlanFirefoxMember(registry, browser, extension, sources.firefoxInstallUrl,
                                         plans.back(), report) &&
                       readable;
        }
    }
    if (!readable) {
        report.push_back("nothing changed");
        return false;
    }

    bool written = true;
    for (const Plan& plan : plans) written = Carry(registry, extension, plan, report) && written;
    if (!written) {
        report.push_back("the registration is incomplete; --remove-force-install removes what "
                         "was written");
    }
    return written;
}

bool RemoveForceInstall(ForceInstallRegistry& registry, const ForcedExtension& extension,
                        std::vector<std::string>& report) {
    bool removed = true;
    for (const PolicyBrowser& browser : kChromiumBrowsers) {
        removed = RemoveForcelistEntry(registry, browser, extension, report) && removed;
    }
    for (const PolicyBrowser& browser : kFirefoxBrowsers) {
        removed = RemoveFirefoxMember(registry, browser, extension, report) && removed;
    }
    return removed;
}

}  // namespace vlm
