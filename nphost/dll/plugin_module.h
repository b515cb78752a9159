#pragma once
// A plug-in DLL loaded as a browser loads it, and its NPAPI entry points.

#include <windows.h>

#include <optional>
#include <string>

#include "npapi/npfunctions.h"

namespace nphost {

class PluginModule {
public:
    PluginModule() = default;
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;
    ~PluginModule() { Unload(); }

    // Loads the DLL at the absolute `path`; DLLs it depends on are found beside it
    // first, as browsers arrange. On failure gives the Windows error.
    bool Load(const std::string& path, DWORD& windowsError);
    void Unload();

    // The export of that name, as GetProcAddress finds it; null when there is none.
    FARPROC Export(const char* name) const;

private:
    HMODULE module_ = nullptr;
};

// The Windows entry points, looked up by name.
struct EntryPoints {
    NP_GetEntryPointsFunc getEntryPoints = nullptr;
    NP_InitializeFunc initialize = nullptr;
    NP_ShutdownFunc shutdown = nullptr;
    NP_GetMIMEDescriptionFunc getMimeDescription = nullptr;  // optional on Windows
    // Exported only under the compiler's stdcall name, NP_GetEntryPoints@4: a DLL
    // linked without a .def that maps the plain names.
    bool decoratedNamesOnly = false;

    // NP_GetEntryPoints, NP_Initialize and NP_Shutdown are all there.
    bool Complete() const { return getEntryPoints && initialize && shutdown; }
};

// Loads the DLL at `path` into `module` and finds its entry points, as a browser does.
// What would keep a browser from taking it is reported as an unusable plug-in, naming
// the NPAPI code a browser answers with: a DLL that LoadLibrary refuses (then nothing
// is returned), or one that lacks a required entry point.
std::optional<EntryPoints> LoadPlugin(PluginModule& module, const std::string& path);

// "126 (The specified module could not be found.)"
std::string WindowsErrorText(DWORD error);

}  // namespace nphost
