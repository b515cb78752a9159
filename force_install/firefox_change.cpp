#include "force_install/firefox_change.h"

#include <optional>

#include "force_install/firefox_settings_text.h"
#include "force_install/registry_access.h"

namespace vlm {
namespace force_install {
namespace {


const char16_t kFirefoxValue[] = u"ExtensionSettings";

std::string FirefoxValueShown(const PolicyBrowser& browser) {
    return ShownKey(PolicyKey(browser)) + "\\" + Shown(kFirefoxValue);
}

const JsonMember* FindMember(const JsonObjectLayout& layout, const std::string& id) {
    for (const JsonMember& member : layout.members) {
        if (member.name == Wide(id)) return &member;
    }
    return nullptr;
}

std::u16string MemberText(const SettingsText& text, const JsonMember& member) {
    return text.body.substr(member.begin, member.end - member.begin);
}

// Our member as the release before wrote it: it recorded nothing and rewrote the JSON
// itself, so the member is known by its parsed content, and recorded by its text as it
// stands now so that it is cut out as text. An administrator's member of that very
// content cannot be told from it; that release would have removed either on uninstall,
// so taking it keeps the promise made when it was installed.
void AdoptEarlierMember(const SettingsText& text, const JsonMember* member,
                        const std::string& earlierUrl, std::optional<Registration>& record) {
    if (record || earlierUrl.empty() || member == nullptr ||
        !HoldsForcedContent(text, *member, earlierUrl)) {
        return;
    }
    record.emplace();
    record->valueName = kFirefoxValue;
    record->data = MemberText(text, *member);
}

}  // namespace

bool PlanFirefoxMember(ForceInstallRegistry& registry, const PolicyBrowser& browser,
                       const ForcedExtension& extension, const std::string& installUrl,
                       const std::string& earlierUrl, PolicyChange& change,
                       std::vector<std::string>& report) {
    const std::string name = browser.name;
    const std::string path = PolicyKey(browser);
    const std::string where = FirefoxValueShown(browser);
    change.browser = name;
    change.keyPath = path;
    std::optional<Registration> record;
    if (!ReadBrowserRecord(registry, extension, name, record, report)) return false;
    Value value;
    bool found = false;
    int32_t status = ReadValueAt(registry, View::kPolicies, path, kFirefoxValue, value, found);
    if (status != kRegistrySuccess) {
        report.push_back(name + ": cannot read " + where + ": " + WhyUnreadable(status) +
                         "; left unchanged");
        return false;
    }
    const std::u16string member = ForcedMember(extension.firefoxId, installUrl);
    SettingsText text;
    change.registration.valueName = kFirefoxValue;
    change.registration.data = member;
    std::string outcome = " (added)";
    if (!found) {
        text = NewSettingsValue(u"{" + member + u"}");
        change.registration.wholeValue = true;
        change.registration.createdKeys = KeysInstallMakes(registry, path, record);
    } else {
        JsonObjectLayout layout;
        std::string why;
        if (!SplitSettingsValue(value.type, value.bytes, text, why) ||
            !ReadSettingsLayout(text, layout, why)) {
            report.push_back(name + ": " + where + " is not a valid JSON object; left unchanged (" +
                             why + "). Fix or delete it, then run this again");
            return false;
        }
        const JsonMember* existing = FindMember(layout, extension.firefoxId);
        if (!record) {
            AdoptEarlierMember(text, existing, earlierUrl, record);
            if (record) {
                change.adopt = true;
                change.registration = *record;
            }
        }
        if (existing != nullptr) {
            if (!record || MemberText(text, *existing) != record->data) {
                change.line = name + ": the administrator already has a member \"" +
                              extension.firefoxId + "\" in " + where + "; left as it is";
                return true;
            }
            if (record->data == member) {
                change.line = name + ": " + where + " member \"" + extension.firefoxId +
                              "\" force_installed from " + installUrl + " (already there)";
                return true;
            }
            text.body =
                text.body.substr(0, existing->begin) + member + text.body.substr(existing->end);
            change.registration = *record;
            change.registration.data = member;
            change.registration.wholeValue =
                record->wholeValue && text.body == u"{" + member + u"}";
            outcome = " (updated)";
        } else {
            text.body = WithMemberInserted(text.body, layout, member);
        }
    }
    change.bytes = SettingsValueBytes(text);
    if (change.bytes.size() > kMaxValueBytes) {
        report.push_back(name + ": " + where +
                         " would grow past the 1 MiB this reads; left "
                         "unchanged");
        return false;
    }
    change.write = true;
    change.type = text.type;
    change.line = name + ": " + where + " member \"" + extension.firefoxId +
                  "\" force_installed from " + installUrl + outcome;
    return true;
}

bool RemoveFirefoxMember(ForceInstallRegistry& registry, const PolicyBrowser& browser,
                         const ForcedExtension& extension, const std::string& earlierUrl,
                         std::vector<std::string>& report) {
    const std::string name = browser.name;
    const std::string path = PolicyKey(browser);
    const std::string where = FirefoxValueShown(browser);
    std::optional<Registration> record;
    if (!ReadBrowserRecord(registry, extension, name, record, report)) return false;
    if (!record && earlierUrl.empty()) return true;
    Value value;
    bool found = false;
    int32_t status = ReadValueAt(registry, View::kPolicies, path, kFirefoxValue, value, found);
    SettingsText text;
    JsonObjectLayout layout;
    std::string why;
    if (status != kRegistrySuccess) {
        why = WhyUnreadable(status);
    } else if (found && (!SplitSettingsValue(value.type, value.bytes, text, why) ||
                         !ReadSettingsLayout(text, layout, why))) {
        why = "it is not a valid JSON object: " + why;
    }
    if (!record) {
        // A value that cannot be read holds nothing known to be ours.
        if (why.empty() && found) {
            AdoptEarlierMember(text, FindMember(layout, extension.firefoxId), earlierUrl, record);
        }
        if (!record) return true;
    }
    if (!why.empty()) {
        report.push_back(name + ": cannot remove our member of " + where + " (" + why +
                         "); left as it is");
        return false;
    }
    const JsonMember* ours = found ? FindMember(layout, extension.firefoxId) : nullptr;
    if (ours == nullptr || MemberText(text, *ours) != record->data) {
        report.push_back(name + ": " + where +
                         " no longer holds the member install wrote; "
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
        if (status != kRegistrySuccess) {
            report.push_back(name + ": cannot remove our member of " + where + ": " + Code(status));
            return false;
        }
        report.push_back(name + ": removed member \"" + extension.firefoxId + "\" of " + where +
                         (whole ? " (and the value, which install made)" : ""));
    }
    RemoveEmptyKeys(registry, View::kPolicies, record->createdKeys);
    return DeleteRegistration(registry, extension.recordKey, name) == kRegistrySuccess;
}

}  // namespace force_install
}  // namespace vlm
