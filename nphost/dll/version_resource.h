#pragma once
// The version resource of a plug-in DLL, read as a Windows browser reads it before
// loading the DLL: the fixed part, the translations, and the string block "040904E4",
// whose MIMEType key names the types the plug-in serves.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nphost {

// US English, code page 1252: the block Windows browsers query.
constexpr char kBrowserStringBlock[] = "040904E4";

struct VersionResource {
    bool hasFixedPart = false;
    uint16_t fileVersion[4] = {};
    uint16_t productVersion[4] = {};
    uint32_t fileFlagsMask = 0;
    uint32_t fileFlags = 0;
    uint32_t fileOs = 0;
    uint32_t fileType = 0;
    uint32_t fileSubtype = 0;
    std::vector<std::pair<uint16_t, uint16_t>> translations;  // language, code page
    bool hasBrowserBlock = false;
    std::vector<std::pair<std::string, std::string>> strings;  // the block's keys present

    std::optional<std::string> Value(const std::string& key) const;
};

// Reads the resource of the file at `path`; false, with the Windows error, when the file
// cannot be read or has no version resource.
bool ReadVersionResource(const std::string& path, VersionResource& resource,
                         unsigned long& windowsError);

// "a|b|c" split at the bars, as MIMEType, FileExtents and FileOpenName list their items.
std::vector<std::string> SplitBarList(const std::string& text);

std::string FourPartVersion(const uint16_t (&parts)[4]);  // "1.0.0.1"

}  // namespace nphost
