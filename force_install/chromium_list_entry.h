#pragma once
// Which values of a list policy's key Chromium reads as entries of the list, and what
// it reads from them. Chromium takes every value whose name parses as a decimal int
// (an optional '+' or '-', then digits only, within the 32-bit range: "1", "01", "-1"
// and "+7" count; "x", "1 ", " 1" and "" do not) and whose type is REG_SZ or
// REG_EXPAND_SZ (unexpanded); a REG_DWORD or any other type under such a name is
// dropped. Values it does not read are not entries: never ours, never changed.

#include <cstdint>
#include <string>

namespace vlm {
namespace force_install {

bool IsListEntryName(const std::u16string& name);
bool IsListEntryType(uint32_t type);

// The text Chromium reads from an entry's data: the UTF-16 units up to the first NUL.
std::u16string ListEntryText(const std::u16string& data);

// Whether a forcelist entry ("ID" or "ID;UPDATE_URL") names the extension id.
bool NamesExtension(const std::u16string& entry, const std::string& id);

}  // namespace force_install
}  // namespace vlm
