#pragma once
// One whole life of a plug-in in the host, in the order of a Windows browser: load the
// DLL, NP_GetEntryPoints, NP_Initialize, the instances and the script's calls,
// NP_Shutdown, unload. What goes wrong is reported through the browser's outcomes.

#include <cstdio>
#include <string>
#include <vector>

#include "nphost/browser/browser_state.h"
#include "nphost/command_line.h"
#include "npapi/npfunctions.h"

namespace nphost {

// Runs the cycle for `mimeType`, printing method results on `out`; the DLL is unloaded
// on every path.
void RunPluginCycle(const NphostOptions& options, const std::string& pluginPath,
                    const std::string& mimeType, std::FILE* out);

// The steps of one instance's life, driven as a browser drives them for an element of
// the plug-in's type. Failures are reported; each step says whether the next may follow.

// NPP_New in embed mode, with the attributes of <embed type=MIME width=300 height=150>.
bool NewInstance(const NPPluginFuncs& funcs, BrowserInstance& instance, const std::string& mimeType);

// NPP_SetWindow: the page window for a windowed plug-in, a memory device context for one
// that declared itself windowless.
void GiveWindow(const NPPluginFuncs& funcs, BrowserInstance& instance);

// NPP_GetValue for the scriptable object; the host keeps the reference it is given.
bool ObtainScriptableObjectOf(const NPPluginFuncs& funcs, BrowserInstance& instance);

// A page's script calling `method` with the arguments (as command-line texts) on the
// instance's scriptable object; prints the result on `out`, one line. False when the
// call failed or broke a rule; the reason is reported.
bool CallMethod(BrowserInstance& instance, const std::string& method,
                const std::vector<std::string>& arguments, std::FILE* out);

// Releases the host's references, calls NPP_Destroy, and frees what the host made.
void DestroyInstance(const NPPluginFuncs& funcs, BrowserInstance& instance);

}  // namespace nphost
