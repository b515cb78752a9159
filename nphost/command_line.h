#pragma once
// nphost's command line: options, the plug-in, the method and its arguments.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nphost {

struct NphostOptions {
    bool help = false;
    bool info = false;                  // describe the DLL instead of driving it
    bool trace = false;                 // every host/plug-in call on standard error
    std::string pluginPath;
    std::string mimeType;               // empty: the first type the DLL declares
    std::string documentOrigin = "null";  // NPNVdocumentOrigin's answer: the page's origin
    std::optional<std::string> method;  // none: the lifecycle alone
    std::vector<std::string> arguments;
    uint32_t repeat = 1;                // calls of the method on each instance
    uint32_t instances = 1;             // instances alive at once
    uint32_t cycles = 1;                // whole load-to-unload cycles in this process
    bool reportProcessUsage = false;    // --cycles given: memory and handles at the end
};

// Parses the arguments after the program name. On failure returns false and says why.
bool ParseCommandLine(const std::vector<std::string>& arguments, NphostOptions& options,
                      std::string& error);

// The text of --help.
const char* UsageText();

}  // namespace nphost
