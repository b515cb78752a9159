// The browser's side of the host on its own: the function table, reference counting
// and the exit status, without a plug-in.

#include <gtest/gtest.h>

#include <cstring>

#include "nphost/browser/browser_state.h"
#include "nphost/browser/browser_table.h"
#include "nphost/browser/objects.h"
#include "nphost/report/outcomes.h"

namespace nphost {
namespace {

TEST(BrowserFuncs, IsACompleteTableOfNpapi029) {
    const NPNetscapeFuncs* funcs = BrowserFuncs();
    EXPECT_EQ(funcs->size, sizeof(NPNetscapeFuncs));
    EXPECT_EQ(funcs->version, 0x001d);
    const size_t first = offsetof(NPNetscapeFuncs, geturl);
    const size_t count = (sizeof(NPNetscapeFuncs) - first) / sizeof(void*);
    EXPECT_EQ(count, 58u);
    for (size_t i = 0; i < count; ++i) {
        void* member = nullptr;
        std::memcpy(&member, reinterpret_cast<const char*>(funcs) + first + i * sizeof(void*),
                    sizeof member);
        EXPECT_NE(member, nullptr) << "member " << i;
    }
}

TEST(ObjectLifetime, CountsReferencesAndCatchesOneReleaseTooMany) {
    NPClass inert{NP_CLASS_STRUCT_VERSION, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    NPP_t npp{};
    OutcomeRecorder& outcomes = Browser().outcomes;
    const int breachesBefore = outcomes.breaches();
    NPObject* object = CreateObject(&npp, &inert, true);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->referenceCount, 1u);
    EXPECT_EQ(RetainObject(object, "test"), object);
    EXPECT_EQ(object->referenceCount, 2u);
    ReleaseObject(object, "test");
    ReleaseObject(object, "test");
    EXPECT_EQ(Browser().objects.Find(object), nullptr);
    EXPECT_EQ(outcomes.breaches(), breachesBefore);
    ReleaseObject(object, "test");  // once too often: reported, memory not touched
    EXPECT_EQ(outcomes.breaches(), breachesBefore + 1);
}

TEST(OutcomeRecorder, ExitStatusRanksABreachFirst) {
    OutcomeRecorder method;
    method.MethodFailed("m");
    EXPECT_EQ(method.Status(), kExitMethodFailed);
    OutcomeRecorder unusable;
    unusable.MethodFailed("m");
    unusable.PluginUnusable("u");
    EXPECT_EQ(unusable.Status(), kExitPluginUnusable);
    OutcomeRecorder breach;
    breach.PluginUnusable("u");
    breach.Breach("b");
    EXPECT_EQ(breach.Status(), kExitRuleBreach);
    EXPECT_EQ(OutcomeRecorder().Status(), kExitSuccess);
}

}  // namespace
}  // namespace nphost
