#pragma once
// A browser's side of NPAPI for tests: a full-size NPNetscapeFuncs table whose entries
// record what the plug-in asks, keep NPAPI's reference counts (createobject calls the
// class's allocate and starts the count at 1; releaseobject calls deallocate when it
// reaches 0), account for every buffer handed out, and fail on command. The table's
// entries are plain C functions, so at most one FakeBrowser exists at a time.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "npapi/npfunctions.h"

namespace vlm {

// Which calls of one browser operation fail: after `succeedFirst` calls succeed, the
// next `failCount` calls fail (a negative count: every later call).
class FaultPlan {
public:
    void Never() { Set(0, 0); }
    void Always() { Set(0, -1); }
    void OnlyCall(int callNumber) { Set(callNumber - 1, 1); }  // 1-based
    void Set(int succeedFirst, int failCount);

    bool NextCallFails();  // counts the call
    int calls() const { return calls_; }

private:
    int succeedFirst_ = 0;
    int failCount_ = 0;
    int calls_ = 0;
};

struct RecordedSetValue {
    NPP instance;
    NPPVariable variable;
    void* value;
};

// How the browser answers NPN_GetValue(NPNVdocumentOrigin): with a copy of `text` in a
// buffer from its memalloc (the plug-in frees it), with NPERR_GENERIC_ERROR as a browser
// that does not know the variable, or with success and a null text.
struct DocumentOriginAnswer {
    enum Kind { kText, kError, kNullText };
    Kind kind = kError;
    std::string text;
};

struct RecordedException {
    NPObject* object;
    std::string message;
};

class FakeBrowser {
public:
    FakeBrowser();  // becomes the current browser
    ~FakeBrowser();  // frees whatever the plug-in left behind
    FakeBrowser(const FakeBrowser&) = delete;
    FakeBrowser& operator=(const FakeBrowser&) = delete;

    // The table to hand to NP_Initialize: size and version as a real host passes them.
    // Members beyond memory, identifiers, objects, getvalue, setvalue and setexception are null,
    // so a plug-in that calls one fails loudly.
    NPNetscapeFuncs* funcs() { return &funcs_; }

    // Failure injection, per operation.
    FaultPlan memAllocFaults;
    FaultPlan createObjectFaults;
    FaultPlan utf8FromIdentifierFaults;
    FaultPlan getValueFaults;  // a failing call answers NPERR_GENERIC_ERROR

    DocumentOriginAnswer documentOrigin;
    // The instances NPN_GetValue(NPNVdocumentOrigin) was asked about, in order.
    std::vector<NPP> originRequests;

    // What the plug-in called, by NPNetscapeFuncs member name, in order.
    std::vector<std::string> calls;
    std::vector<uint32_t> memAllocSizes;
    std::vector<RecordedSetValue> setValues;
    std::vector<RecordedException> exceptions;
    size_t CallCount(const std::string& member) const;

    // Breaches of NPAPI's rules the fake caught: a buffer freed twice or never handed
    // out, a dead object retained or released. A sound plug-in leaves this empty.
    std::vector<std::string> violations;

    // Identifiers as the browser hands them to a plug-in; equal names give equal ids.
    NPIdentifier StringIdentifier(const std::string& name);
    NPIdentifier IntIdentifier(int32_t value);

    // Buffers from memalloc or utf8fromidentifier not yet given to memfree.
    size_t LiveAllocations() const { return allocations_.size(); }
    bool IsLiveAllocation(const void* buffer) const;

    // Objects from createobject whose count has not reached 0, and how many objects
    // the fake has deallocated so far.
    size_t LiveObjects() const { return objects_.size(); }
    bool IsLiveObject(const NPObject* object) const;
    size_t deallocations() const { return deallocations_; }

    // What a page's script does through the browser: looks `method` up as a string
    // identifier and calls the object's invoke.
    bool InvokeMethod(NPObject* object, const std::string& method, const NPVariant* args,
                      uint32_t argCount, NPVariant* result);
    // InvokeMethod with no arguments, for a method that answers a string: true with its
    // text in `text` when it did; the result is released either way.
    bool InvokeForString(NPObject* object, const std::string& method, std::string* text);
    // Frees what a variant owns, as NPN_ReleaseVariantValue does, and makes it void.
    void ReleaseVariantValue(NPVariant* variant);
    // Drops one reference, as the browser does when a script lets go of an object.
    void ReleaseObject(NPObject* object);

    static FakeBrowser& Current();

private:
    struct Identifier {
        bool isString;
        std::string name;
        int32_t intValue;
    };

    static const Identifier* AsIdentifier(NPIdentifier identifier);
    void* Allocate(uint32_t size);
    void Free(void* buffer);
    void Record(const char* member) { calls.emplace_back(member); }

    static void* NP_LOADDS MemAlloc(uint32_t size);
    static void NP_LOADDS MemFree(void* ptr);
    static NPError NP_LOADDS GetValue(NPP instance, NPNVariable variable, void* value);
    static NPError NP_LOADDS SetValue(NPP instance, NPPVariable variable, void* value);
    static NPIdentifier NP_LOADDS GetStringIdentifier(const NPUTF8* name);
    static NPIdentifier NP_LOADDS GetIntIdentifier(int32_t intid);
    static bool NP_LOADDS IdentifierIsString(NPIdentifier identifier);
    static NPUTF8* NP_LOADDS UTF8FromIdentifier(NPIdentifier identifier);
    static int32_t NP_LOADDS IntFromIdentifier(NPIdentifier identifier);
    static NPObject* NP_LOADDS CreateObject(NPP npp, NPClass* aClass);
    static NPObject* NP_LOADDS RetainObject(NPObject* obj);
    static void NP_LOADDS ReleaseObjectEntry(NPObject* obj);
    static void NP_LOADDS ReleaseVariantValueEntry(NPVariant* variant);
    static void NP_LOADDS SetException(NPObject* obj, const NPUTF8* message);

    void Release(NPObject* object);

    NPNetscapeFuncs funcs_{};
    std::map<const void*, uint32_t> allocations_;
    std::map<const NPObject*, NPClass*> objects_;
    size_t deallocations_ = 0;
    std::deque<Identifier> identifiers_;
    std::map<std::string, NPIdentifier> stringIdentifiers_;
    std::map<int32_t, NPIdentifier> intIdentifiers_;
};

}  // namespace vlm
