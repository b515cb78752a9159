#include "force_install/chromium_list_entry.h"

#include "force_install/force_install_registry.h"

namespace vlm {
namespace force_install {

bool IsListEntryName(const std::u16string& name) {
    size_t i = 0;
    bool negative = false;
    if (i < name.size() && (name[i] == u'+' || name[i] == u'-')) negative = name[i++] == u'-';
    if (i == name.size()) return false;
    const uint64_t limit = negative ? 2147483648u : 2147483647u;
    uint64_t value = 0;
    for (; i < name.size(); ++i) {
        if (name[i] < u'0' || name[i] > u'9') return false;
        value = value * 10 + static_cast<uint64_t>(name[i] - u'0');
        if (value > limit) return false;
    }
    return true;
}

bool IsListEntryType(uint32_t type) {
    return type == kRegSz || type == kRegExpandSz;
}

std::u16string ListEntryText(const std::u16string& data) {
    return data.substr(0, data.find(u'\0'));
}

bool NamesExtension(const std::u16string& entry, const std::string& id) {
    const size_t separator = entry.find(u';');
    const std::u16string named = entry.substr(0, separator);
    if (named.size() != id.size()) return false;
    for (size_t i = 0; i < id.size(); ++i) {
        char16_t c = named[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != static_cast<unsigned char>(id[i])) return false;
    }
    return true;
}

}  // namespace force_install
}  // namespace vlm
