#pragma once
// Registers the extension in the browsers' machine policies so that they install it for
// every user (Chrome, Edge and Chromium: ExtensionInstallForcelist; Firefox:
// ExtensionSettings), beside whatever the administrator has there, and removes exactly
// that registration again. Written to HKEY_LOCAL_MACHINE\Software\Policies in the
// 64-bit view, the one 64-bit browsers read; Windows shares that key with the 32-bit view.

#include <string>
#include <vector>

#include "force_install/force_install_registry.h"

namespace vlm {

struct ForcedExtension {
    std::string chromiumId;  // the 32 letters a-p of the Chromium-family extension ID
    std::string firefoxId;   // the add-on id
    // Where install records what it wrote, below HKEY_LOCAL_MACHINE in the host's own
    // registry view: the host's key, where its package keeps the URLs.
    std::string recordKey;
    // Where the package keeps the URLs it registered (ExtensionUpdateUrl,
    // ExtensionXpiUrl), in the same view; empty where there is no package.
    std::string sourcesKey;
};

// Where each family gets the extension; an empty URL leaves that family alone.
struct ForceInstallSources {
    std::string chromiumUpdateUrl;  // an update manifest (updates.xml), http(s)
    std::string firefoxInstallUrl;  // the signed .xpi, http(s) or file:///
};

// Whether text may be put into a policy as the update URL or the .xpi's URL: printable
// ASCII without spaces, with the scheme the browsers take.
bool IsAcceptableUpdateUrl(const std::string& url);
bool IsAcceptableInstallUrl(const std::string& url);

// On a machine upgraded from the release that kept no record, install and removal
// take as ours exactly the entries that release wrote with the stored URLs, wherever
// they are now, and record them like their own.
//
// Reads every policy it would change first and changes nothing when one of them cannot
// be read or edited safely: then false. Where the administrator already names our
// extension (a forcelist entry the browser reads, a member of Firefox's JSON), that
// browser is left alone. Otherwise ours takes the lowest free number, or goes into
// Firefox's JSON text beside every other byte, and what was written is recorded. Each
// line of report says what was done or why not.
bool WriteForceInstall(ForceInstallRegistry& registry, const ForcedExtension& extension,
                       const ForceInstallSources& sources, std::vector<std::string>& report);

// Deletes what install recorded, each value only while it still holds exactly what was
// written, then the keys install made once they are empty. Everything else stays as it
// is. False when something could not be read or removed.
bool RemoveForceInstall(ForceInstallRegistry& registry, const ForcedExtension& extension,
                        std::vector<std::string>& report);

}  // namespace vlm
