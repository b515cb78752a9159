#include "plugin/identifier_object.h"

#include <gtest/gtest.h>

#include <string>

#include "plugin/identifier_object.h"
#include "plugin/instance_callbacks.h"
#include "tests/plugin/nothrow_new_failure.h"
#include "tests/plugin/plugin_test.h"

namespace vlm {
namespace {

using ScriptableObject = PluginTest;

std::string TextOf(const NPVariant& variant) {
    const NPString& text = variant.value.stringValue;
    return std::string(text.UTF8Characters, text.UTF8Length);
}

TEST_F(ScriptableObject, FirstRequestCreatesTheObjectThroughTheBrowser) {
    NPP instance = NewInstance();
    NPObject* object = RequestScriptableObject(instance);

    ASSERT_NE(object, nullptr);
    EXPECT_EQ(browser.calls, (std::vector<std::string>{"createobject", "retainobject"}));
    EXPECT_EQ(object->_class, &IdentifierObjectClass);
    EXPECT_EQ(static_cast<CIdentifierObject*>(object)->npp.load(), instance);
    EXPECT_EQ(object->referenceCount, 2u);
    browser.ReleaseObject(object);
}

TEST_F(ScriptableObject, LaterRequestsHandOutTheSameObjectWithOneMoreReference) {
    NPP instance = NewInstance();
    NPObject* first = RequestScriptableObject(instance);
    browser.calls.clear();
    NPObject* second = RequestScriptableObject(instance);

    EXPECT_EQ(second, first);
    EXPECT_EQ(browser.calls, std::vector<std::string>{"retainobject"});
    EXPECT_EQ(first->referenceCount, 3u);
    browser.ReleaseObject(first);
    browser.ReleaseObject(second);
}

// Whichever of the three references goes last, the object is deallocated exactly once,
// at that moment.
TEST_F(ScriptableObject, DeallocatedExactlyOnceWhenTheLastReferenceGoes) {
    for (int destroyAt = 0; destroyAt < 3; ++destroyAt) {
        SCOPED_TRACE(destroyAt);
        NPP instance = NewInstance();
        NPObject* object = RequestScriptableObject(instance);
        RequestScriptableObject(instance);
        const size_t deallocatedBefore = browser.deallocations();
        for (int step = 0; step < 3; ++step) {
            EXPECT_EQ(browser.deallocations(), deallocatedBefore);
            if (step == destroyAt) {
                EXPECT_EQ(NPP_Destroy(instance, nullptr), NPERR_NO_ERROR);
            } else {
                browser.ReleaseObject(object);
            }
        }
        EXPECT_EQ(browser.deallocations(), deallocatedBefore + 1);
        EXPECT_EQ(browser.LiveObjects(), 0u);
    }
}

TEST_F(ScriptableObject, OutlivesItsInstanceAndStillAnswers) {
    NPP instance = NewInstance();
    NPObject* object = RequestScriptableObject(instance);
    ASSERT_EQ(NPP_Destroy(instance, nullptr), NPERR_NO_ERROR);
    instance->pdata = nullptr;
    instance->ndata = nullptr;

    NPVariant result{};
    ASSERT_TRUE(browser.InvokeMethod(object, "getCID", nullptr, 0, &result));
    EXPECT_EQ(TextOf(result), TheComputerIdSeam().text);
    browser.ReleaseVariantValue(&result);
    browser.ReleaseObject(object);
    EXPECT_EQ(browser.deallocations(), 1u);
    EXPECT_EQ(browser.LiveAllocations(), 0u);
}

TEST_F(ScriptableObject, FailedCreationHandsOutNullAndTheNextRequestTriesAgain) {
    NPP instance = NewInstance();
    browser.createObjectFaults.OnlyCall(1);

    void* place = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(NPP_GetValue(instance, NPPVpluginScriptableNPObject, &place), NPERR_NO_ERROR);
    EXPECT_EQ(place, nullptr);
    EXPECT_EQ(browser.calls, std::vector<std::string>{"createobject"}) << "no retain";
    EXPECT_EQ(RecordOf(instance)->scriptableObject, nullptr);

    NPObject* object = RequestScriptableObject(instance);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(browser.CallCount("createobject"), 2u);
    EXPECT_EQ(object->referenceCount, 2u);
    browser.ReleaseObject(object);
    NPP_Destroy(instance, nullptr);
    EXPECT_EQ(browser.LiveObjects(), 0u);
}

TEST_F(ScriptableObject, AllocateOutOfMemoryGivesTheBrowserNull) {
    NPP instance = NewInstance();
    NPObject* object = reinterpret_cast<NPObject*>(0x1);
    {
        NothrowNewFailure noMemory;
        EXPECT_EQ(NPP_GetValue(instance, NPPVpluginScriptableNPObject, &object),
                  NPERR_NO_ERROR);
    }
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(browser.LiveObjects(), 0u);
    EXPECT_EQ(NPP_Destroy(instance, nullptr), NPERR_NO_ERROR);
    EXPECT_EQ(browser.CallCount("releaseobject"), 0u);
}

TEST_F(ScriptableObject, EachInstanceHasItsOwnObjectAndBothAnswerTheSameText) {
    NPP first = NewInstance();
    NPP second = NewInstance();
    NPObject* firstObject = RequestScriptableObject(first);
    NPObject* secondObject = RequestScriptableObject(second);
    ASSERT_NE(firstObject, secondObject);

    NPVariant firstResult{}, secondResult{};
    ASSERT_TRUE(browser.InvokeMethod(firstObject, "getCID", nullptr, 0, &firstResult));
    ASSERT_TRUE(browser.InvokeMethod(secondObject, "getCID", nullptr, 0, &secondResult));
    EXPECT_EQ(TextOf(firstResult), TextOf(secondResult));

    browser.ReleaseVariantValue(&firstResult);
    browser.ReleaseVariantValue(&secondResult);
    browser.ReleaseObject(firstObject);
    browser.ReleaseObject(secondObject);
    NPP_Destroy(first, nullptr);
    NPP_Destroy(second, nullptr);
    EXPECT_EQ(browser.deallocations(), 2u);
}

}  // namespace
}  // namespace vlm
