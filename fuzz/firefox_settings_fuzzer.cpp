// Fuzzes the editing of Firefox's ExtensionSettings as text: whatever the value holds,
// reading it is refused with a reason or gives a layout inside the text; a value the
// reader accepts is one JSON object of as many members to nlohmann/json (leaving out
// \u escapes, which may spell a lone surrogate that only JavaScript takes, and numbers
// past a double, which JavaScript reads as Infinity); and putting our member in and
// cutting it out again gives back the value byte for byte. Input: a byte choosing
// REG_SZ or REG_MULTI_SZ, then the text, a byte a unit (0xFF: the next two bytes are
// one unit), so that seeds stay readable.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "force_install/firefox_settings_text.h"
#include "force_install/force_install_registry.h"
#include "force_install/registry_access.h"
#include "fuzz/fuzz_input.h"

namespace {

using namespace vlm::force_install;

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "firefox_settings_fuzzer: %s\n", what);
        std::abort();
    }
}

std::string Utf8(const std::u16string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t point = text[i];
        if (point >= 0xD800 && point <= 0xDBFF && i + 1 < text.size()) {
            point = 0x10000 + ((point - 0xD800) << 10) + (text[++i] - 0xDC00u);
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
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vlm::fuzz::FuzzInput input(data, size);
    const uint32_t type = input.Bit() ? vlm::kRegMultiSz
                                      : vlm::kRegSz;
    std::u16string units;
    while (!input.AtEnd()) {
        const uint8_t byte = input.Byte();
        units.push_back(byte == 0xFF ? static_cast<char16_t>(input.U16()) : byte);
    }
    const std::string bytes = Utf16Bytes(units);

    SettingsText text;
    JsonObjectLayout layout;
    std::string why;
    if (!SplitSettingsValue(type, bytes, text, why) || !ReadSettingsLayout(text, layout, why)) {
        Require(!why.empty(), "a refusal without a reason");
        return 0;
    }
    Require(SettingsValueBytes(text) == bytes, "splitting the value lost bytes");
    Require(layout.open < layout.close && layout.close < text.body.size() &&
                text.body[layout.open] == u'{' && text.body[layout.close] == u'}',
            "the object's braces are not where the layout says");
    for (const JsonMember& member : layout.members) {
        Require(layout.open < member.begin && member.begin < member.end &&
                    member.end <= layout.close && text.body[member.begin] == u'"',
                "a member lies outside its object");
        Require(member.begin < member.valueBegin && member.valueBegin < member.end &&
                    member.string.has_value() == (text.body[member.valueBegin] == u'"'),
                "a member's value is not where the layout says");
        HoldsForcedContent(text, member, "https://a.example/x.xpi");
    }
    std::u16string parsed = text.body;
    for (char16_t& unit : parsed) unit = unit == 0 ? u'\n' : unit;
    if (parsed.find(u"\\u") == std::u16string::npos) {
        try {
            const nlohmann::json oracle = nlohmann::json::parse(Utf8(parsed));
            Require(oracle.is_object(), "nlohmann/json reads no object");
            Require(oracle.size() == layout.members.size(), "the members differ from nlohmann/json's");
        } catch (const nlohmann::json::out_of_range&) {
            // A number past a double's range, which JavaScript reads as Infinity.
        } catch (const nlohmann::json::exception&) {
            Require(false, "nlohmann/json refuses what was read");
        }
    }

    const std::u16string member = ForcedMember("ours@example.com", "https://a.example/x.xpi");
    SettingsText edited = text;
    edited.body = WithMemberInserted(text.body, layout, member);
    JsonObjectLayout editedLayout;
    Require(ReadSettingsLayout(edited, editedLayout, why) || !layout.members.empty(),
            "the value with our member is refused");
    if (!ReadSettingsLayout(edited, editedLayout, why)) {
        // Only where the administrator already has a member of that name.
        bool named = false;
        for (const JsonMember& m : layout.members) named = named || m.name == u"ours@example.com";
        Require(named, "the value with our member is refused");
        return 0;
    }
    const JsonMember* ours = nullptr;
    for (const JsonMember& m : editedLayout.members) {
        if (m.name == u"ours@example.com") ours = &m;
    }
    Require(ours != nullptr && edited.body.substr(ours->begin, ours->end - ours->begin) == member,
            "our member is not found as written");
    Require(HoldsForcedContent(edited, *ours, "https://a.example/x.xpi") &&
                !HoldsForcedContent(edited, *ours, "https://a.example/y.xpi"),
            "our member's content is not read back");
    edited.body = WithMemberCut(edited.body, *ours);
    Require(SettingsValueBytes(edited) == bytes, "cutting our member out changed other bytes");
    return 0;
}
