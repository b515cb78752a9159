#include "plugin/identifier_object.h"

#include <gtest/gtest.h>


#include "tests/plugin/plugin_test.h"
#include "tests/support/test_support.h"

namespace vlm {
namespace {

using IdentifierObject = PluginTest;

NPVariant CanaryVariant() { return test::Canary<NPVariant>(); }
bool IsCanaryVariant(const NPVariant& variant) { return test::IsCanary(variant); }

// The members that are called are checked by what they do (through object->_class);
// what no call can show is the version and which members stay null.
TEST(IdentifierObjectClassTable, HasVersion3AndLeavesTheUnimplementedMembersNull) {
    const NPClass& table = IdentifierObjectClass;
    EXPECT_EQ(table.structVersion, 3u);
    EXPECT_EQ(table.invalidate, nullptr);
    EXPECT_EQ(table.setProperty, nullptr);
    EXPECT_EQ(table.removeProperty, nullptr);
    EXPECT_EQ(table.enumerate, nullptr);
    EXPECT_EQ(table.construct, nullptr);
}

TEST_F(IdentifierObject, AllocateRecordsTheInstance) {
    NPP instance = BlankInstance();
    NPObject* object = IdentifierObjectClass.allocate(instance, &IdentifierObjectClass);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(static_cast<CIdentifierObject*>(object)->npp.load(), instance);
    IdentifierObjectClass.deallocate(object);
}

TEST_F(IdentifierObject, HasEveryMethodAndNoProperty) {
    NPP instance = NewInstance();
    NPObject* object = RequestScriptableObject(instance);
    const NPIdentifier names[] = {browser.StringIdentifier("getCID"),
                                  browser.StringIdentifier("toString"),
                                  browser.StringIdentifier(""), browser.IntIdentifier(0),
                                  browser.IntIdentifier(7)};
    for (NPIdentifier name : names) {
        EXPECT_TRUE(object->_class->hasMethod(object, name));
        EXPECT_FALSE(object->_class->hasProperty(object, name));
        NPVariant result = CanaryVariant();
        EXPECT_FALSE(object->_class->getProperty(object, name, &result));
        EXPECT_TRUE(IsCanaryVariant(result));
    }
    browser.ReleaseObject(object);
}

TEST_F(IdentifierObject, CallingTheObjectItselfSucceedsAndWritesNothing) {
    NPP instance = NewInstance();
    NPObject* object = RequestScriptableObject(instance);
    browser.calls.clear();
    NPVariant arg{};
    arg.type = NPVariantType_Int32;
    arg.value.intValue = 5;

    for (uint32_t argCount : {0u, 1u}) {
        NPVariant result = CanaryVariant();
        EXPECT_TRUE(object->_class->invokeDefault(object, &arg, argCount, &result));
        EXPECT_TRUE(IsCanaryVariant(result));
    }
    EXPECT_TRUE(browser.calls.empty());
    EXPECT_EQ(TheComputerIdSeam().calls, 0);
    browser.ReleaseObject(object);
}

}  // namespace
}  // namespace vlm
