#pragma once
// Firefox's ExtensionSettings value edited as text: our member is put in right after
// the object's '{' and later cut out again, so that every other unit of the value
// (its byte order mark, layout, escapes, numbers, its strings and terminators) stays
// as the administrator wrote it.

#include <cstdint>
#include <string>

#include "force_install/json_object_layout.h"

namespace vlm {
namespace force_install {

// The value's data as UTF-16 units: the JSON text, and the NULs that end it.
struct SettingsText {
    uint32_t type = 0;
    std::u16string body;
    std::u16string terminators;
};

// False, with why, for data that is not REG_SZ or REG_MULTI_SZ text.
bool SplitSettingsValue(uint32_t type, const std::string& bytes, SettingsText& text,
                        std::string& why);
std::string SettingsValueBytes(const SettingsText& text);
// A new value holding object alone, as a policy tool writes one.
SettingsText NewSettingsValue(const std::u16string& object);

// Reads the body as Firefox parses it (the strings of a REG_MULTI_SZ joined by line
// breaks, which keeps every unit where it is).
bool ReadSettingsLayout(const SettingsText& text, JsonObjectLayout& layout, std::string& why);

// The member "id":{"installation_mode":"force_installed","install_url":"url"}.
std::u16string ForcedMember(const std::string& id, const std::string& installUrl);
// Whether member of text holds, parsed, what ForcedMember writes for installUrl: those
// two string members and no other, however they are laid out, ordered or escaped.
bool HoldsForcedContent(const SettingsText& text, const JsonMember& member,
                        const std::string& installUrl);

std::u16string WithMemberInserted(const std::u16string& body, const JsonObjectLayout& layout,
                                  const std::u16string& member);
// Cuts member out with the ',' that joins it to a neighbour.
std::u16string WithMemberCut(const std::u16string& body, const JsonMember& member);

}  // namespace force_install
}  // namespace vlm
