#include "nphost/browser/variants.h"

#include <gtest/gtest.h>

namespace nphost {
namespace {

TEST(VariantFromArgument, TypesTextAsAScriptWould) {
    struct Case {
        const char* text;
        NPVariantType type;
        const char* shown;  // ScriptText of the value
    };
    const Case cases[] = {
        {"5", NPVariantType_Int32, "5"},
        {"-2147483648", NPVariantType_Int32, "-2147483648"},
        {"2147483648", NPVariantType_Double, "2147483648"},
        {"2.5", NPVariantType_Double, "2.5"},
        {"-0", NPVariantType_Double, "-0"},
        {"1e3", NPVariantType_Double, "1000"},
        {".5", NPVariantType_Double, "0.5"},
        {"true", NPVariantType_Bool, "true"},
        {"false", NPVariantType_Bool, "false"},
        {"null", NPVariantType_Null, "null"},
        {"True", NPVariantType_String, "True"},
        {"0x10", NPVariantType_String, "0x10"},
        {"1e", NPVariantType_String, "1e"},
        {" 5", NPVariantType_String, " 5"},
        {"Infinity", NPVariantType_String, "Infinity"},
        {"-", NPVariantType_String, "-"},
        {"", NPVariantType_String, ""},
        {"getCID", NPVariantType_String, "getCID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        const NPVariant value = VariantFromArgument(text);
        EXPECT_EQ(value.type, c.type);
        EXPECT_EQ(ScriptText(value), c.shown);
    }
}

TEST(VariantFromArgument, StringsPointIntoTheTextWithItsLength) {
    const std::string text("a\0b", 3);
    const NPVariant value = VariantFromArgument(text);
    ASSERT_EQ(value.type, NPVariantType_String);
    EXPECT_EQ(value.value.stringValue.UTF8Characters, text.data());
    EXPECT_EQ(value.value.stringValue.UTF8Length, 3u);
    EXPECT_EQ(ScriptText(value), text);
}

TEST(ScriptText, ShowsEveryTypeAsStringDoes) {
    NPVariant value{};
    value.type = NPVariantType_Void;
    EXPECT_EQ(ScriptText(value), "undefined");
    value.type = NPVariantType_Object;
    EXPECT_EQ(ScriptText(value), "[object Object]");
    value.type = NPVariantType_String;
    value.value.stringValue = NPString{nullptr, 0};
    EXPECT_EQ(ScriptText(value), "");
    value.type = NPVariantType_Double;
    value.value.doubleValue = 0.1;
    EXPECT_EQ(ScriptText(value), "0.1");
}

}  // namespace
}  // namespace nphost
