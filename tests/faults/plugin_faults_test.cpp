// A page's whole use of the plug-in (instance, two scriptable-object requests, two
// getCID calls, an unknown method, a call of the object itself, release, destroy) with
// each C++ allocation failed in turn, and with each failing browser call failed in
// turn: no exception leaves an entry point, nothing leaks or is freed twice, every
// answer is a plain result the design allows, and one failure fails one step only;
// without a policy, and with one in force that allows the page.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "platform/fakes/fake_browser.h"
#include "platform/fakes/fake_machine.h"
#include "platform/fakes/in_memory_registry.h"
#include "plugin/identifier_object.h"
#include "plugin/module_entry_points.h"
#include "tests/faults/allocation_faults.h"
#include "tests/faults/computer_id_over_fakes.h"
#include "tests/faults/paused_browser_table.h"
#include "tests/faults/policy_over_fakes.h"
#include "tests/policy/policy_in_registry.h"

namespace vlm {
namespace {

using namespace std::string_literals;

constexpr const char* kStorePath = "HKCU\\Software\\AppDataLow\\Software\\QuorixIE";
constexpr int32_t kSentinel = 0x5A5A5A5A;
// The identifier of FakeMachine's default sources.
const std::string kIdentifier = "6cd1807d";

// A browser with the module initialised on it, and the user's registry and machine.
// With `withPolicy`, a machine policy in force allows the page's origin.
struct Page {
    explicit Page(bool policyInForce) : paused(browser.funcs()), withPolicy(policyInForce) {
        test::UseComputerIdSources(&registry, &machine);
        test::UsePolicySource(&registry);
        if (withPolicy) {
            test::PutMachinePolicy(registry, {"https://other.example", "https://*.intranet.example"});
        }
        browser.documentOrigin = {DocumentOriginAnswer::kText, "https://www.intranet.example"};
        plugin.size = sizeof plugin;
        EXPECT_EQ(GetPluginEntryPoints(&plugin), NPERR_NO_ERROR);
        EXPECT_EQ(InitializeModule(paused.funcs(), test::ComputerIdOverFakes,
                                   test::PolicyOverFakes),
                  NPERR_NO_ERROR);
        getCID = browser.StringIdentifier("getCID");
        unknown = browser.StringIdentifier("getCid");
    }
    ~Page() {
        test::UseComputerIdSources(nullptr, nullptr);
        test::UsePolicySource(nullptr);
    }

    FakeBrowser browser;
    test::PausedBrowserTable paused;
    InMemoryRegistry registry;
    FakeMachine machine;
    bool withPolicy;
    NPPluginFuncs plugin{};
    NPP_t instance{};
    NPIdentifier getCID = nullptr;
    NPIdentifier unknown = nullptr;
};

struct Answer {
    bool answered = false;
    size_t exceptions = 0;
    bool resultUntouched = false;
    char text[16] = {};
    uint32_t length = 0;
};

// What the page saw; plain data, so that recording it allocates nothing.
struct Outcome {
    bool exceptionEscaped = false;
    NPError newError = -1;
    NPError requestErrors[2] = {-1, -1};
    NPObject* objects[2] = {nullptr, nullptr};
    Answer cid[2];
    Answer unknownMethod;
    bool defaultAnswered = false;
    NPError destroyError = -1;
};

Answer Call(Page& page, NPObject* object, NPIdentifier name) {
    Answer answer;
    NPVariant result{};
    result.type = NPVariantType_Int32;
    result.value.intValue = kSentinel;
    const size_t exceptionsBefore = page.browser.exceptions.size();
    answer.answered = object->_class->invoke(object, name, nullptr, 0, &result);
    answer.exceptions = page.browser.exceptions.size() - exceptionsBefore;
    answer.resultUntouched =
        result.type == NPVariantType_Int32 && result.value.intValue == kSentinel;
    if (answer.answered && result.type == NPVariantType_String) {
        const NPString& text = result.value.stringValue;
        answer.length = text.UTF8Length;
        std::memcpy(answer.text, text.UTF8Characters,
                    std::min<size_t>(text.UTF8Length, sizeof answer.text - 1));
        const test::ScopedAllocationPause pause;
        page.browser.ReleaseVariantValue(&result);
    }
    return answer;
}

Outcome VisitPage(Page& page) {
    Outcome outcome;
    try {
        char mimeType[] = "application/x-quorixgc";
        outcome.newError =
            page.plugin.newp(mimeType, &page.instance, NP_EMBED, 0, nullptr, nullptr, nullptr);
        for (int k = 0; k < 2; ++k) {
            outcome.requestErrors[k] = page.plugin.getvalue(
                &page.instance, NPPVpluginScriptableNPObject, &outcome.objects[k]);
        }
        NPObject* object = outcome.objects[1] != nullptr ? outcome.objects[1] : outcome.objects[0];
        if (object != nullptr) {
            outcome.cid[0] = Call(page, object, page.getCID);
            outcome.cid[1] = Call(page, object, page.getCID);
            outcome.unknownMethod = Call(page, object, page.unknown);
            NPVariant result{};
            outcome.defaultAnswered = object->_class->invokeDefault(object, nullptr, 0, &result);
        }
        for (NPObject* held : outcome.objects) {
            const test::ScopedAllocationPause pause;
            if (held != nullptr) page.browser.ReleaseObject(held);
        }
        outcome.destroyError = page.plugin.destroy(&page.instance, nullptr);
    } catch (...) {
        outcome.exceptionEscaped = true;
    }
    return outcome;
}

// Every answer is one the design allows, at most `failures` steps failed, and the
// browser and the registry are left balanced.
void ExpectSoundPage(const Page& page, const Outcome& outcome, int failures) {
    ASSERT_FALSE(outcome.exceptionEscaped) << "an exception crossed into the browser";
    int failed = 0;
    if (outcome.newError == NPERR_OUT_OF_MEMORY_ERROR) {
        ++failed;
        EXPECT_EQ(outcome.requestErrors[0], NPERR_GENERIC_ERROR);
        EXPECT_EQ(outcome.objects[0], nullptr);
    } else {
        EXPECT_EQ(outcome.newError, NPERR_NO_ERROR);
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(outcome.requestErrors[k], NPERR_NO_ERROR);
            failed += outcome.objects[k] == nullptr ? 1 : 0;
        }
        if (outcome.objects[0] != nullptr && outcome.objects[1] != nullptr) {
            EXPECT_EQ(outcome.objects[0], outcome.objects[1]);
        }
        for (const Answer& cid : outcome.cid) {
            // A browser that could not tell the page's origin has it refused.
            EXPECT_LE(cid.exceptions, page.withPolicy && !cid.answered ? 1u : 0u);
            if (cid.answered) {
                EXPECT_EQ(std::string(cid.text, cid.length), kIdentifier);
            } else {
                ++failed;
                EXPECT_TRUE(cid.resultUntouched);
            }
        }
        EXPECT_EQ(outcome.unknownMethod.answered, false);
        EXPECT_TRUE(outcome.unknownMethod.resultUntouched);
        failed += outcome.unknownMethod.exceptions == 1 ? 0 : 1;
        EXPECT_TRUE(outcome.defaultAnswered);
    }
    EXPECT_EQ(outcome.destroyError, NPERR_NO_ERROR);
    EXPECT_LE(failed, failures) << "one failure failed more than one step";

