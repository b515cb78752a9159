#pragma once
// Where the members of a JSON object lie in its text, for editing the text in place:
// a member is cut out or put in while every other unit stays as it was written.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vlm {
namespace force_install {

struct JsonMember {
    size_t begin = 0;       // the key's opening quote
    size_t valueBegin = 0;  // the value's first unit
    size_t end = 0;         // one past the value's last unit
    std::u16string name;    // the key with its escapes decoded
    std::optional<std::u16string> string;  // a string value, its escapes decoded
};

struct JsonObjectLayout {
    size_t open = 0;   // the '{'
    size_t close = 0;  // the '}'
    std::vector<JsonMember> members;
};

// Reads text (UTF-16 units) as one JSON object, strictly: a leading byte order mark
// and whitespace around it are allowed; anything else but the object, a name given
// twice in any object, nesting deeper than 512, a control character or a lone
// surrogate in a string is refused, with why.
bool ReadJsonObjectLayout(const std::u16string& text, JsonObjectLayout& layout, std::string& why);

}  // namespace force_install
}  // namespace vlm
