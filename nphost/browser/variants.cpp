/*
 * Turns command-line text into script values and turns values back into text, plain or with the
 * type in front. The form of the text alone picks the type: the words true, false and null come
 * first, then numbers, and whatever is left becomes a string. The form with the type reuses the
 * plain text for its scalars, so both show a number alike. A value made from text borrows the
 * text's bytes and owns nothing that would have to be released.
 */
#include "nphost/browser/variants.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "nphost/report/trace.h"

namespace nphost {
namespace {

// A decimal number as a script writes one: optional minus, digits with at most one
// point, an optional exponent. No hex, no infinity, no spaces.
bool ReadsAsNumber(const std::string& text) {
    size_t i = 0;
    if (i < text.size() && text[i] == '-') ++i;
    // Digits on both sides of the point count together, so ".5" and "5." read as numbers, while
    // "-" or "." alone does not.
    size_t digits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        size_t exponentDigits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++exponentDigits;
        // An exponent sign with nothing after it, as in "1e" or "1e+", makes the whole text a
        // string.
        if (exponentDigits == 0) return false;
    }
    return i == text.size();
}

std::string NumberText(double number) {
    if (std::isnan(number)) return "NaN";
    if (std::isinf(number)) return number < 0 ? "-Infinity" : "Infinity";
    // Without a precision, to_chars writes the shortest text that reads back as the same double
    // (0.1 stays "0.1"), which fits well within 64 characters. It adds no terminating zero, so the
    // end comes from written.ptr.
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, number);
    return std::string(text, written.ptr);
}

}  // namespace

NPVariant VariantFromArgument(const std::string& text) {
    NPVariant value{};
    if (text == "true" || text == "false") {
        value.type = NPVariantType_Bool;
        value.value.boolValue = text == "true";
    } else if (text == "null") {
        value.type = NPVariantType_Null;
    } else if (ReadsAsNumber(text)) {
        int32_t integer = 0;
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), integer);
        // from_chars stops at the first character it can't use and reports overflow in ec. "5" is
        // whole; "5.0" stops at the point and "2147483648" overflows, so both become Double. "-0"
        // also goes to Double, since an integer would lose its sign.
        const bool whole = parsed.ec == std::errc() && parsed.ptr == text.data() + text.size();
        if (whole && text != "-0") {
            value.type = NPVariantType_Int32;
            value.value.intValue = integer;
        } else {
            value.type = NPVariantType_Double;
            value.value.doubleValue = std::strtod(text.c_str(), nullptr);
        }
    } else {
        value.type = NPVariantType_String;
        value.value.stringValue.UTF8Characters = text.data();
        value.value.stringValue.UTF8Length = static_cast<uint32_t>(text.size());
    }
    return value;
}

std::string ScriptText(const NPVariant& value) {
    switch (value.type) {
        case NPVariantType_Void: return "undefined";
        case NPVariantType_Null: return "null";
        case NPVariantType_Bool: return value.value.boolValue ? "true" : "false";
        case NPVariantType_Int32: return std::to_string(value.value.intValue);
        case NPVariantType_Double: return NumberText(value.value.doubleValue);
        case NPVariantType_String: {
            const NPString& string = value.value.stringValue;
            if (!string.UTF8Characters) return std::string();
            return std::string(string.UTF8Characters, string.UTF8Length);
        }
        case NPVariantType_Object: return "[object Object]";
    }
    // The switch has no default, so a type number outside NPAPI's list, which a plug-in could
    // write into a variant, ends up here and is shown as a number.
    return "(variant of unknown type " + std::to_string(value.type) + ")";
}

std::string DescribeVariant(const NPVariant& value) {
    switch (value.type) {
        case NPVariantType_Void: return "void";
        case NPVariantType_Null: return "null";
        case NPVariantType_Bool: return std::string("bool ") + ScriptText(value);
        case NPVariantType_Int32: return "int32 " + ScriptText(value);
        case NPVariantType_Double: return "double " + ScriptText(value);
        case NPVariantType_String: {
            const NPString& string = value.value.stringValue;
            return "string " + QuotedText(string.UTF8Characters, string.UTF8Length) + " at " +
                   PointerText(string.UTF8Characters);
        }
        case NPVariantType_Object: return "object " + PointerText(value.value.objectValue);
    }
    return "variant of unknown type " + std::to_string(value.type);
}

}  // namespace nphost
