// --info: what a Windows browser learns about a plug-in DLL without creating an
// instance.

#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "nphost/browser/browser_state.h"
#include "nphost/dll/pe_exports.h"
#include "nphost/dll/plugin_metadata.h"
#include "nphost/dll/plugin_module.h"
#include "nphost/report/trace.h"

namespace nphost {
namespace {

// 256 MiB. The whole file is held in memory, so a larger one is refused before anything is
// allocated.
constexpr std::streamoff kMaxFileSize = 256 << 20;

// Opens the file at its end, so that the first position read is its size, then goes back to the
// start and reads everything. It succeeds only if all the bytes arrive. An empty file passes with
// no bytes, and ParsePeImage then rejects it.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return false;
    const std::streamoff size = file.tellg();
    // tellg gives -1 on failure, which must not reach the conversion to size_t.
    if (size < 0 || size > kMaxFileSize) return false;
    bytes.resize(static_cast<size_t>(size));
    file.seekg(0);
    return static_cast<bool>(file.read(reinterpret_cast<char*>(bytes.data()), size));
}

// Prints whatever parts of the resource exist. The fixed part, the translations and the string
// block are independent, so one that is missing is shown as none and the others still appear.
void PrintResource(const VersionResource& resource, std::FILE* out) {
    if (resource.hasFixedPart) {
        std::fprintf(out, "file version: %s\n", FourPartVersion(resource.fileVersion).c_str());
        std::fprintf(out, "product version: %s\n",
                     FourPartVersion(resource.productVersion).c_str());
        std::fprintf(out, "file flags: 0x%lx (mask 0x%lx)\n",
                     static_cast<unsigned long>(resource.fileFlags),
                     static_cast<unsigned long>(resource.fileFlagsMask));
        std::fprintf(out, "file OS: 0x%lx\n", static_cast<unsigned long>(resource.fileOs));
        // Type 2 is VFT_DLL in the Windows headers; other types are shown by number alone.
        std::fprintf(out, "file type: %lu%s, subtype %lu\n",
                     static_cast<unsigned long>(resource.fileType),
                     resource.fileType == 2 ? " (DLL)" : "",
                     static_cast<unsigned long>(resource.fileSubtype));
    } else {
        std::fprintf(out, "file version: none (no fixed part)\n");
    }
    std::fprintf(out, "translations:");
    for (const auto& translation : resource.translations) {
        std::fprintf(out, " %04X %04X;", translation.first, translation.second);
    }
    std::fprintf(out, "%s\n", resource.translations.empty() ? " none" : "");
    if (!resource.hasBrowserBlock) {
        std::fprintf(out, "string block %s: none\n", kBrowserStringBlock);
        return;
    }
    std::fprintf(out, "string block %s:\n", kBrowserStringBlock);
    for (const auto& entry : resource.strings) {
        std::fprintf(out, "  %s: %s\n", entry.first.c_str(),
                     QuotedText(entry.second.data(), entry.second.size()).c_str());
    }
    std::string types;
    // Splits the value the same way as ReadPluginMetadata, so the types listed here are those that
    // function finds in the block.
    for (const std::string& type : SplitBarList(resource.Value("MIMEType").value_or(""))) {
        types += " " + type;
    }
    std::fprintf(out, "MIME types:%s\n", types.empty() ? " none" : types.c_str());
    std::fprintf(out, "description: %s\n", resource.Value("FileDescription").value_or("").c_str());
}

// An export without a name still gets a line, because it can be looked up by ordinal. A forwarded
// one ends with an arrow and its target.
void PrintExports(const PeImage& image, std::FILE* out) {
    std::fprintf(out, "exports (ordinal name):%s\n", image.exports.empty() ? " none" : "");
    for (const PeExport& entry : image.exports) {
        std::fprintf(out, "  %lu %s%s%s\n", static_cast<unsigned long>(entry.ordinal),
                     entry.name.empty() ? "(by ordinal only)" : entry.name.c_str(),
                     entry.forwarder.empty() ? "" : " -> ",
                     entry.forwarder.c_str());
    }
}

// Loads the DLL, as a browser would next, and asks for its MIME description.
void ShowMimeDescription(const std::string& path, std::FILE* out) {
    // Declared before the entry points, so it is destroyed after them.
    PluginModule module;
    const std::optional<EntryPoints> entry = LoadPlugin(module, path);
    if (!entry) return;
    if (!entry->getMimeDescription) {
        std::fprintf(out, "MIME description: none (no NP_GetMIMEDescription)\n");
        return;
    }
    // Lives outside the inner block because it is printed after the traced call's object is gone.
    const char* description = nullptr;
    {
        TracedCall call(Browser().trace, "NP_GetMIMEDescription",
                        [] { return std::string("NP_GetMIMEDescription()"); });
        description = entry->getMimeDescription();
        call.Result([&] { return QuotedText(description); });
    }
    std::fprintf(out, "MIME description: %s\n", QuotedText(description).c_str());
}

}  // namespace

// Shows as much as the file gives, even when a browser would refuse it: an unusable resource does
// not stop the listing, and its reason is reported at the end. The DLL is loaded only as the last
// step, and only when its metadata is usable.
void ShowPluginInfo(const std::string& path, std::FILE* out) {
    BrowserState& browser = Browser();
    PluginMetadata metadata;
    std::string reason;
    const bool usable = ReadPluginMetadata(path, metadata, reason);
    std::vector<uint8_t> bytes;
    // metadata.path is filled in even when ReadPluginMetadata fails, so it can be used here. If
    // that call already gave a reason, such as a file that does not exist, it is reported in place
    // of the general one.
    if (!ReadFileBytes(metadata.path, bytes)) {
        browser.outcomes.PluginUnusable(reason.empty() ? "cannot read " + path : reason);
        return;
    }
    PeImage image;
    std::string error;
    if (!ParsePeImage(bytes.data(), bytes.size(), image, error)) {
        browser.outcomes.PluginUnusable(path + ": " + error + " (" +
                                        ErrorText(NPERR_INVALID_PLUGIN_ERROR) + ")");
        return;
    }
    std::fprintf(out, "file: %s\n", metadata.path.c_str());
    std::fprintf(out, "machine: %s\n", MachineText(image.machine).c_str());
    if (!image.dllName.empty()) std::fprintf(out, "module name: %s\n", image.dllName.c_str());
    // Any one of the three parts is enough to print the resource; "none" appears only when all are
    // absent.
    if (metadata.resource.hasFixedPart || metadata.resource.hasBrowserBlock ||
        !metadata.resource.translations.empty()) {
        PrintResource(metadata.resource, out);
    } else {
        std::fprintf(out, "version resource: none\n");
    }
    PrintExports(image, out);
    // Flushed before the plug-in's own code can run, so the listing is not lost if that code ends
    // the process.
    std::fflush(out);
    if (!usable) {
        browser.outcomes.PluginUnusable(reason);
        return;
    }
    ShowMimeDescription(metadata.path, out);
}

}  // namespace nphost
