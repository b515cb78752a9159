#include "nphost/browser/class_calls.h"

#include <string>

#include "nphost/browser/browser_state.h"
#include "nphost/browser/variants.h"
#include "nphost/report/trace.h"

namespace nphost {
namespace {

// A call of the class member `name` on `object`, traced as "name(object ARGS)" with its
// answer, and `result` when the member has one.
template <typename MakeArgs, typename Call>
bool MemberCall(const char* name, NPObject* object, const NPVariant* result, MakeArgs makeArgs,
                Call call) {
    TracedCall trace(Browser().trace, name, [&] {
        return std::string(name) + "(" + PointerText(object) + makeArgs() + ")";
    });
    const bool answer = call();
    trace.Result([&] { return AnswerText(answer, result); });
    return answer;
}

}  // namespace

std::string NameArgument(NPIdentifier name) {
    return ", " + Browser().identifiers.Describe(name);
}

std::string ArgumentList(const NPVariant* args, uint32_t argCount) {
    std::string text = ", [";
    for (uint32_t i = 0; args && i < argCount; ++i) {
        if (i > 0) text += ", ";
        text += DescribeVariant(args[i]);
    }
    return text + "]";
}

std::string AnswerText(bool answer, const NPVariant* result) {
    std::string text = BoolText(answer);
    if (answer && result) text += ", result " + DescribeVariant(*result);
    return text;
}

NPObject* ClassAllocate(NPP npp, NPClass* aClass) {
    TracedCall call(Browser().trace, "NPClass.allocate", [&] {
        return "NPClass.allocate(npp=" + PointerText(npp) + ", class=" + PointerText(aClass) +
               ")";
    });
    NPObject* object = aClass->allocate(npp, aClass);
    call.Result([&] { return PointerText(object); });
    return object;
}

void ClassDeallocate(NPObject* object) {
    TracedCall call(Browser().trace, "NPClass.deallocate",
                    [&] { return "NPClass.deallocate(" + PointerText(object) + ")"; });
    object->_class->deallocate(object);
}

bool ClassHasMethod(NPObject* object, NPIdentifier name) {
    return object->_class->hasMethod &&
           MemberCall("NPClass.hasMethod", object, nullptr, [&] { return NameArgument(name); },
                      [&] { return object->_class->hasMethod(object, name); });
}

bool ClassInvoke(NPObject* object, NPIdentifier name, const NPVariant* args,
                 uint32_t argCount, NPVariant* result) {
    return object->_class->invoke &&
           MemberCall("NPClass.invoke", object, result,
                      [&] { return NameArgument(name) + ArgumentList(args, argCount); },
                      [&] { return object->_class->invoke(object, name, args, argCount, result); });
}

bool ClassInvokeDefault(NPObject* object, const NPVariant* args, uint32_t argCount,
                        NPVariant* result) {
    return object->_class->invokeDefault &&
           MemberCall("NPClass.invokeDefault", object, result,
                      [&] { return ArgumentList(args, argCount); }, [&] {
                          return object->_class->invokeDefault(object, args, argCount, result);
                      });
}

bool ClassHasProperty(NPObject* object, NPIdentifier name) {
    return object->_class->hasProperty &&
           MemberCall("NPClass.hasProperty", object, nullptr, [&] { return NameArgument(name); },
                      [&] { return object->_class->hasProperty(object, name); });
}

bool ClassGetProperty(NPObject* object, NPIdentifier name, NPVariant* result) {
    return object->_class->getProperty &&
           MemberCall("NPClass.getProperty", object, result, [&] { return NameArgument(name); },
                      [&] { return object->_class->getProperty(object, name, result); });
}

bool ClassSetProperty(NPObject* object, NPIdentifier name, const NPVariant* value) {
    return object->_class->setProperty &&
           MemberCall("NPClass.setProperty", object, nullptr,
                      [&] {
                          return NameArgument(name) + ", " +
                                 (value ? DescribeVariant(*value) : "null");
                      },
                      [&] { return object->_class->setProperty(object, name, value); });
}

bool ClassRemoveProperty(NPObject* object, NPIdentifier name) {
    return object->_class->removeProperty &&
           MemberCall("NPClass.removeProperty", object, nullptr, [&] { return NameArgument(name); },
                      [&] { return object->_class->removeProperty(object, name); });
}

bool ClassEnumerate(NPObject* object, NPIdentifier** identifiers, uint32_t* count) {
    if (object->_class->structVersion < NP_CLASS_STRUCT_VERSION_ENUM ||
        !object->_class->enumerate) {
        return false;
    }
    TracedCall call(Browser().trace, "NPClass.enumerate",
                    [&] { return "NPClass.enumerate(" + PointerText(object) + ")"; });
    const bool answer = object->_class->enumerate(object, identifiers, count);
    call.Result([&] {
        return answer && count ? "true, " + std::to_string(*count) + " identifiers"
                               : AnswerText(answer, nullptr);
    });
    return answer;
}

bool ClassConstruct(NPObject* object, const NPVariant* args, uint32_t argCount,
                    NPVariant* result) {
    if (object->_class->structVersion < NP_CLASS_STRUCT_VERSION_CTOR ||
        !object->_class->construct) {
        return false;
    }
    return MemberCall("NPClass.construct", object, result,
                      [&] { return ArgumentList(args, argCount); },
                      [&] { return object->_class->construct(object, args, argCount, result); });
}

}  // namespace nphost
