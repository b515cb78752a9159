#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "plugin/identifier_object.h"
#include "tests/plugin/plugin_test.h"
#include "tests/support/test_support.h"

namespace vlm {
namespace {

// A scriptable object of a live instance, as a page's script holds it.
class Invoke : public PluginTest {
protected:
    Invoke() : instance_(NewInstance()), object(RequestScriptableObject(instance_)) {
        browser.calls.clear();
    }
    ~Invoke() override {
        browser.ReleaseObject(object);
        NPP_Destroy(instance_, nullptr);
        EXPECT_EQ(browser.LiveAllocations(), 0u) << "every browser buffer freed";
        EXPECT_EQ(browser.LiveObjects(), 0u);
    }

    bool Call(NPIdentifier name, NPVariant* result, const NPVariant* args = nullptr,
              uint32_t argCount = 0) {
        return object->_class->invoke(object, name, args, argCount, result);
    }
    bool Call(const std::string& name, NPVariant* result) {
        return Call(browser.StringIdentifier(name), result);
    }

    static NPVariant Canary() { return test::Canary<NPVariant>(); }
    static bool IsCanary(const NPVariant& variant) { return test::IsCanary(variant); }

private:
    NPP instance_;

protected:
    NPObject* object;
};

std::string TextOf(const NPVariant& variant) {
    const NPString& text = variant.value.stringValue;
    return std::string(text.UTF8Characters, text.UTF8Length);
}

TEST_F(Invoke, GetCIDAnswersTheStoredTextInAFreshBrowserBufferEachTime) {
    NPVariant first = Canary(), second = Canary();
    ASSERT_TRUE(Call("getCID", &first));
    ASSERT_TRUE(Call("getCID", &second));

    for (const NPVariant* result : {&first, &second}) {
        EXPECT_EQ(result->type, NPVariantType_String);
        EXPECT_EQ(TextOf(*result), "6cd1807d");
        EXPECT_EQ(result->value.stringValue.UTF8Characters[8], '\0');
        EXPECT_TRUE(browser.IsLiveAllocation(result->value.stringValue.UTF8Characters));
    }
    EXPECT_NE(first.value.stringValue.UTF8Characters, second.value.stringValue.UTF8Characters);
    EXPECT_EQ(TheComputerIdSeam().calls, 2) << "nothing is cached";
    EXPECT_EQ(browser.memAllocSizes, (std::vector<uint32_t>{9, 9}));
    EXPECT_TRUE(browser.exceptions.empty());
    browser.ReleaseVariantValue(&first);
    browser.ReleaseVariantValue(&second);
}

TEST_F(Invoke, GetCIDFreesTheMethodNameAfterUse) {
    NPVariant result{};
    ASSERT_TRUE(Call("getCID", &result));
    EXPECT_EQ(browser.calls,
              (std::vector<std::string>{"utf8fromidentifier", "memalloc", "memfree"}));
    EXPECT_EQ(browser.LiveAllocations(), 1u) << "only the answer is left, for the browser";
    browser.ReleaseVariantValue(&result);
}

struct TextCase {
    const char* label;
    std::string stored;
    std::string answered;
};

class InvokeText : public Invoke, public ::testing::WithParamInterface<TextCase> {};

// The bytes are copied unchanged; the length counts up to the first zero byte.
TEST_P(InvokeText, AnswersTheStoreTextByteForByte) {
    TheComputerIdSeam().text = GetParam().stored;
    NPVariant result = Canary();
    ASSERT_TRUE(Call("getCID", &result));
    EXPECT_EQ(result.type, NPVariantType_String);
    EXPECT_EQ(TextOf(result), GetParam().answered);
    EXPECT_EQ(result.value.stringValue.UTF8Characters[GetParam().answered.size()], '\0');
    EXPECT_EQ(browser.memAllocSizes,
              std::vector<uint32_t>{static_cast<uint32_t>(GetParam().stored.size() + 1)});
    browser.ReleaseVariantValue(&result);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, InvokeText,
    ::testing::Values(TextCase{"identifier", "0123abcd", "0123abcd"},
                      TextCase{"empty", "", ""},
                      TextCase{"ansi", "caf\xe9", "caf\xe9"},
                      TextCase{"zero_inside", std::string("ab\0cd", 5), "ab"}),
    [](const ::testing::TestParamInfo<TextCase>& testCase) { return testCase.param.label; });

class InvokeUnknownName : public Invoke, public ::testing::WithParamInterface<std::string> {};

TEST_P(InvokeUnknownName, RaisesUnknownMethodAndWritesNoResult) {
    NPVariant result = Canary();
    EXPECT_FALSE(Call(GetParam(), &result));
    EXPECT_TRUE(IsCanary(result));
    ASSERT_EQ(browser.exceptions.size(), 1u);
    EXPECT_EQ(browser.exceptions[0].object, object);
    EXPECT_EQ(browser.exceptions[0].message, "Unknown method");
    EXPECT_EQ(browser.CallCount("memfree"), 1u) << "the name is freed";
    EXPECT_EQ(browser.CallCount("memalloc"), 0u);
    EXPECT_EQ(TheComputerIdSeam().calls, 0);
}

INSTANTIATE_TEST_SUITE_P(NearMisses, InvokeUnknownName,
                         ::testing::Values("getcid", "GETCID", "GetCID", "getCId", "getCID ",
                                           " getCID", "getCIDx", "getCID()", "getCI", "get",
                                           "", "toString"));

// Each way the answer cannot be made: invoke returns false, raises nothing, leaves the
// result as it was, and frees the name whenever the browser handed one out.
TEST_F(Invoke, FailureToAnswerGivesAPlainFalse) {
    struct Case {
        const char* what;
        std::function<void(FakeBrowser&)> fail;
        bool integerName;
        std::vector<std::string> calls;
        int sourceCalls;
    };
    const Case cases[] = {
        {"integer identifier", [](FakeBrowser&) {}, true, {"utf8fromidentifier"}, 0},
        {"browser cannot give the name",
         [](FakeBrowser& b) { b.utf8FromIdentifierFaults.Always(); }, false,
         {"utf8fromidentifier"}, 0},
        {"no buffer for the answer", [](FakeBrowser& b) { b.memAllocFaults.Always(); }, false,
         {"utf8fromidentifier", "memalloc", "memfree"}, 1},
        {"store out of memory", [](FakeBrowser&) { TheComputerIdSeam().outOfMemory = true; },
         false, {"utf8fromidentifier", "memfree"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        browser.calls.clear();
        browser.memAllocFaults.Never();
        browser.utf8FromIdentifierFaults.Never();
        TheComputerIdSeam() = ComputerIdSeam();
        c.fail(browser);
        NPVariant result = Canary();
        const NPIdentifier name =
            c.integerName ? browser.IntIdentifier(0) : browser.StringIdentifier("getCID");
        EXPECT_FALSE(Call(name, &result));
        EXPECT_TRUE(IsCanary(result));
        EXPECT_TRUE(browser.exceptions.empty());
        EXPECT_EQ(browser.calls, c.calls);
        EXPECT_EQ(TheComputerIdSeam().calls, c.sourceCalls);
    }
}

TEST_F(Invoke, ArgumentsAreIgnored) {
    NPVariant args[3];
    args[0].type = NPVariantType_Int32;
    args[0].value.intValue = 42;
    args[1].type = NPVariantType_String;
    args[1].value.stringValue = {"x", 1};
    args[2].type = NPVariantType_Object;
    args[2].value.objectValue = object;
    NPVariant argsBefore[3];
    std::memcpy(argsBefore, args, sizeof args);

    NPVariant withArgs{}, withoutArgs{};
    ASSERT_TRUE(Call(browser.StringIdentifier("getCID"), &withArgs, args, 3));
    ASSERT_TRUE(Call(browser.StringIdentifier("getCID"), &withoutArgs, nullptr, 0));
    EXPECT_EQ(TextOf(withArgs), TextOf(withoutArgs));
    EXPECT_EQ(std::memcmp(args, argsBefore, sizeof args), 0);
    EXPECT_EQ(object->referenceCount, 2u);
    browser.ReleaseVariantValue(&withArgs);
    browser.ReleaseVariantValue(&withoutArgs);
}

TEST_F(Invoke, NullResultPlaceAnswersFalseAndFreesTheName) {
    EXPECT_FALSE(Call("getCID", nullptr));
    EXPECT_EQ(browser.calls, (std::vector<std::string>{"utf8fromidentifier", "memfree"}));
}

}  // namespace
}  // namespace vlm
