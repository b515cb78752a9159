#pragma once
// What a Windows browser reads about a plug-in DLL before it runs any of its code: the
// version resource and, from it, the MIME types; and --info, which shows it.

#include <cstdio>
#include <string>
#include <vector>

#include "nphost/dll/version_resource.h"

namespace nphost {

struct PluginMetadata {
    std::string path;  // absolute, as the host loads it
    VersionResource resource;
    std::vector<std::string> mimeTypes;
};

// Reads the metadata of the DLL at `path`; false, with the reason (naming the NPAPI code
// a browser would answer with), when a browser would not take the file as a plug-in.
bool ReadPluginMetadata(const std::string& path, PluginMetadata& metadata, std::string& reason);

// The type to instantiate: `requested`, or the first declared when it is empty. False,
// with the reason, when the DLL does not declare the requested type.
bool ChooseMimeType(const PluginMetadata& metadata, const std::string& requested,
                    std::string& chosen, std::string& reason);

// --info: prints the file and product versions, the version resource's strings, the
// MIME types and description, and the exports with their ordinals; then loads the DLL to
// show NP_GetMIMEDescription, as a browser would next. Problems that would keep a
// browser from using the DLL are reported through the browser's outcomes.
void ShowPluginInfo(const std::string& path, std::FILE* out);

}  // namespace nphost
