#include "platform/fakes/fake_browser.h"

#include <cstdlib>
#include <cstring>

namespace vlm {

namespace {

FakeBrowser* current = nullptr;

// Fresh buffers hold this byte, so a plug-in that relies on zeroed memory shows it.
constexpr unsigned char kFreshByte = 0xCD;

// The version word an independent Windows host was seen passing: 0.27.
constexpr uint16_t kBrowserFuncsVersion = (0 << 8) | 27;

}  // namespace

void FaultPlan::Set(int succeedFirst, int failCount) {
    succeedFirst_ = succeedFirst;
    failCount_ = failCount;
    calls_ = 0;
}

bool FaultPlan::NextCallFails() {
    const int index = calls_++;
    if (index < succeedFirst_) {
        return false;
    }
    return failCount_ < 0 || index < succeedFirst_ + failCount_;
}

FakeBrowser::FakeBrowser() {
    if (current != nullptr) {
        std::abort();  // the table's entries cannot tell two browsers apart
    }
    current = this;
    funcs_.size = sizeof(NPNetscapeFuncs);
    funcs_.version = kBrowserFuncsVersion;
    funcs_.memalloc = MemAlloc;
    funcs_.memfree = MemFree;
    funcs_.getvalue = GetValue;
    funcs_.setvalue = SetValue;
    funcs_.getstringidentifier = GetStringIdentifier;
    funcs_.getintidentifier = GetIntIdentifier;
    funcs_.identifierisstring = IdentifierIsString;
    funcs_.utf8fromidentifier = UTF8FromIdentifier;
    funcs_.intfromidentifier = IntFromIdentifier;
    funcs_.createobject = CreateObject;
    funcs_.retainobject = RetainObject;
    funcs_.releaseobject = ReleaseObjectEntry;
    funcs_.releasevariantvalue = ReleaseVariantValueEntry;
    funcs_.setexception = SetException;
}

FakeBrowser::~FakeBrowser() {
    while (!objects_.empty()) {
        auto* object = const_cast<NPObject*>(objects_.begin()->first);
        object->referenceCount = 1;
        Release(object);
    }
    for (const auto& allocation : allocations_) {
        std::free(const_cast<void*>(allocation.first));
    }
    current = nullptr;
}

FakeBrowser& FakeBrowser::Current() {
    if (current == nullptr) {
        std::abort();  // a plug-in called into a browser that no longer exists
    }
    return *current;
}

size_t FakeBrowser::CallCount(const std::string& member) const {
    size_t count = 0;
    for (const auto& call : calls) {
        count += call == member ? 1 : 0;
    }
    return count;
}

NPIdentifier FakeBrowser::StringIdentifier(const std::string& name) {
    auto found = stringIdentifiers_.find(name);
    if (found != stringIdentifiers_.end()) {
        return found->second;
    }
    identifiers_.push_back({true, name, 0});
    NPIdentifier identifier = &identifiers_.back();
    stringIdentifiers_.emplace(name, identifier);
    return identifier;
}

NPIdentifier FakeBrowser::IntIdentifier(int32_t value) {
    auto found = intIdentifiers_.find(value);
    if (found != intIdentifiers_.end()) {
        return found->second;
    }
    identifiers_.push_back({false, std::string(), value});
    NPIdentifier identifier = &identifiers_.back();
    intIdentifiers_.emplace(value, identifier);
    return identifier;
}

const FakeBrowser::Identifier* FakeBrowser::AsIdentifier(NPIdentifier identifier) {
    return static_cast<const Identifier*>(identifier);
}

bool FakeBrowser::IsLiveAllocation(const void* buffer) const {
    return allocations_.count(buffer) != 0;
}

bool FakeBrowser::IsLiveObject(const NPObject* object) const {
    return objects_.count(object) != 0;
}

void* FakeBrowser::Allocate(uint32_t size) {
    void* buffer = std::malloc(size == 0 ? 1 : size);
    if (buffer != nullptr) {
        std::memset(buffer, kFreshByte, size);
        allocations_.emplace(buffer, size);
    }
    return buffer;
}

void FakeBrowser::Free(void* buffer) {
    if (buffer == nullptr) {
        return;
    }
    auto found = allocations_.find(buffer);
    if (found == allocations_.end()) {
        violations.push_back("memfree of a buffer not handed out or already freed");
        return;
    }
    allocations_.erase(found);
    std::free(buffer);
}

void FakeBrowser::Release(NPObject* object) {
    auto found = objects_.find(object);
    if (found == objects_.end()) {
        violations.push_back("releaseobject of an object not alive");
        return;
    }
    if (--object->referenceCount != 0) {
        return;
    }
    NPClass* aClass = found->second;
    objects_.erase(found);
    ++deallocations_;
    if (aClass->deallocate != nullptr) {
        aClass->deallocate(object);
    } else {
        std::free(object);
    }
}

bool FakeBrowser::InvokeMethod(NPObject* object, const std::string& method,
                               const NPVariant* args, uint32_t argCount, NPVariant* result) {
    return object->_class->invoke(object, StringIdentifier(method), args, argCount, result);
}

bool FakeBrowser::InvokeForString(NPObject* object, const std::string& method,
                                  std::string* text) {
    NPVariant result{};
    if (!InvokeMethod(object, method, nullptr, 0, &result)) return false;
    const bool isString = result.type == NPVariantType_String;
    if (isString) {
        text->assign(result.value.stringValue.UTF8Characters, result.value.stringValue.UTF8Length);
    }
    ReleaseVariantValue(&result);
    return isString;
}

void FakeBrowser::ReleaseVariantValue(NPVariant* variant) {
    if (variant->type == NPVariantType_String) {
        Free(const_cast<NPUTF8*>(variant->value.stringValue.UTF8Characters));
    } else if (variant->type == NPVariantType_Object) {
        Release(variant->value.objectValue);
    }
    variant->type = NPVariantType_Void;
}

void FakeBrowser::ReleaseObject(NPObject* object) {
    Release(object);
}

void* NP_LOADDS FakeBrowser::MemAlloc(uint32_t size) {
    FakeBrowser& browser = Current();
    browser.Record("memalloc");
    browser.memAllocSizes.push_back(size);
    return browser.memAllocFaults.NextCallFails() ? nullptr : browser.Allocate(size);
}

void NP_LOADDS FakeBrowser::MemFree(void* ptr) {
    FakeBrowser& browser = Current();
    browser.Record("memfree");
    browser.Free(ptr);
}

NPError NP_LOADDS FakeBrowser::GetValue(NPP instance, NPNVariable variable, void* value) {
    FakeBrowser& browser = Current();
    browser.Record("getvalue");
    if (browser.getValueFaults.NextCallFails() || variable != NPNVdocumentOrigin ||
        value == nullptr) {
        return NPERR_GENERIC_ERROR;
    }
    browser.originRequests.push_back(instance);
    const DocumentOriginAnswer& answer = browser.documentOrigin;
    if (answer.kind == DocumentOriginAnswer::kError) {
        return NPERR_GENERIC_ERROR;
    }
    char* text = nullptr;
    if (answer.kind == DocumentOriginAnswer::kText) {
        const auto size = static_cast<uint32_t>(answer.text.size() + 1);
        text = static_cast<char*>(browser.Allocate(size));
        if (text == nullptr) {
            return NPERR_OUT_OF_MEMORY_ERROR;
        }
        std::memcpy(text, answer.text.c_str(), size);
    }
    *static_cast<char**>(value) = text;
    return NPERR_NO_ERROR;
}

NPError NP_LOADDS FakeBrowser::SetValue(NPP instance, NPPVariable variable, void* value) {
    FakeBrowser& browser = Current();
    browser.Record("setvalue");
    browser.setValues.push_back({instance, variable, value});
    return NPERR_NO_ERROR;
}

NPIdentifier NP_LOADDS FakeBrowser::GetStringIdentifier(const NPUTF8* name) {
    FakeBrowser& browser = Current();
    browser.Record("getstringidentifier");
    return name == nullptr ? nullptr : browser.StringIdentifier(name);
}

NPIdentifier NP_LOADDS FakeBrowser::GetIntIdentifier(int32_t intid) {
    FakeBrowser& browser = Current();
    browser.Record("getintidentifier");
    return browser.IntIdentifier(intid);
}

bool NP_LOADDS FakeBrowser::IdentifierIsString(NPIdentifier identifier) {
    Current().Record("identifierisstring");
    return identifier != nullptr && AsIdentifier(identifier)->isString;
}

NPUTF8* NP_LOADDS FakeBrowser::UTF8FromIdentifier(NPIdentifier identifier) {
    FakeBrowser& browser = Current();
    browser.Record("utf8fromidentifier");
    if (browser.utf8FromIdentifierFaults.NextCallFails() || identifier == nullptr ||
        !AsIdentifier(identifier)->isString) {
        return nullptr;
    }
    const std::string& name = AsIdentifier(identifier)->name;
    auto* text = static_cast<NPUTF8*>(browser.Allocate(static_cast<uint32_t>(name.size() + 1)));
    if (text != nullptr) {
        std::memcpy(text, name.c_str(), name.size() + 1);
    }
    return text;
}

int32_t NP_LOADDS FakeBrowser::IntFromIdentifier(NPIdentifier identifier) {
    Current().Record("intfromidentifier");
    return identifier == nullptr || AsIdentifier(identifier)->isString
               ? 0
               : AsIdentifier(identifier)->intValue;
}

NPObject* NP_LOADDS FakeBrowser::CreateObject(NPP npp, NPClass* aClass) {
    FakeBrowser& browser = Current();
    browser.Record("createobject");
    if (aClass == nullptr || browser.createObjectFaults.NextCallFails()) {
        return nullptr;
    }
    NPObject* object = aClass->allocate != nullptr
                           ? aClass->allocate(npp, aClass)
                           : static_cast<NPObject*>(std::malloc(sizeof(NPObject)));
    if (object == nullptr) {
        return nullptr;
    }
    object->_class = aClass;
    object->referenceCount = 1;
    browser.objects_.emplace(object, aClass);
    return object;
}

NPObject* NP_LOADDS FakeBrowser::RetainObject(NPObject* obj) {
    FakeBrowser& browser = Current();
    browser.Record("retainobject");
    if (!browser.IsLiveObject(obj)) {
        browser.violations.push_back("retainobject of an object not alive");
        return obj;
    }
    ++obj->referenceCount;
    return obj;
}

void NP_LOADDS FakeBrowser::ReleaseObjectEntry(NPObject* obj) {
    FakeBrowser& browser = Current();
    browser.Record("releaseobject");
    browser.Release(obj);
}

void NP_LOADDS FakeBrowser::ReleaseVariantValueEntry(NPVariant* variant) {
    FakeBrowser& browser = Current();
    browser.Record("releasevariantvalue");
    browser.ReleaseVariantValue(variant);
}

void NP_LOADDS FakeBrowser::SetException(NPObject* obj, const NPUTF8* message) {
    FakeBrowser& browser = Current();
    browser.Record("setexception");
    browser.exceptions.push_back({obj, message == nullptr ? std::string() : message});
}

}  // namespace vlm
