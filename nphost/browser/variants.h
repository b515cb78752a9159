#pragma once
// Script values: made from command-line text, and turned back into text.

#include <string>

#include "npapi/npruntime.h"

namespace nphost {

// The value a page's script would pass for `text`: an integer that fits 32 bits as
// Int32, any other decimal number as Double, true, false and null as themselves,
// anything else as a String that points into `text` (which must outlive the value).
NPVariant VariantFromArgument(const std::string& text);

// The value as String(value) shows it in a script; a string's bytes unchanged.
std::string ScriptText(const NPVariant& value);

// The value with its type, for the trace: int32 5, string "abc", object 0x...
std::string DescribeVariant(const NPVariant& value);

}  // namespace nphost
