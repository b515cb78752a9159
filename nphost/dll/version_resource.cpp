#include "nphost/dll/version_resource.h"

#include <windows.h>

#include <cstring>

namespace nphost {
namespace {

// The keys of a string block that NPAPI browsers and Windows itself know.
constexpr const char* kKnownKeys[] = {
    "CompanyName",  "FileDescription", "FileVersion",  "InternalName",
    "LegalCopyright", "LegalTrademarks", "MIMEType",   "FileExtents",
    "FileOpenName", "OriginalFilename", "ProductName", "ProductVersion",
    "Language",     "Comments",        "PrivateBuild", "SpecialBuild",
};

void SplitVersion(DWORD high, DWORD low, uint16_t (&parts)[4]) {
    parts[0] = HIWORD(high);
    parts[1] = LOWORD(high);
    parts[2] = HIWORD(low);
    parts[3] = LOWORD(low);
}

void ReadFixedPart(const std::vector<char>& data, VersionResource& resource) {
    void* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(data.data(), "\\", &fixed, &length) ||
        length < sizeof(VS_FIXEDFILEINFO)) {
        return;
    }
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(fixed);
    resource.hasFixedPart = true;
    SplitVersion(info->dwFileVersionMS, info->dwFileVersionLS, resource.fileVersion);
    SplitVersion(info->dwProductVersionMS, info->dwProductVersionLS, resource.productVersion);
    resource.fileFlagsMask = info->dwFileFlagsMask;
    resource.fileFlags = info->dwFileFlags;
    resource.fileOs = info->dwFileOS;
    resource.fileType = info->dwFileType;
    resource.fileSubtype = info->dwFileSubtype;
}

void ReadTranslations(const std::vector<char>& data, VersionResource& resource) {
    void* pairs = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", &pairs, &length)) return;
    const auto* words = static_cast<const WORD*>(pairs);
    for (UINT i = 0; i + 1 < length / sizeof(WORD); i += 2) {
        resource.translations.emplace_back(words[i], words[i + 1]);
    }
}

void ReadBrowserBlock(const std::vector<char>& data, VersionResource& resource) {
    const std::string block = std::string("\\StringFileInfo\\") + kBrowserStringBlock;
    void* ignored = nullptr;
    UINT ignoredLength = 0;
    resource.hasBrowserBlock =
        VerQueryValueA(data.data(), block.c_str(), &ignored, &ignoredLength) != 0;
    if (!resource.hasBrowserBlock) return;
    for (const char* key : kKnownKeys) {
        const std::string path = block + "\\" + key;
        void* value = nullptr;
        UINT length = 0;  // in characters, the terminator included when there is one
        if (!VerQueryValueA(data.data(), path.c_str(), &value, &length)) continue;
        const char* text = static_cast<const char*>(value);
        resource.strings.emplace_back(key, text ? std::string(text, strnlen(text, length)) : "");
    }
}

}  // namespace

std::optional<std::string> VersionResource::Value(const std::string& key) const {
    for (const auto& entry : strings) {
        if (entry.first == key) return entry.second;
    }
    return std::nullopt;
}

bool ReadVersionResource(const std::string& path, VersionResource& resource,
                         unsigned long& windowsError) {
    resource = VersionResource{};
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0) {
        windowsError = GetLastError();
        return false;
    }
    std::vector<char> data(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, data.data())) {
        windowsError = GetLastError();
        return false;
    }
    ReadFixedPart(data, resource);
    ReadTranslations(data, resource);
    ReadBrowserBlock(data, resource);
    return true;
}

std::vector<std::string> SplitBarList(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t bar = text.find('|', start);
        const size_t end = bar == std::string::npos ? text.size() : bar;
        if (end > start) items.push_back(text.substr(start, end - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return items;
}

std::string FourPartVersion(const uint16_t (&parts)[4]) {
    return std::to_string(parts[0]) + "." + std::to_string(parts[1]) + "." +
           std::to_string(parts[2]) + "." + std::to_string(parts[3]);
}

}  // namespace nphost