    EXPECT_EQ(page.browser.LiveObjects(), 0u) << "an object outlived its references";
    EXPECT_EQ(page.browser.LiveAllocations(), 0u) << "a browser buffer was not freed";
    EXPECT_EQ(page.browser.violations, std::vector<std::string>());
    EXPECT_EQ(page.registry.OpenHandleCount(), 0u) << "a key was left open";
    for (const RecordedException& exception : page.browser.exceptions) {
        EXPECT_TRUE(exception.message == "Unknown method" || exception.message == "Origin not allowed")
            << exception.message;
    }
    const std::optional<StoredRegistryValue> stored = page.registry.FindValue(kStorePath, "cid");
    if (stored) {
        EXPECT_EQ(stored->type, kRegSz);
        EXPECT_EQ(stored->bytes, kIdentifier + '\0') << "the stored value is corrupted";
    }
}

// Alone, a failed allocation fails one step of the page; with memory gone for good
// from that allocation on, every later step may fail, each with its plain result.
class PluginFaults : public ::testing::TestWithParam<bool> {};

INSTANTIATE_TEST_SUITE_P(Policy, PluginFaults, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& testCase) {
                             return testCase.param ? "InForce" : "None";
                         });

TEST_P(PluginFaults, EachAllocationFailedInTurnLeavesThePageSound) {
    const size_t allocations = test::ForEachFailingAllocation<Page>(
        VisitPage,
        [](const Page& page, const Outcome& outcome, bool failed, test::Exhaustion how) {
            const int failures = !failed ? 0 : how == test::Exhaustion::kOnlyThatOne ? 1 : 100;
            ExpectSoundPage(page, outcome, failures);
        },
        GetParam());
    EXPECT_GE(allocations, 1u);
}

TEST_P(PluginFaults, EachFailingBrowserCallFailedInTurnLeavesThePageSound) {
    struct Operation {
        const char* member;
        FaultPlan FakeBrowser::*plan;
    };
    const Operation operations[] = {
        {"memalloc", &FakeBrowser::memAllocFaults},
        {"createobject", &FakeBrowser::createObjectFaults},
        {"utf8fromidentifier", &FakeBrowser::utf8FromIdentifierFaults},
        {"getvalue", &FakeBrowser::getValueFaults},
    };
    for (const Operation& operation : operations) {
        SCOPED_TRACE(operation.member);
        size_t calls = 0;
        {
            Page page(GetParam());
            ExpectSoundPage(page, VisitPage(page), 0);
            calls = page.browser.CallCount(operation.member);
        }
        EXPECT_GE(calls, GetParam() || std::strcmp(operation.member, "getvalue") != 0 ? 1u : 0u);
        for (size_t n = 1; n <= calls; ++n) {
            SCOPED_TRACE("call " + std::to_string(n) + " fails");
            Page page(GetParam());
            (page.browser.*operation.plan).OnlyCall(static_cast<int>(n));
            const Outcome outcome = VisitPage(page);
            ExpectSoundPage(page, outcome, 1);
            for (const Answer& answer : {outcome.cid[0], outcome.cid[1], outcome.unknownMethod}) {
                EXPECT_LE(answer.exceptions, 1u);
            }
        }
    }
}

}  // namespace
}  // namespace vlm
