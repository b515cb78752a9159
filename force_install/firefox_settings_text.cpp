#include "force_install/firefox_settings_text.h"

#include "force_install/force_install_registry.h"
#include "force_install/registry_access.h"

namespace vlm {
namespace force_install {
namespace {


bool IsSpace(char16_t unit) {
    return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == u'\0';
}

std::u16string JsonString(const std::string& ascii) {
    std::u16string quoted = u"\"";
    for (char c : ascii) {
        if (c == '"' || c == '\\') quoted.push_back(u'\\');
        quoted.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
    return quoted + u"\"";
}

}  // namespace

bool SplitSettingsValue(uint32_t type, const std::string& bytes, SettingsText& text,
                        std::string& why) {
    std::u16string units;
    if ((type != kRegSz && type != kRegMultiSz) || !FromUtf16Bytes(bytes, units)) {
        why = "it is not a REG_SZ or REG_MULTI_SZ text";
        return false;
    }
    size_t end = units.size();
    while (end > 0 && units[end - 1] == u'\0') --end;
    text.type = type;
    text.body = units.substr(0, end);
    text.terminators = units.substr(end);
    // Windows and Firefox read a REG_SZ only up to its first NUL.
    if (type == kRegSz && text.body.find(u'\0') != std::u16string::npos) {
        why = "it holds a NUL inside its text";
        return false;
    }
    return true;
}

std::string SettingsValueBytes(const SettingsText& text) {
    return Utf16Bytes(text.body + text.terminators);
}

SettingsText NewSettingsValue(const std::u16string& object) {
    SettingsText text;
    text.type = kRegMultiSz;  // Firefox parses JSON from REG_MULTI_SZ values too
    text.body = object;
    text.terminators = std::u16string(2, u'\0');
    return text;
}

bool ReadSettingsLayout(const SettingsText& text, JsonObjectLayout& layout, std::string& why) {
    std::u16string parsed = text.body;
    for (char16_t& unit : parsed) {
        if (unit == u'\0') unit = u'\n';
    }
    return ReadJsonObjectLayout(parsed, layout, why);
}

std::u16string ForcedMember(const std::string& id, const std::string& installUrl) {
    return JsonString(id) + u":{\"installation_mode\":\"force_installed\",\"install_url\":" +
           JsonString(installUrl) + u"}";
}

bool HoldsForcedContent(const SettingsText& text, const JsonMember& member,
                        const std::string& installUrl) {
    SettingsText value;
    value.body = text.body.substr(member.valueBegin, member.end - member.valueBegin);
    JsonObjectLayout layout;
    std::string why;
    if (!ReadSettingsLayout(value, layout, why) || layout.members.size() != 2) return false;
    // The reader refuses a name given twice, so two known names are both of them.
    for (const JsonMember& inner : layout.members) {
        std::u16string expected;
        if (inner.name == u"installation_mode") {
            expected = u"force_installed";
        } else if (inner.name == u"install_url") {
            expected = Wide(installUrl);
        } else {
            return false;
        }
        if (!inner.string || *inner.string != expected) return false;
    }
    return true;
}

std::u16string WithMemberInserted(const std::u16string& body, const JsonObjectLayout& layout,
                                  const std::u16string& member) {
    const std::u16string joined = layout.members.empty() ? member : member + u",";
    return body.substr(0, layout.open + 1) + joined + body.substr(layout.open + 1);
}

std::u16string WithMemberCut(const std::u16string& body, const JsonMember& member) {
    size_t after = member.end;
    while (after < body.size() && IsSpace(body[after])) ++after;
    if (after < body.size() && body[after] == u',') {
        return body.substr(0, member.begin) + body.substr(after + 1);
    }
    size_t before = member.begin;
    while (before > 0 && IsSpace(body[before - 1])) --before;
    if (before > 0 && body[before - 1] == u',') {
        return body.substr(0, before - 1) + body.substr(member.end);
    }
    return body.substr(0, member.begin) + body.substr(member.end);
}

}  // namespace force_install
}  // namespace vlm
