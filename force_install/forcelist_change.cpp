#include "force_install/forcelist_change.h"

#include <optional>
#include <set>

#include "force_install/chromium_list_entry.h"
#include "force_install/registry_access.h"

namespace vlm {
namespace force_install {
namespace {


std::string ForcelistKey(const PolicyBrowser& browser) {
    return PolicyKey(browser) + "\\ExtensionInstallForcelist";
}

std::u16string FirstFreeName(const std::vector<ValueName>& values) {
    std::set<std::u16string> taken;
    for (const ValueName& value : values) taken.insert(value.name);
    for (unsigned long number = 1;; ++number) {
        const std::u16string name = Wide(std::to_string(number));
        if (taken.count(name) == 0) return name;
    }
}

bool HoldsRecorded(const Value& value, const Registration& registration) {
    return value.type == registration.type &&
           value.bytes == Utf16Bytes(registration.data + u'\0');
}

// The first entry Chromium reads whose data is exactly what the release before wrote
// with earlierUrl. It recorded nothing, so an administrator's entry of the very same
// text cannot be told from its own; that release would have removed either on
// uninstall, so taking it keeps the promise made when it was installed. Anything
// else under the key stays the administrator's.
int32_t FindEarlierEntry(ForceInstallRegistry& registry, const std::string& path,
                         const ForcedExtension& extension, const std::string& earlierUrl,
                         std::optional<Registration>& record) {
    if (record || earlierUrl.empty()) return kRegistrySuccess;
    std::vector<ValueName> values;
    int32_t status = ListValuesAt(registry, View::kPolicies, path, values);
    if (status == kRegistryFileNotFound) return kRegistrySuccess;
    Registration earlier;
    earlier.data = Wide(extension.chromiumId + ";" + earlierUrl);
    for (const ValueName& listed : values) {
        if (status != kRegistrySuccess) break;
        if (!IsListEntryName(listed.name) || !IsListEntryType(listed.type)) continue;
        Value value;
        bool found = false;
        status = ReadValueAt(registry, View::kPolicies, path, listed.name, value, found);
        earlier.valueName = listed.name;
        earlier.type = value.type;
        if (status == kRegistrySuccess && found && HoldsRecorded(value, earlier)) {
            record = earlier;
            break;
        }
    }
    return status;
}

}  // namespace

bool PlanForcelistEntry(ForceInstallRegistry& registry, const PolicyBrowser& browser,
                        const ForcedExtension& extension, const std::u16string& entry,
                        const std::string& earlierUrl, PolicyChange& change,
                        std::vector<std::string>& report) {
    const std::string name = browser.name;
    const std::string path = ForcelistKey(browser);
    change.browser = name;
    change.keyPath = path;
    std::optional<Registration> record;
    if (!ReadBrowserRecord(registry, extension, name, record, report)) return false;
    const bool recorded = record.has_value();
    int32_t status = FindEarlierEntry(registry, path, extension, earlierUrl, record);
    if (status != kRegistrySuccess) {
        report.push_back(name + ": cannot read " + ShownKey(path) + ": " + WhyUnreadable(status));
        return false;
    }
    if (record && !recorded) {
        // Recorded whatever else is decided, so that removal finds it.
        change.adopt = true;
        change.registration = *record;
    }
    std::vector<ValueName> values;
    status = ListValuesAt(registry, View::kPolicies, path, values);
    if (status != kRegistrySuccess && status != kRegistryFileNotFound) {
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
        if (status != kRegistrySuccess) {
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
        if (NamesExtension(ListEntryText(data), extension.chromiumId)) {
            theirs.push_back(listed.name);
        }
    }
    if (!theirs.empty()) {
        change.line = name + ": the administrator already lists " + extension.chromiumId + " in " +
                      ShownKey(path) + "\\" + Shown(theirs.front()) + "; left as it is";
        return true;
    }
    const std::string shownEntry = Shown(entry);
    if (oursThere && record->data == entry) {
        change.line = name + ": " + ShownKey(path) + "\\" + Shown(record->valueName) + " = " +
                      shownEntry + " (already there)";
        return true;
    }
    if (oursThere) {
        change.registration = *record;
        change.registration.data = entry;
        change.registration.type = kRegSz;
    } else {
        change.registration.valueName = FirstFreeName(values);
        change.registration.data = entry;
        change.registration.createdKeys = KeysInstallMakes(registry, path, record);
    }
    change.write = true;
    change.type = kRegSz;
    change.bytes = Utf16Bytes(entry + u'\0');
    change.line = name + ": " + ShownKey(path) + "\\" + Shown(change.registration.valueName) +
                  " = " + shownEntry + (oursThere ? " (updated)" : " (added)");
    return true;
}

bool RemoveForcelistEntry(ForceInstallRegistry& registry, const PolicyBrowser& browser,
                          const ForcedExtension& extension, const std::string& earlierUrl,
                          std::vector<std::string>& report) {
    const std::string name = browser.name;
    const std::string path = ForcelistKey(browser);
    std::optional<Registration> record;
    if (!ReadBrowserRecord(registry, extension, name, record, report)) return false;
    int32_t status = FindEarlierEntry(registry, path, extension, earlierUrl, record);
    if (status != kRegistrySuccess) {
        report.push_back(name + ": cannot read " + ShownKey(path) + ": " + WhyUnreadable(status));
        return false;
    }
    if (!record) return true;
    const std::string shown = ShownKey(path) + "\\" + Shown(record->valueName);
    Value value;
    bool found = false;
    status = ReadValueAt(registry, View::kPolicies, path, record->valueName, value, found);
    if (status == kRegistrySuccess && found && HoldsRecorded(value, *record)) {
        status = DeleteValue(registry, View::kPolicies, path, record->valueName);
        if (status == kRegistrySuccess) {
            report.push_back(name + ": removed " + shown + " = " + Shown(record->data));
        }
    } else if (status == kRegistrySuccess) {
        report.push_back(name + ": " + shown +
                         " no longer holds what install wrote; left as it is");
    }
    if (status != kRegistrySuccess) {
        report.push_back(name + ": cannot remove " + shown + ": " + WhyUnreadable(status));
        return false;
    }
    RemoveEmptyKeys(registry, View::kPolicies, record->createdKeys);
    return DeleteRegistration(registry, extension.recordKey, name) == kRegistrySuccess;
}

}  // namespace force_install
}  // namespace vlm
