// getCID under the administrator's origin policy: the browser is asked for the page's
// origin only when a policy is in force, a page it does not allow gets "Origin not
// allowed" with nothing obtained, and the policy and the verdict are read once a page,
// whatever the order in which calls arrive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/identifier_object.h"
#include "tests/plugin/plugin_test.h"
#include "tests/support/test_support.h"

namespace vlm {
namespace {

const std::vector<std::string> kIntranetOnly = {"https://intranet.example"};

class OriginPolicyTest : public PluginTest {
protected:
    // A page: an instance and its scriptable object, as a script holds it.
    struct Page {
        NPP instance;
        NPObject* object;
    };

    Page OpenPage() {
        Page page{NewInstance(), nullptr};
        page.object = RequestScriptableObject(page.instance);
        browser.calls.clear();
        return page;
    }

    struct Answer {
        bool answered = false;
        std::string text;
        bool resultUntouched = false;
    };

    Answer GetCID(const Page& page) {
        Answer answer;
        NPVariant result = test::Canary<NPVariant>();
        answer.answered = browser.InvokeMethod(page.object, "getCID", nullptr, 0, &result);
        answer.resultUntouched = test::IsCanary(result);
        if (answer.answered && result.type == NPVariantType_String) {
            const NPString& text = result.value.stringValue;
            answer.text.assign(text.UTF8Characters, text.UTF8Length);
            browser.ReleaseVariantValue(&result);
        }
        return answer;
    }

    void SetOrigin(DocumentOriginAnswer::Kind kind, const std::string& text = "") {
        browser.documentOrigin.kind = kind;
        browser.documentOrigin.text = text;
    }

