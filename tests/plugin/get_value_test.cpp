#include <gtest/gtest.h>


#include "plugin/instance_callbacks.h"
#include "plugin/module_entry_points.h"
#include "tests/plugin/plugin_test.h"
#include "tests/support/test_support.h"

namespace vlm {
namespace {

using GetValue = PluginTest;

// The place for the answer, wider than any answer, so stray writes show.
union AnswerPlace {
    unsigned char bytes[16];
    const char* text;
    NPBool flag;
    NPObject* object;
};

AnswerPlace Canary() { return test::Canary<AnswerPlace>(); }
bool IsUntouched(const AnswerPlace& place) { return test::IsCanary(place); }

TEST_F(GetValue, DescriptionIsAStaticEmptyTextNotTheMIMEDescription) {
    NPP instances[] = {NewInstance(), BlankInstance(), nullptr};
    for (NPP instance : instances) {
        AnswerPlace place = Canary();
        EXPECT_EQ(NPP_GetValue(instance, NPPVpluginDescriptionString, &place), NPERR_NO_ERROR);
        ASSERT_NE(place.text, nullptr);
        EXPECT_STREQ(place.text, "");
        EXPECT_NE(place.text, GetMIMEDescription());
    }
}

TEST_F(GetValue, NeedsXEmbedWritesOneByteTrueWithoutLookingAtTheInstance) {
    NPP instances[] = {NewInstance(), BlankInstance(), nullptr};
    for (NPP instance : instances) {
        AnswerPlace place = Canary();
        EXPECT_EQ(NPP_GetValue(instance, NPPVpluginNeedsXEmbed, &place), NPERR_NO_ERROR);
        EXPECT_EQ(place.bytes[0], 1);
        place.bytes[0] = Canary().bytes[0];
        EXPECT_TRUE(IsUntouched(place)) << "NPBool is one byte";
    }
}

TEST_F(GetValue, UnansweredVariablesWriteNothing) {
    // Besides the known variables: values no enumerator names, such as the masked ones
    // of browsers built for Linux, which a host may pass all the same.
    const int unanswered[] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19,
                              20, 21, 22, 23, 1000, 4000, 8191, 0x1000000A, 0x7FFFFFFF, -1};
    NPP instances[] = {NewInstance(), nullptr};
    for (NPP instance : instances) {
        for (int variable : unanswered) {
            SCOPED_TRACE(variable);
            AnswerPlace place = Canary();
            EXPECT_EQ(NPP_GetValue(instance, static_cast<NPPVariable>(variable), &place),
                      NPERR_GENERIC_ERROR);
            EXPECT_TRUE(IsUntouched(place));
        }
    }
    EXPECT_TRUE(browser.calls.empty());
}

TEST_F(GetValue, ScriptableObjectNeedsAnInstanceWithARecord) {
    AnswerPlace place = Canary();
    EXPECT_EQ(NPP_GetValue(nullptr, NPPVpluginScriptableNPObject, &place),
              NPERR_INVALID_INSTANCE_ERROR);
    EXPECT_EQ(NPP_GetValue(BlankInstance(), NPPVpluginScriptableNPObject, &place),
              NPERR_GENERIC_ERROR);
    EXPECT_TRUE(IsUntouched(place));
    EXPECT_TRUE(browser.calls.empty());
}

TEST_F(GetValue, ScriptableObjectIsHandedOverWithTheCallersReference) {
    NPP instance = NewInstance();
    AnswerPlace place = Canary();
    ASSERT_EQ(NPP_GetValue(instance, NPPVpluginScriptableNPObject, &place), NPERR_NO_ERROR);
    ASSERT_NE(place.object, nullptr);
    EXPECT_EQ(place.object, RecordOf(instance)->scriptableObject);
    EXPECT_EQ(place.object->referenceCount, 2u) << "the record's and the caller's";
    browser.ReleaseObject(place.object);
    NPP_Destroy(instance, nullptr);
    EXPECT_EQ(browser.deallocations(), 1u);
}

TEST_F(GetValue, NullPlaceForTheAnswerIsRefusedBeforeAnythingIsCreated) {
    NPP instance = NewInstance();
    for (NPPVariable variable :
         {NPPVpluginDescriptionString, NPPVpluginNeedsXEmbed, NPPVpluginScriptableNPObject}) {
        SCOPED_TRACE(variable);
        EXPECT_EQ(NPP_GetValue(instance, variable, nullptr), NPERR_GENERIC_ERROR);
    }
    EXPECT_TRUE(browser.calls.empty());
    EXPECT_EQ(RecordOf(instance)->scriptableObject, nullptr);
}

}  // namespace
}  // namespace vlm
