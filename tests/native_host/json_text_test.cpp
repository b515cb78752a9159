// What the host accepts as a message body's text before parsing it: UTF-8 in its
// shortest forms (RFC 3629's table of well-formed sequences) and no zero byte.

#include <string>

#include <gtest/gtest.h>

#include "native_host/json_text.h"

namespace {

TEST(JsonText, AcceptsOnlyWellFormedUtf8WithoutZeroBytes) {
    const struct {
        const char* name;
        std::string text;
        bool accepted;
    } cases[] = {
        {"empty", "", true},
        {"ASCII", R"({"method":"getCID"})", true},
        {"the edges of each length", std::string("\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf"
                                                 "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"), true},
        {"the edges around the surrogates", "\xed\x9f\xbf\xee\x80\x80", true},
        {"a zero byte", std::string("{}\0", 3), false},
        {"a zero byte before bytes that are not UTF-8", std::string("{}\0\xff", 4), false},
        {"a lone continuation byte", "\x80", false},
        {"C0 and C1 leads (two-byte overlong forms)", "\xc0\xaf", false},
        {"C1 lead", "\xc1\xbf", false},
        {"three-byte overlong form", "\xe0\x9f\xbf", false},
        {"a surrogate", "\xed\xa0\x80", false},
        {"four-byte overlong form", "\xf0\x8f\xbf\xbf", false},
        {"over U+10FFFF", "\xf4\x90\x80\x80", false},
        {"F5 and above", "\xf5\x80\x80\x80", false},
        {"FE and FF", "\xfe\xff", false},
        {"a sequence cut by the end", "\xe2\x82", false},
        {"a sequence cut by ASCII", "\xe2\x82" "a", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vlm::IsJsonText(c.text), c.accepted);
    }
}

}  // namespace
