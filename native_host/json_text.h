#pragma once
// What a message body must be before a JSON parser sees it.

#include <string>

namespace vlm {

// Whether `body` is UTF-8 throughout (shortest forms, no surrogates, nothing over
// U+10FFFF) and holds no zero byte: JSON has none outside an escape, and the parser
// would take one as the end of the text and ignore whatever follows it.
bool IsJsonText(const std::string& body);

}  // namespace vlm
