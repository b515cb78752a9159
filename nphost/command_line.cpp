/*
 * Reads the arguments into options in a single pass from left to right, with no look back. The
 * first word that is not an option is the plug-in, the second is the method, and from then on each
 * word belongs to the method, whatever it looks like. Rules that involve several options are
 * checked after the pass, when all of them are known. The first error stops the parse and leaves
 * its message in the caller's string.
 */
#include "nphost/command_line.h"

#include <cerrno>
#include <cstdlib>

namespace nphost {
namespace {

// Upper limit for --repeat, --instances and --cycles alike; it also keeps the narrowing to 32 bits
// in ParseCount lossless.
constexpr uint32_t kMaxCount = 1000000;

// Accepts plain digits from 1 to kMaxCount; on failure `count` keeps its old value and `error`
// quotes the text.
bool ParseCount(const std::string& option, const std::string& text, uint32_t& count,
                std::string& error) {
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an old value would
    // otherwise look like a failure.
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    // The first character is tested because strtoull itself would skip spaces and accept a sign,
    // turning "-1" into a huge number. The test of *end rejects trailing text such as "5x".
    if (text.empty() || text[0] < '0' || text[0] > '9' || *end != '\0' || errno != 0 ||
        value < 1 || value > kMaxCount) {
        error = option + " takes a whole number from 1 to " + std::to_string(kMaxCount) +
                ", not '" + text + "'";
        return false;
    }
    count = static_cast<uint32_t>(value);
    return true;
}

// Splits "--name=value" into its two parts; an option without '=' keeps its value empty.
void SplitOption(const std::string& argument, std::string& name,
                 std::optional<std::string>& value) {
    // Only the first '=' splits, so a value may contain more of them. "--origin=" gives a value
    // that is present but empty, which differs from "--origin" with no value at all.
    const size_t equals = argument.find('=');
    if (equals == std::string::npos) {
        name = argument;
        value.reset();
    } else {
        name = argument.substr(0, equals);
        value = argument.substr(equals + 1);
    }
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& arguments, NphostOptions& options,
                      std::string& error) {
    // Start from the defaults, so nothing from an earlier parse stays in the caller's structure.
    options = NphostOptions{};
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Comes before the option test, so a negative number such as -5 after METHOD reaches the
        // method without needing "--" first.
        if (options.method) {
            options.arguments.push_back(argument);  // everything after METHOD is an argument
            continue;
        }
        // A lone "-" is not an option and is taken as the plug-in path or the method.
        const bool looksLikeOption = argument.size() > 1 && argument[0] == '-';
        if (optionsEnded || !looksLikeOption) {
            if (options.pluginPath.empty()) {
                // An empty path has to be refused here, because emptiness is also what marks the
                // path as not yet given.
                if (argument.empty()) {
                    error = "the plug-in path is empty";
                    return false;
                }
                options.pluginPath = argument;
            } else {
                options.method = argument;
            }
            continue;
        }
        std::string name;
        std::optional<std::string> value;
        SplitOption(argument, name, value);
        // These options need a value, either after '=' or as the next argument; the others refuse
        // one. A new option with a value must be added here as well as to the chain below, which
        // dereferences `value` without testing it.
        const bool takesValue = name == "--type" || name == "--origin" || name == "--repeat" ||
                                name == "--instances" || name == "--cycles";
        if (takesValue && !value) {
            if (i + 1 == arguments.size()) {
                error = name + " needs a value";
                return false;
            }
            // Takes the next argument whatever it looks like, and advances `i` so that the loop
            // does not read it again: "--repeat 3" uses up two arguments.
            value = arguments[++i];
        } else if (!takesValue && value) {
            error = name + " takes no value";
            return false;
        }
        if (name == "--") {
            optionsEnded = true;
        } else if (name == "--help" || name == "-h") {
            options.help = true;
        } else if (name == "--info") {
            options.info = true;
        } else if (name == "--trace") {
            options.trace = true;
        } else if (name == "--type") {
            if (value->empty()) {
                error = "--type needs a MIME type";
                return false;
            }
            options.mimeType = *value;
        } else if (name == "--origin") {
            options.documentOrigin = *value;
        } else if (name == "--repeat") {
            if (!ParseCount(name, *value, options.repeat, error)) return false;
        } else if (name == "--instances") {
            if (!ParseCount(name, *value, options.instances, error)) return false;
        } else if (name == "--cycles") {
            if (!ParseCount(name, *value, options.cycles, error)) return false;
            // Set even for "--cycles 1", so giving the option is what asks for the usage report,
            // not the number.
            options.reportProcessUsage = true;
        } else {
            error = "unknown option " + name;
            return false;
        }
    }
    // Help needs no plug-in, so it skips the checks below. An error found during the pass has
    // already returned, so it wins over --help.
    if (options.help) return true;
    if (options.pluginPath.empty()) {
        error = "no plug-in DLL given";
        return false;
    }
    if (options.info && options.method) {
        error = "--info takes no method";
        return false;
    }
    return true;
}

// A string literal, so the caller must not free it. The option names, defaults and exit codes are
// written out by hand and have to change together with the code they describe.
const char* UsageText() {
    return "usage: nphost [OPTION...] PLUGIN.dll [METHOD [ARG...]]\n"
           "\n"
           "Loads an NPAPI plug-in DLL as a Windows browser does, creates an instance in\n"
           "embed mode, asks for its scriptable object and calls METHOD on it with the\n"
           "arguments, as a page's script would; prints the result on standard output,\n"
           "then releases everything and unloads the DLL. Each ARG is passed as a number\n"
           "if it reads as one, as true, false or null if it is that word, and otherwise\n"
           "as a string.\n"
           "\n"
           "options:\n"
           "  --info           show what a browser learns about the DLL without creating\n"
           "                   an instance: versions, MIME types, exports with ordinals\n"
           "  --trace          show every call between host and plug-in on standard error\n"
           "  --type MIME      create the instance for MIME (default: the DLL's first type)\n"
           "  --origin ORIGIN  answer NPNVdocumentOrigin with ORIGIN, as the origin of the\n"
           "                   page the instance is in (default: null, an opaque origin)\n"
           "  --repeat N       call METHOD N times on each instance\n"
           "  --instances N    keep N instances alive at once, and call METHOD on each\n"
           "  --cycles N       run the whole cycle, from loading the DLL to unloading it,\n"
           "                   N times, then print the process's memory and handle count\n"
           "                   after the first cycle and after the last\n"
           "  --help           show this text\n"
           "\n"
           "nphost checks the plug-in against NPAPI's rules as it goes and reports each\n"
           "breach on standard error: a null function in the plug-in's table, a string\n"
           "result not allocated with NPN_MemAlloc, an NPN_MemFree of memory the host did\n"
           "not hand out, a reference released once too often, an object or NPN_MemAlloc\n"
           "buffer still alive at shutdown, an exception raised on a call that then\n"
           "returned true, a call with an instance or object that is not alive, a crash.\n"
           "\n"
           "exit status:\n"
           "  0  success\n"
           "  1  the method failed or raised a script exception (the message is printed)\n"
           "  2  bad usage\n"
           "  3  the plug-in could not be loaded, initialised or instantiated (the reason\n"
           "     and the NPAPI code are printed)\n"
           "  4  the plug-in broke a rule of NPAPI (each breach is printed)\n"
           "  5  nphost itself failed\n"
           "When several apply, the highest-ranked in the order 4, 5, 3, 1 is returned.\n";
}

}  // namespace nphost
