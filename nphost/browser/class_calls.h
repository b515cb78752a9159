#pragma once
// The host's calls into an object's NPClass, each on the trace. A member the class
// leaves null answers as a browser answers for it: false, or nothing found.

#include <cstdint>
#include <string>

#include "npapi/npruntime.h"

namespace nphost {

NPObject* ClassAllocate(NPP npp, NPClass* aClass);
void ClassDeallocate(NPObject* object);
bool ClassHasMethod(NPObject* object, NPIdentifier name);
bool ClassInvoke(NPObject* object, NPIdentifier name, const NPVariant* args,
                 uint32_t argCount, NPVariant* result);
bool ClassInvokeDefault(NPObject* object, const NPVariant* args, uint32_t argCount,
                        NPVariant* result);
bool ClassHasProperty(NPObject* object, NPIdentifier name);
bool ClassGetProperty(NPObject* object, NPIdentifier name, NPVariant* result);
bool ClassSetProperty(NPObject* object, NPIdentifier name, const NPVariant* value);
bool ClassRemoveProperty(NPObject* object, NPIdentifier name);
bool ClassEnumerate(NPObject* object, NPIdentifier** identifiers, uint32_t* count);
bool ClassConstruct(NPObject* object, const NPVariant* args, uint32_t argCount,
                    NPVariant* result);

// Texts for the trace of calls on objects: ", \"getCID\"" for a member name, ",
// [int32 5, string "a"]" for the arguments, and "true, result int32 5" for an answer and
// its result (null for a call without one).
std::string NameArgument(NPIdentifier name);
std::string ArgumentList(const NPVariant* args, uint32_t argCount);
std::string AnswerText(bool answer, const NPVariant* result);

}  // namespace nphost
