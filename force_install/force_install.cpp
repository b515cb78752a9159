#include "force_install/force_install.h"

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "native_host/json_text.h"
#include "vlm_identity.h"

namespace vlm {
namespace {

using namespace force_install_registry;

constexpr uint32_t kReadAccess = kKeyRead | kKeyWow6464Key;
constexpr uint32_t kWriteAccess = kKeyRead | kKeyWrite | kKeyWow6464Key;
// Larger values are not a policy anyone wrote by hand; they are left alone.
constexpr uint32_t kMaxValueBytes = 1u << 20;
constexpr uint32_t kMaxValueNameChars = 16384;  // the registry's limit, with the terminator

const char kFirefoxValue[] = "ExtensionSettings";

// A browser's policies, from product.json.
struct PolicyBrowser {
    const char* name;
    const char* key;  // under HKEY_LOCAL_MACHINE\Software\Policies
};

const PolicyBrowser kChromiumBrowsers[] = {VLM_CHROMIUM_POLICY_BROWSERS};
const PolicyBrowser kFirefoxBrowsers[] = {VLM_FIREFOX_POLICY_BROWSERS};

const char kPolicies[] = "Software\\Policies\\";

std::string PolicyKey(const PolicyBrowser& browser) { return kPolicies + std::string(browser.key); }

std::string ForcelistKey(const PolicyBrowser& browser) {
    return PolicyKey(browser) + "\\ExtensionInstallForcelist";
}

// The browser's policies key and the keys above it up to Software\Policies (the
// vendor's, which a policy tool creates), deepest first.
std::vector<std::string> PolicyKeyChain(const PolicyBrowser& browser) {
    std::vector<std::string> chain;
    std::string path = PolicyKey(browser);
    while (path.size() > sizeof kPolicies - 1) {
        chain.push_back(path);
        path = path.substr(0, path.rfind('\\'));
    }
    return chain;
}

std::string Shown(const std::string& key) { return "HKEY_LOCAL_MACHINE\\" + key; }

// The browser's ExtensionSettings value, as reports name it.
std::string FirefoxValueShown(const PolicyBrowser& browser) {
    return Shown(PolicyKey(browser)) + "\\" + kFirefoxValue;
}

std::string Code(int32_t status) {
    return "error " + std::to_string(status) +
           (status == kAccessDenied ? " (access denied: run it as an administrator)" : "");
}

// --- text ---------------------------------------------------------------------------

// UTF-8 to UTF-16, false for text that is not UTF-8. IsJsonText also refuses a zero
// byte, which none of the text written here can hold: the JSON dump escapes U+0000 and
// a forcelist entry is our extension's ID and a URL of printable characters.
bool ToUtf16(const std::string& text, std::u16string& out) {
    out.clear();
    if (!IsJsonText(text)) return false;
    static const unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        uint32_t point = byte & kLeadBits[length];
        for (size_t k = 1; k < length; ++k) {
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        }
        if (point >= 0x10000) {
            point -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (point >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (point & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(point));
        }
        i += length;
    }
    return true;
}

// UTF-16 to UTF-8, false for a lone surrogate.
bool ToUtf8(const std::u16string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t point = text[i];
        if (point >= 0xD800 && point <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
            point = 0x10000 + ((point - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
            ++i;
        } else if (point >= 0xDC00 && point <= 0xDFFF) {
            return false;
        }
        if (point < 0x80) {
            out.push_back(static_cast<char>(point));
        } else if (point < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (point >> 6)));
            out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
        } else if (point < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (point >> 12)));
            out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (point >> 18)));
            out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
        }
    }
    return true;
}

