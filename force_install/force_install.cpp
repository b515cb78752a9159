#include "force_install/force_install.h"

#include <string>
#include <vector>

#include "force_install/firefox_change.h"
#include "force_install/forcelist_change.h"
#include "force_install/policy_change.h"
#include "force_install/registry_access.h"
#include "force_install/unrecorded_sources.h"
#include "vlm_identity.h"

namespace vlm {
namespace {

using namespace force_install;

const PolicyBrowser kChromiumBrowsers[] = {VLM_CHROMIUM_POLICY_BROWSERS};
const PolicyBrowser kFirefoxBrowsers[] = {VLM_FIREFOX_POLICY_BROWSERS};

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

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

// The release before recorded nothing: what it wrote is found by the URLs it stored.
bool ReadEarlierSources(ForceInstallRegistry& registry, const ForcedExtension& extension,
                        ForceInstallSources& earlier, std::vector<std::string>& report) {
    const int32_t status = ReadUnrecordedSources(registry, extension, earlier);
    if (status == kRegistrySuccess) return true;
    report.push_back("cannot read what install recorded under " + ShownKey(extension.recordKey) +
                     " or the URLs kept under " + ShownKey(extension.sourcesKey) + ": " +
                     Code(status));
    return false;
}

// The record goes first: a value written without it could never be removed, while a
// record whose value was not written is dropped by removal, which finds no such value.
bool Carry(ForceInstallRegistry& registry, const ForcedExtension& extension,
           const PolicyChange& change, std::vector<std::string>& report) {
    const std::string line =
        change.adopt ? change.line + "; the earlier release's entry is recorded as ours"
                     : change.line;
    if (!change.write && !change.adopt) {
        report.push_back(line);
        return true;
    }
    int32_t status =
        WriteRegistration(registry, extension.recordKey, change.browser, change.registration);
    const std::string shown =
        ShownKey(change.keyPath) + "\\" + Shown(change.registration.valueName);
    if (status != kRegistrySuccess) {
        report.push_back(change.browser + ": cannot record what install writes under " +
                         ShownKey(extension.recordKey) + ": " + Code(status) + "; " + shown +
                         " left unchanged");
        return false;
    }
    if (change.write) {
        status = WriteValue(registry, View::kPolicies, change.keyPath,
                            change.registration.valueName, change.type, change.bytes);
    }
    if (status != kRegistrySuccess) {
        report.push_back(change.browser + ": cannot write " + shown + ": " + Code(status));
        return false;
    }
    report.push_back(line);
    return true;
}

}  // namespace

bool IsAcceptableUpdateUrl(const std::string& url) {
    return IsPrintableAsciiWithoutSpaces(url) && ((StartsWith(url, "https://") && url.size() > 8) ||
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
    ForceInstallSources earlier;
    bool readable = ReadEarlierSources(registry, extension, earlier, report);
    std::vector<PolicyChange> changes;
    if (!sources.chromiumUpdateUrl.empty()) {
        const std::u16string entry = Wide(extension.chromiumId + ";" + sources.chromiumUpdateUrl);
        for (const PolicyBrowser& browser : kChromiumBrowsers) {
            changes.emplace_back();
            readable = PlanForcelistEntry(registry, browser, extension, entry,
                                          earlier.chromiumUpdateUrl, changes.back(), report) &&
                       readable;
        }
    }
    if (!sources.firefoxInstallUrl.empty()) {
        for (const PolicyBrowser& browser : kFirefoxBrowsers) {
            changes.emplace_back();
            readable = PlanFirefoxMember(registry, browser, extension, sources.firefoxInstallUrl,
                                         earlier.firefoxInstallUrl, changes.back(), report) &&
                       readable;
        }
    }
    if (!readable) {
        report.push_back("nothing changed");
        return false;
    }

    bool written = true;
    for (const PolicyChange& change : changes)
        written = Carry(registry, extension, change, report) && written;
    if (!written) {
        report.push_back(
            "the registration is incomplete; --remove-force-install removes what "
            "was written");
    }
    return written;
}

bool RemoveForceInstall(ForceInstallRegistry& registry, const ForcedExtension& extension,
                        std::vector<std::string>& report) {
    // Read once, before the first removal leaves no browser's record behind.
    ForceInstallSources earlier;
    if (!ReadEarlierSources(registry, extension, earlier, report)) return false;
    bool removed = true;
    for (const PolicyBrowser& browser : kChromiumBrowsers) {
        removed = RemoveForcelistEntry(registry, browser, extension, earlier.chromiumUpdateUrl,
                                       report) &&
                  removed;
    }
    for (const PolicyBrowser& browser : kFirefoxBrowsers) {
        removed = RemoveFirefoxMember(registry, browser, extension, earlier.firefoxInstallUrl,
                                      report) &&
                  removed;
    }
    return removed;
}

}  // namespace vlm