    std::vector<std::string> ExceptionTexts() const {
        std::vector<std::string> texts;
        for (const RecordedException& exception : browser.exceptions) texts.push_back(exception.message);
        return texts;
    }
};

struct OriginCase {
    const char* label;
    std::vector<std::string> policy;  // empty: no policy value at all
    DocumentOriginAnswer origin;
    bool allowed;
};

class OriginCases : public OriginPolicyTest, public ::testing::WithParamInterface<OriginCase> {};

// An allowed page gets the identifier; any other is refused with the exception, its
// result untouched, and nothing obtained; the browser's origin text is always freed.
TEST_P(OriginCases, AnswersOnlyAnAllowedOrigin) {
    const OriginCase& c = GetParam();
    if (!c.policy.empty()) PutMachinePolicy(c.policy);
    browser.documentOrigin = c.origin;
    const Page page = OpenPage();

    const Answer answer = GetCID(page);

    EXPECT_EQ(browser.LiveAllocations(), 0u) << "the origin text or the answer was not freed";
    if (c.allowed) {
        EXPECT_TRUE(answer.answered);
        EXPECT_EQ(answer.text, "6cd1807d");
        EXPECT_TRUE(browser.exceptions.empty());
        EXPECT_EQ(TheComputerIdSeam().calls, 1);
    } else {
        EXPECT_FALSE(answer.answered);
        EXPECT_TRUE(answer.resultUntouched);
        EXPECT_EQ(ExceptionTexts(), std::vector<std::string>{"Origin not allowed"});
        EXPECT_EQ(browser.exceptions[0].object, page.object);
        EXPECT_EQ(TheComputerIdSeam().calls, 0) << "nothing derived, read or stored";
        EXPECT_EQ(browser.CallCount("memalloc"), 0u);
    }
    if (c.policy.empty()) {
        EXPECT_EQ(browser.calls,
                  (std::vector<std::string>{"utf8fromidentifier", "memalloc", "memfree"}))
            << "without a policy the browser sees the calls it always saw";
    } else {
        EXPECT_EQ(browser.originRequests, std::vector<NPP>{page.instance});
    }
    browser.ReleaseObject(page.object);
}

DocumentOriginAnswer Text(const std::string& text) { return {DocumentOriginAnswer::kText, text}; }

INSTANTIATE_TEST_SUITE_P(
    Origins, OriginCases,
    ::testing::Values(
        OriginCase{"no_policy_any_origin", {}, Text("https://tracker.example"), true},
        OriginCase{"no_policy_browser_cannot_tell", {}, {DocumentOriginAnswer::kError, ""}, true},
        OriginCase{"allowed", kIntranetOnly, Text("https://intranet.example"), true},
        OriginCase{"allowed_default_port_spelt", kIntranetOnly,
                   Text("https://intranet.example:443"), true},
        OriginCase{"wildcard_label", {"https://*.example.com"}, Text("https://a.b.example.com"),
                   true},
        OriginCase{"other_origin", kIntranetOnly, Text("https://tracker.example"), false},
        OriginCase{"look_alike_host", kIntranetOnly, Text("https://intranet.example.evil.net"),
                   false},
        OriginCase{"other_scheme", kIntranetOnly, Text("http://intranet.example"), false},
        OriginCase{"browser_error", kIntranetOnly, {DocumentOriginAnswer::kError, ""}, false},
        OriginCase{"null_text", kIntranetOnly, {DocumentOriginAnswer::kNullText, ""}, false},
        OriginCase{"empty_text", kIntranetOnly, Text(""), false},
        OriginCase{"opaque_origin", kIntranetOnly, Text("null"), false},
        OriginCase{"every_entry_invalid", {"intranet.example", "https://intranet.example/"},
                   Text("https://intranet.example"), false}),
    [](const ::testing::TestParamInfo<OriginCase>& testCase) { return testCase.param.label; });

TEST_F(OriginPolicyTest, PolicyAndOriginAreReadOncePerPageAndAppliedToLaterPages) {
    PutMachinePolicy(kIntranetOnly);
    SetOrigin(DocumentOriginAnswer::kText, "https://intranet.example");
    const Page first = OpenPage();
    for (int call = 0; call < 3; ++call) EXPECT_TRUE(GetCID(first).answered);
    EXPECT_EQ(TheOriginPolicySeam().reads, 1);
    EXPECT_EQ(browser.originRequests.size(), 1u);
    EXPECT_EQ(TheComputerIdSeam().calls, 3);

    // A changed policy reaches the pages opened after it, not the open one.
    PutMachinePolicy({"https://other.example"});
    EXPECT_TRUE(GetCID(first).answered);
    const Page second = OpenPage();
    for (int call = 0; call < 2; ++call) EXPECT_FALSE(GetCID(second).answered);
    EXPECT_EQ(ExceptionTexts(), (std::vector<std::string>(2, "Origin not allowed")));
    EXPECT_EQ(TheOriginPolicySeam().reads, 2);
    EXPECT_EQ(browser.originRequests.size(), 2u);
    EXPECT_EQ(TheComputerIdSeam().calls, 4);

    // A refused page stays refused when the policy comes to allow it.
    PutMachinePolicy(kIntranetOnly);
    EXPECT_FALSE(GetCID(second).answered);
    EXPECT_EQ(TheOriginPolicySeam().reads, 2);
    EXPECT_EQ(browser.originRequests.size(), 2u);
    browser.ReleaseObject(first.object);
    browser.ReleaseObject(second.object);
}

// A browser that could not tell the origin once may tell it later: the refusal is not
// kept, and the next call reads the policy again, as no verdict was reached.
TEST_F(OriginPolicyTest, AnOriginTheBrowserCouldNotTellIsAskedAgain) {
    PutMachinePolicy(kIntranetOnly);
    SetOrigin(DocumentOriginAnswer::kError);
    const Page page = OpenPage();
    EXPECT_FALSE(GetCID(page).answered);
    SetOrigin(DocumentOriginAnswer::kText, "https://intranet.example");
    EXPECT_TRUE(GetCID(page).answered);
    EXPECT_TRUE(GetCID(page).answered);
    EXPECT_EQ(TheOriginPolicySeam().reads, 2);
    EXPECT_EQ(browser.originRequests.size(), 2u);
    EXPECT_EQ(browser.LiveAllocations(), 0u);
    browser.ReleaseObject(page.object);
}

// A second call that arrives while the first is reading the policy, as a host calling
// from several threads may make happen, reads the policy for itself. Whichever reading
// publishes first is the page's verdict: the first call, finishing later, answers with
// it, and so does every later call. Under ASan, neither reading's policy leaks.
struct InterleavingCase {
    const char* label;
    std::vector<std::string> firstCallReads;
    std::vector<std::string> secondCallReads;  // the policy once the first call has read
    bool allowed;                              // the page's one verdict
};

class Interleavings : public OriginPolicyTest,
                      public ::testing::WithParamInterface<InterleavingCase> {};

TEST_P(Interleavings, TheFirstVerdictPublishedIsThePagesOnly) {
    const InterleavingCase& c = GetParam();
    PutMachinePolicy(c.firstCallReads);
    SetOrigin(DocumentOriginAnswer::kText, "https://intranet.example");
    const Page page = OpenPage();
    Answer second;
    TheOriginPolicySeam().afterNextRead = [&] {
        PutMachinePolicy(c.secondCallReads);
        second = GetCID(page);
    };

    const Answer first = GetCID(page);
    const Answer later = GetCID(page);

    EXPECT_EQ(TheOriginPolicySeam().reads, 2) << "each of the two calls reads for itself";
    EXPECT_EQ(second.answered, c.allowed);
    EXPECT_EQ(first.answered, c.allowed) << "the first call answered its own reading";
    EXPECT_EQ(later.answered, c.allowed);
    EXPECT_EQ(TheComputerIdSeam().calls, c.allowed ? 3 : 0);
    EXPECT_EQ(ExceptionTexts(),
              std::vector<std::string>(c.allowed ? 0 : 3, "Origin not allowed"));
    EXPECT_EQ(browser.LiveAllocations(), 0u);
    browser.ReleaseObject(page.object);
}

INSTANTIATE_TEST_SUITE_P(
    SecondCallDuringTheFirstsRead, Interleavings,
    ::testing::Values(
        InterleavingCase{"both_read_a_refusal", {"https://other.example"},
                         {"https://other.example"}, false},
        InterleavingCase{"both_read_an_allowance", kIntranetOnly, kIntranetOnly, true},
        InterleavingCase{"revoked_between_the_reads", kIntranetOnly, {"https://other.example"},
                         false},
        InterleavingCase{"granted_between_the_reads", {"https://other.example"}, kIntranetOnly,
                         true}),
    [](const ::testing::TestParamInfo<InterleavingCase>& testCase) {
        return testCase.param.label;
    });

TEST_F(OriginPolicyTest, OutOfMemoryReadingThePolicyGivesAPlainFalseAndIsTriedAgain) {
    PutMachinePolicy(kIntranetOnly);
    SetOrigin(DocumentOriginAnswer::kText, "https://intranet.example");
    TheOriginPolicySeam().outOfMemory = true;
    const Page page = OpenPage();

    const Answer failed = GetCID(page);
    EXPECT_FALSE(failed.answered);
    EXPECT_TRUE(failed.resultUntouched);
    EXPECT_TRUE(browser.exceptions.empty());
    EXPECT_TRUE(browser.originRequests.empty());
    EXPECT_EQ(TheComputerIdSeam().calls, 0);

    TheOriginPolicySeam().outOfMemory = false;
    EXPECT_TRUE(GetCID(page).answered);
    EXPECT_EQ(TheOriginPolicySeam().reads, 2);
    browser.ReleaseObject(page.object);
}

// A script may hold the object after its page is gone; the dead instance is never
// handed to the browser, and a page without a verdict yet is refused.
TEST_F(OriginPolicyTest, AnObjectOutlivingItsInstanceNeverAsksAboutIt) {
    PutMachinePolicy(kIntranetOnly);
    SetOrigin(DocumentOriginAnswer::kText, "https://intranet.example");
    const Page undecided = OpenPage();
    const Page decided = OpenPage();
    EXPECT_TRUE(GetCID(decided).answered);
    NPP_Destroy(undecided.instance, nullptr);
    NPP_Destroy(decided.instance, nullptr);
    browser.originRequests.clear();

    EXPECT_FALSE(GetCID(undecided).answered);
    EXPECT_EQ(ExceptionTexts(), std::vector<std::string>{"Origin not allowed"});
    EXPECT_TRUE(GetCID(decided).answered) << "the verdict reached while alive stands";
    EXPECT_TRUE(browser.originRequests.empty());
    EXPECT_EQ(TheComputerIdSeam().calls, 2);
    browser.ReleaseObject(undecided.object);
    browser.ReleaseObject(decided.object);
}

TEST_F(OriginPolicyTest, WithoutAPolicyAnObjectOutlivingItsInstanceStillAnswers) {
    const Page page = OpenPage();
    NPP_Destroy(page.instance, nullptr);
    EXPECT_TRUE(GetCID(page).answered);
    EXPECT_EQ(browser.CallCount("getvalue"), 0u);
    browser.ReleaseObject(page.object);
}

}  // namespace
}  // namespace vlm