// Names and paths of ours are ASCII.
std::u16string Wide(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::string Bytes(const std::u16string& text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    return bytes;
}

bool FromBytes(const std::string& bytes, std::u16string& out) {
    if (bytes.size() % 2 != 0) return false;
    out.clear();
    for (size_t i = 0; i < bytes.size(); i += 2) {
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                            (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    return true;
}

bool EqualsIgnoringAsciiCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// A forcelist entry is "ID" or "ID;UPDATE_URL".
bool NamesExtension(const std::string& entry, const std::string& id) {
    const size_t separator = entry.find(';');
    return EqualsIgnoringAsciiCase(entry.substr(0, separator), id);
}

// A positive decimal number without leading zeros, as list policies are numbered.
bool ParseEntryNumber(const std::string& name, unsigned long& number) {
    if (name.empty() || name.size() > 9 || name[0] == '0') return false;
    number = 0;
    for (char c : name) {
        if (c < '0' || c > '9') return false;
        number = number * 10 + static_cast<unsigned long>(c - '0');
    }
    return true;
}

// --- registry -----------------------------------------------------------------------

class Key {
public:
    explicit Key(ForceInstallRegistry& registry) : registry_(registry) {}
    ~Key() {
        if (handle_ != nullptr) registry_.RegCloseKey(handle_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    int32_t Open(const std::string& path, uint32_t access) {
        return registry_.RegOpenKeyExW(kLocalMachine, Wide(path).c_str(), 0, access, &handle_);
    }
    int32_t Create(const std::string& path) {
        return registry_.RegCreateKeyExW(kLocalMachine, Wide(path).c_str(), 0, nullptr, 0,
                                         kWriteAccess, nullptr, &handle_, nullptr);
    }
    ForceInstallKey handle() const { return handle_; }

private:
    ForceInstallRegistry& registry_;
    ForceInstallKey handle_ = nullptr;
};

struct Value {
    uint32_t type = 0;
    std::string bytes;
};

int32_t ReadValue(ForceInstallRegistry& registry, ForceInstallKey key, const std::u16string& name,
                  Value& value) {
    // The value may grow between the size query and the read: ask again a few times.
    for (int attempt = 0; attempt < 4; ++attempt) {
        uint32_t size = 0;
        int32_t status = registry.RegQueryValueExW(key, name.c_str(), nullptr, &value.type,
                                                   nullptr, &size);
        if (status != kSuccess) return status;
        if (size > kMaxValueBytes) return kMoreData;
        value.bytes.assign(size, '\0');
        status = registry.RegQueryValueExW(
            key, name.c_str(), nullptr, &value.type,
            reinterpret_cast<uint8_t*>(value.bytes.empty() ? nullptr : &value.bytes[0]), &size);
        if (status == kMoreData) continue;
        if (status != kSuccess) return status;
        value.bytes.resize(size);
        return kSuccess;
    }
    return kMoreData;
}

// The strings of a REG_SZ (one) or REG_MULTI_SZ value as UTF-8; false when the bytes
// are not UTF-16 text.
bool ValueStrings(const Value& value, std::vector<std::string>& strings) {
    std::u16string text;
    if (!FromBytes(value.bytes, text)) return false;
    strings.clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u'\0', start);
        if (end == std::u16string::npos) end = text.size();
        if (end == start) break;  // the empty string that ends a REG_MULTI_SZ
        std::string piece;
        if (!ToUtf8(text.substr(start, end - start), piece)) return false;
        strings.push_back(piece);
        if (value.type == kRegSz) break;
        start = end + 1;
    }
    return true;
}

int32_t EnumerateValueNames(ForceInstallRegistry& registry, ForceInstallKey key,
                            std::vector<std::u16string>& names) {
    names.clear();
    std::u16string buffer(kMaxValueNameChars, u'\0');
    for (uint32_t index = 0;; ++index) {
        uint32_t chars = kMaxValueNameChars;
        const int32_t status = registry.RegEnumValueW(key, index, &buffer[0], &chars, nullptr,
                                                      nullptr, nullptr, nullptr);
        if (status == kNoMoreItems) return kSuccess;
        if (status != kSuccess) return status;
        names.push_back(buffer.substr(0, chars));
    }
}

int32_t WriteText(ForceInstallRegistry& registry, const std::string& keyPath,
                  const std::u16string& name, uint32_t type, const std::string& text) {
    std::u16string wide;
    if (!ToUtf16(text, wide)) return kInvalidData;
    wide.push_back(u'\0');
    if (type == kRegMultiSz) wide.push_back(u'\0');
    Key key(registry);
    int32_t status = key.Create(keyPath);
    if (status != kSuccess) return status;
    const std::string bytes = Bytes(wide);
    return registry.RegSetValueExW(key.handle(), name.c_str(), 0, type,
                                   reinterpret_cast<const uint8_t*>(bytes.data()),
                                   static_cast<uint32_t>(bytes.size()));
}

// Deletes each key of chain (deepest first) that holds no value and no subkey, and
// stops at the first that still holds something.
void RemoveEmptyKeys(ForceInstallRegistry& registry, const std::vector<std::string>& chain) {
    for (const std::string& path : chain) {
        uint32_t subKeys = 0, values = 0;
        {
            Key key(registry);
            if (key.Open(path, kReadAccess) != kSuccess) continue;
            if (registry.RegQueryInfoKeyW(key.handle(), nullptr, nullptr, nullptr, &subKeys,
                                          nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                                          nullptr) != kSuccess) {
                return;
            }
        }
        if (subKeys != 0 || values != 0) return;
        const size_t cut = path.rfind('\\');
        Key parent(registry);
        if (parent.Open(path.substr(0, cut), kWriteAccess) != kSuccess) return;
        if (registry.RegDeleteKeyW(parent.handle(), Wide(path.substr(cut + 1)).c_str()) !=
            kSuccess) {
            return;
        }
    }
}

// --- Chromium-family forcelists -----------------------------------------------------

struct ForcelistEntry {
    std::u16string name;
    std::string shownName;
    std::string text;
};

// The entries of a forcelist: those naming id, and the numbers taken by any value.
struct Forcelist {
    std::vector<ForcelistEntry> ours;
    std::vector<unsigned long> numbers;
};

// Reads the forcelist; a missing key is an empty list. False with a report line when
// the key or a value cannot be read.
bool ReadForcelist(ForceInstallRegistry& registry, const PolicyBrowser& browser,
                   const std::string& id, Forcelist& list, std::vector<std::string>& report) {
    const std::string path = ForcelistKey(browser);
    Key key(registry);
    int32_t status = key.Open(path, kReadAccess);
    if (status == kFileNotFound) return true;
    std::vector<std::u16string> names;
    if (status == kSuccess) status = EnumerateValueNames(registry, key.handle(), names);
    if (status != kSuccess) {
        report.push_back(std::string(browser.name) + ": cannot read " + Shown(path) + ": " +
                         Code(status));
        return false;
    }
    for (const std::u16string& name : names) {
        std::string shownName;
        if (!ToUtf8(name, shownName)) shownName = "?";
        unsigned long number = 0;
        if (ParseEntryNumber(shownName, number)) list.numbers.push_back(number);
        Value value;
        status = ReadValue(registry, key.handle(), name, value);
        if (status != kSuccess) {
            report.push_back(std::string(browser.name) + ": cannot read " + Shown(path) + "\\" +
                             shownName + ": " + Code(status));
            return false;
        }
        std::vector<std::string> strings;
        if (value.type != kRegSz || !ValueStrings(value, strings) || strings.size() != 1) {
            continue;  // not an entry Chrome reads as ours
        }
        if (NamesExtension(strings[0], id)) list.ours.push_back({name, shownName, strings[0]});
    }
    return true;
}

unsigned long FirstFreeNumber(const std::vector<unsigned long>& numbers) {
    for (unsigned long candidate = 1;; ++candidate) {
        bool taken = false;
        for (unsigned long number : numbers) taken = taken || number == candidate;
        if (!taken) return candidate;
    }
}

// --- Firefox's ExtensionSettings ----------------------------------------------------

using Json = nlohmann::ordered_json;

struct FirefoxSettings {
    bool present = false;
    uint32_t type = kRegMultiSz;  // Firefox parses JSON from REG_MULTI_SZ values
    Json object = Json::object();
};

bool ReadFirefoxSettings(ForceInstallRegistry& registry, const PolicyBrowser& browser,
                         FirefoxSettings& settings, std::vector<std::string>& report) {
    const std::string path = PolicyKey(browser);
    const std::string where = FirefoxValueShown(browser);
    const std::string name = browser.name;
    Key key(registry);
    int32_t status = key.Open(path, kReadAccess);
    if (status == kFileNotFound) return true;
    Value value;
    if (status == kSuccess) status = ReadValue(registry, key.handle(), Wide(kFirefoxValue), value);
    if (status == kFileNotFound) return true;
    if (status != kSuccess) {
        report.push_back(name + ": cannot read " + where + ": " + Code(status) + "; left unchanged");
        return false;
    }
    std::vector<std::string> strings;
    if ((value.type != kRegSz && value.type != kRegMultiSz) || !ValueStrings(value, strings)) {
        report.push_back(name + ": " + where +
                         " is not a REG_SZ or REG_MULTI_SZ text; left unchanged");
        return false;
    }
    // Firefox joins the strings of a REG_MULTI_SZ with line breaks before parsing.
    std::string text;
    for (size_t i = 0; i < strings.size(); ++i) text += (i == 0 ? "" : "\n") + strings[i];
    Json parsed = Json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        report.push_back(name + ": " + where +
                         " is not a valid JSON object; left unchanged. Fix or delete it, then "
                         "run this again");
        return false;
    }
    settings.present = true;
    settings.type = value.type;
    settings.object = std::move(parsed);
    return true;
}

int32_t WriteFirefoxSettings(ForceInstallRegistry& registry, const PolicyBrowser& browser,
                             const FirefoxSettings& settings) {
    return WriteText(registry, PolicyKey(browser), Wide(kFirefoxValue), settings.type,
                     settings.object.dump());
}

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

bool IsPrintableAsciiWithoutSpaces(const std::string& text) {
    for (char c : text) {
        // A quote would end the argument on the command line the packages run.
        if (c <= 0x20 || c >= 0x7F || c == '"') return false;
    }
    return !text.empty() && text.size() <= 2048;
}

const size_t kChromiumBrowserCount = sizeof kChromiumBrowsers / sizeof *kChromiumBrowsers;
const size_t kFirefoxBrowserCount = sizeof kFirefoxBrowsers / sizeof *kFirefoxBrowsers;

// A refusal of the URLs, said in report; true when they may be written.
bool CheckSources(const ForceInstallSources& sources, std::vector<std::string>& report) {
    const bool chromium = !sources.chromiumUpdateUrl.empty();
    const bool firefox = !sources.firefoxInstallUrl.empty();
    if (chromium && !IsAcceptableUpdateUrl(sources.chromiumUpdateUrl)) {
        report.push_back("the update URL '" + sources.chromiumUpdateUrl +
                         "' is not an http or https URL of printable characters; nothing changed");
        return false;
    }
    if (firefox && !IsAcceptableInstallUrl(sources.firefoxInstallUrl)) {
        report.push_back("the .xpi URL '" + sources.firefoxInstallUrl +
                         "' is not an http, https or file:/// URL of printable characters; "
                         "nothing changed");
        return false;
    }
    if (!chromium && !firefox) {
        report.push_back("neither an update URL nor an .xpi URL was given; nothing changed");
        return false;
    }
    return true;
}

// Ours keeps the number it has, or takes the lowest free one.
bool WriteForcelistEntry(ForceInstallRegistry& registry, const PolicyBrowser& browser,
                         const Forcelist& list, const std::string& entry,
                         std::vector<std::string>& report) {
    const std::string path = ForcelistKey(browser);
    std::string shownName = std::to_string(FirstFreeNumber(list.numbers));
    std::u16string name = Wide(shownName);
    bool unchanged = false;
    if (!list.ours.empty()) {
        name = list.ours.front().name;
        shownName = list.ours.front().shownName;
        unchanged = list.ours.front().text == entry;
    }
    const int32_t status = unchanged ? kSuccess : WriteText(registry, path, name, kRegSz, entry);
    if (status != kSuccess) {
        report.push_back(std::string(browser.name) + ": cannot write " + Shown(path) + "\\" +
                         shownName + ": " + Code(status));
        return false;
    }
    const char* outcome = unchanged ? "already there" : list.ours.empty() ? "added" : "updated";
    report.push_back(std::string(browser.name) + ": " + Shown(path) + "\\" + shownName + " = " +
                     entry + " (" + outcome + ")");
    return true;
}

// Our member is set; the other members, and fields of ours that we do not set, stay.
bool WriteFirefoxMember(ForceInstallRegistry& registry, const PolicyBrowser& browser,
                        FirefoxSettings& settings, const std::string& id,
                        const std::string& installUrl, std::vector<std::string>& report) {
    const size_t others = settings.object.size() - settings.object.count(id);
    Json& ours = settings.object[id];
    if (!ours.is_object()) ours = Json::object();
    ours["installation_mode"] = "force_installed";
    ours["install_url"] = installUrl;
    const std::string where = FirefoxValueShown(browser);
    const int32_t status = WriteFirefoxSettings(registry, browser, settings);
    if (status != kSuccess) {
        report.push_back(std::string(browser.name) + ": cannot write " + where + ": " +
                         Code(status));
        return false;
    }
    report.push_back(std::string(browser.name) + ": " + where + " member \"" + id + "\" force_installed from " +
                     installUrl + " (" + std::to_string(others) + " other members kept)");
    return true;
}

// Our member of the browser's ExtensionSettings goes (the value too when nothing else
// is left), then the keys this left empty.
bool RemoveFirefoxMember(ForceInstallRegistry& registry, const PolicyBrowser& browser,
                         const std::string& id, std::vector<std::string>& report) {
    FirefoxSettings settings;
    if (!ReadFirefoxSettings(registry, browser, settings, report)) return false;
    if (!settings.present || settings.object.count(id) == 0) return true;
    settings.object.erase(id);
    const std::string path = PolicyKey(browser);
    const std::string where = FirefoxValueShown(browser);
    int32_t status = kSuccess;
    if (settings.object.empty()) {
        Key key(registry);
        status = key.Open(path, kWriteAccess);
        if (status == kSuccess) status = registry.RegDeleteValueW(key.handle(), Wide(kFirefoxValue).c_str());
    } else {
        status = WriteFirefoxSettings(registry, browser, settings);
    }
    if (status != kSuccess) {
        report.push_back(std::string(browser.name) + ": cannot remove our member of " + where +
                         ": " + Code(status));
        return false;
    }
    report.push_back(std::string(browser.name) + ": removed member \"" + id + "\" of " + where +
                     (settings.object.empty() ? " (and the value, now empty)" : ""));
    RemoveEmptyKeys(registry, PolicyKeyChain(browser));
    return true;
}

}  // namespace

bool IsAcceptableUpdateUrl(const std::string& url) {
    return IsPrintableAsciiWithoutSpaces(url) &&
           ((StartsWith(url, "https://") && url.size() > 8) ||
            (StartsWith(url, "http://") && url.size() > 7));
}

bool IsAcceptableInstallUrl(const std::string& url) {
    return IsAcceptableUpdateUrl(url) ||
           (IsPrintableAsciiWithoutSpaces(url) && StartsWith(url, "file:///") && url.size() > 8);
}

bool WriteForceInstall(ForceInstallRegistry& registry, const ForcedExtension& extension,
                       const ForceInstallSources& sources, std::vector<std::string>& report) {
    if (!CheckSources(sources, report)) return false;
    const bool chromium = !sources.chromiumUpdateUrl.empty();
    const bool firefox = !sources.firefoxInstallUrl.empty();

    // Everything is read before anything is written, so a refusal changes nothing.
    bool readable = true;
    std::vector<Forcelist> lists(chromium ? kChromiumBrowserCount : 0);
    for (size_t i = 0; i < lists.size(); ++i) {
        readable = ReadForcelist(registry, kChromiumBrowsers[i], extension.chromiumId, lists[i],
                                 report) && readable;
    }
    std::vector<FirefoxSettings> settings(firefox ? kFirefoxBrowserCount : 0);
    for (size_t i = 0; i < settings.size(); ++i) {
        readable = ReadFirefoxSettings(registry, kFirefoxBrowsers[i], settings[i], report) &&
                   readable;
    }
    if (!readable) {
        report.push_back("nothing changed");
        return false;
    }

    bool written = true;
    const std::string entry = extension.chromiumId + ";" + sources.chromiumUpdateUrl;
    for (size_t i = 0; i < lists.size(); ++i) {
        written = WriteForcelistEntry(registry, kChromiumBrowsers[i], lists[i], entry, report) &&
                  written;
    }
    for (size_t i = 0; i < settings.size(); ++i) {
        written = WriteFirefoxMember(registry, kFirefoxBrowsers[i], settings[i],
                                     extension.firefoxId, sources.firefoxInstallUrl, report) &&
                  written;
    }
    if (!written) {
        report.push_back("the registration is incomplete; --remove-force-install removes what "
                         "was written");
    }
    return written;
}

bool RemoveForceInstall(ForceInstallRegistry& registry, const ForcedExtension& extension,
                        std::vector<std::string>& report) {
    bool removed = true;
    for (const PolicyBrowser& browser : kChromiumBrowsers) {
        Forcelist list;
        if (!ReadForcelist(registry, browser, extension.chromiumId, list, report)) {
            removed = false;
            continue;
        }
        if (list.ours.empty()) continue;
        const std::string path = ForcelistKey(browser);
        Key key(registry);
        int32_t status = key.Open(path, kWriteAccess);
        for (const ForcelistEntry& entry : list.ours) {
            if (status == kSuccess) status = registry.RegDeleteValueW(key.handle(), entry.name.c_str());
            if (status != kSuccess) {
                report.push_back(std::string(browser.name) + ": cannot remove " + Shown(path) +
                                 "\\" + entry.shownName + ": " + Code(status));
                removed = false;
                break;
            }
            report.push_back(std::string(browser.name) + ": removed " + Shown(path) + "\\" +
                             entry.shownName + " = " + entry.text);
        }
        std::vector<std::string> chain = PolicyKeyChain(browser);
        chain.insert(chain.begin(), path);
        RemoveEmptyKeys(registry, chain);
    }
    for (const PolicyBrowser& browser : kFirefoxBrowsers) {
        removed = RemoveFirefoxMember(registry, browser, extension.firefoxId, report) && removed;
    }
    return removed;
}

}  // namespace vlm
