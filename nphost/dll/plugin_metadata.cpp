/*
 * Decides from its version resource whether a DLL can serve as a plug-in, and picks the MIME type
 * for an instance. The checks go from the file to the resource, then to its string block and the
 * types in it, and the first that fails gives the reason. Choosing a type relies on a successful
 * read before it, which guarantees at least one type.
 */
#include "nphost/dll/plugin_metadata.h"

#include <windows.h>

#include <cstdio>

#include "nphost/dll/plugin_module.h"
#include "nphost/report/trace.h"
#include "npapi/npapi.h"

namespace nphost {
namespace {

// GetFullPathNameA returns 0 on failure and the size it needs when the buffer is too small, so
// both cases fall back to the path as given. It does not test whether the file exists.
std::string AbsolutePath(const std::string& path) {
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    return length > 0 && length < sizeof full ? std::string(full, length) : path;
}

std::string TranslationsText(const VersionResource& resource) {
    std::string text;
    for (const auto& translation : resource.translations) {
        // Two 16-bit numbers make eight hex digits: 0x0409 and 0x04E4 become "040904E4", the form
        // in which string blocks are named.
        char block[16];
        std::snprintf(block, sizeof block, "%04X%04X", translation.first, translation.second);
        text += (text.empty() ? "" : ", ") + std::string(block);
    }
    return text.empty() ? "none" : text;
}

}  // namespace

bool ReadPluginMetadata(const std::string& path, PluginMetadata& metadata, std::string& reason) {
    metadata = PluginMetadata{};
    // Filled in before the first check, so callers can use the path even after a failure.
    metadata.path = AbsolutePath(path);
    const DWORD attributes = GetFileAttributesA(metadata.path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        reason = "cannot find the plug-in " + path + " (" +
                 ErrorText(NPERR_MODULE_LOAD_FAILED_ERROR) + ")";
        return false;
    }
    unsigned long windowsError = 0;
    if (!ReadVersionResource(metadata.path, metadata.resource, windowsError)) {
        reason = path + " has no version resource (Windows error " +
                 WindowsErrorText(windowsError) + "); a Windows browser reads a plug-in's "
                 "MIME types from it and does not load a DLL without one (" +
                 ErrorText(NPERR_INVALID_PLUGIN_ERROR) + ")";
        return false;
    }
    if (!metadata.resource.hasBrowserBlock) {
        reason = path + " has no string block " + kBrowserStringBlock +
                 " in its version resource (it has: " + TranslationsText(metadata.resource) +
                 "); a Windows browser finds no MIME type (" +
                 ErrorText(NPERR_INVALID_PLUGIN_ERROR) + ")";
        return false;
    }
    metadata.mimeTypes = SplitBarList(metadata.resource.Value("MIMEType").value_or(""));
    if (metadata.mimeTypes.empty()) {
        reason = path + " declares no MIMEType in block " + kBrowserStringBlock + " (" +
                 ErrorText(NPERR_INVALID_PLUGIN_ERROR) + ")";
        return false;
    }
    return true;
}

bool ChooseMimeType(const PluginMetadata& metadata, const std::string& requested,
                    std::string& chosen, std::string& reason) {
    if (requested.empty()) {
        // With no request the first declared type wins; front() needs the non-empty list that
        // ReadPluginMetadata ensures.
        chosen = metadata.mimeTypes.front();
        return true;
    }
    for (const std::string& type : metadata.mimeTypes) {
        // MIME types compare without regard to letter case.
        if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, type.c_str(), -1,
                           requested.c_str(), -1) == CSTR_EQUAL) {
            // Gives the DLL's own spelling and not the caller's, so a request in capitals still
            // yields the type as declared.
            chosen = type;
            return true;
        }
    }
    std::string declared;
    for (const std::string& type : metadata.mimeTypes) declared += " " + type;
    reason = metadata.path + " does not serve " + requested + "; it declares" + declared + " (" +
             ErrorText(NPERR_INVALID_PLUGIN_ERROR) + ")";
    return false;
}

}  // namespace nphost
