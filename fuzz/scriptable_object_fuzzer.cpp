// The plug-in as a page drives it: instances made and destroyed, scriptable objects
// asked for and let go, and invoke, invokeDefault, getProperty, hasMethod and
// hasProperty called with fuzzer-chosen identifiers (string and integer) and argument
// lists, while the browser's memalloc, createobject and utf8fromidentifier fail when
// the fuzzer says and the identifier source gives any text or runs out of memory; all
// under an origin policy the fuzzer chooses (none, one allowing the origin the browser
// reports, one refusing it) with the browser telling the origin or failing to (an
// error, a null, an empty or a "null" text).
//
// Checks every answer against the plain result it must be, that a refused page's
// getCID never reaches the identifier source and raises exactly "Origin not allowed",
// that the browser is asked for no origin without a policy, and that references and
// browser buffers balance: at the end nothing is alive, nothing was freed twice, and
// every object created was deallocated exactly once.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "platform/fakes/fake_browser.h"
#include "plugin/module_entry_points.h"
#include "store/obtain_computer_id.h"
#include "platform/fakes/in_memory_registry.h"
#include "tests/policy/policy_in_registry.h"
#include "tests/support/test_support.h"

namespace vlm {
namespace {

struct IdentifierSource {
    std::string text;
    bool outOfMemory = false;
    int calls = 0;
} source;

const char kPageOrigin[] = "https://intranet.example.com";

enum class PolicyChoice : uint8_t { kNone, kAllowsPage, kRefusesPage };

// The machine policy the module reads for each page, kept in an in-memory registry.
InMemoryRegistry policyRegistry;

PolicyLoad FuzzedOriginPolicy(OriginPolicy& out) {
    return LoadOriginPolicy(policyRegistry, out);
}

// The module's computer-id source: the fuzzer's text, or its running out of memory.
ComputerIdResult FuzzedComputerId() {
    ComputerIdResult result;
    ++source.calls;
    if (source.outOfMemory) {
        result.outOfMemory = true;
        return result;
    }
    return test::ComputerIdAnswering(source.text);
}

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "scriptable_object_fuzzer: %s\n", what);
    std::abort();
}

const char* const kNames[] = {"getCID", "getcid", "GETCID", "getCID2", "getCI", "", "toString",
                              "valueOf"};

constexpr int32_t kSentinelValue = 0x5A5A5A5A;

NPVariant Sentinel() {
    NPVariant variant{};
    variant.type = NPVariantType_Int32;
    variant.value.intValue = kSentinelValue;
    return variant;
}

bool IsSentinel(const NPVariant& variant) {
    return variant.type == NPVariantType_Int32 && variant.value.intValue == kSentinelValue;
}

class Session {
public:
    explicit Session(fuzz::FuzzInput& input) : input_(input) {
        NPPluginFuncs plugin{};
        plugin.size = sizeof plugin;
        Check(GetPluginEntryPoints(&plugin) == NPERR_NO_ERROR, "NP_GetEntryPoints failed");
        plugin_ = plugin;
        ChoosePolicy();
        Check(InitializeModule(browser_.funcs(), FuzzedComputerId, FuzzedOriginPolicy) ==
                  NPERR_NO_ERROR,
              "NP_Initialize failed");
    }

    void Run() {
        for (int step = 0; step < 64 && !input_.AtEnd(); ++step) {
            ChooseHostFailures();
            switch (input_.Byte() % 8) {
                case 0: NewInstance(); break;
                case 1: DestroyInstance(); break;
                case 2: RequestObject(); break;
                case 3: Invoke(); break;
                case 4: InvokeDefault(); break;
                case 5: Properties(); break;
                case 6: ReleaseObject(); break;
                case 7: GetOtherValue(); break;
            }
            Check(browser_.violations.empty(), "the plug-in broke NPAPI's ownership rules");
            Check(browser_.LiveAllocations() == 0, "a browser buffer was not freed");
        }
        Finish();
    }

private:
    // What the module decided about one scriptable object's page, as far as it may keep it.
    enum class Verdict : uint8_t { kUndecided, kAllowed, kRefused };
    struct ObjectState {
        NPP instance = nullptr;  // null once that instance is destroyed
        Verdict verdict = Verdict::kUndecided;
    };

    void ChoosePolicy() {
        static const char* const kRefusingEntries[] = {"https://other.example.com",
                                                       "http://intranet.example.com",
                                                       "https://*.intranet.example.com", "junk"};
        const uint8_t choice = input_.Byte();
        policy_ = static_cast<PolicyChoice>(choice % 3);
        policyRegistry = InMemoryRegistry();
        if (policy_ == PolicyChoice::kAllowsPage) {
            const char* entry = (choice & 8) != 0 ? "https://*.example.com" : kPageOrigin;
            test::PutMachinePolicy(policyRegistry, {"junk", entry});
        } else if (policy_ == PolicyChoice::kRefusesPage) {
            test::PutMachinePolicy(policyRegistry, {input_.Pick(kRefusingEntries)});
        }
        static const char* const kOriginTexts[] = {kPageOrigin, "", "null"};
        DocumentOriginAnswer& answer = browser_.documentOrigin;
        switch (input_.Byte() % 5) {
            case 0: answer.kind = DocumentOriginAnswer::kError; break;
            case 1: answer.kind = DocumentOriginAnswer::kNullText; break;
            default:
                answer.kind = DocumentOriginAnswer::kText;
                answer.text = input_.Pick(kOriginTexts);
                break;
        }
        // Only the page's own origin, told in full, may pass a policy that allows it.
        browserTellsPageOrigin_ = answer.kind == DocumentOriginAnswer::kText &&
                                  answer.text == kPageOrigin;
    }

    // What getCID must do for `state`'s page now, updating what the module keeps.
    Verdict ExpectedVerdict(ObjectState& state) const {
        if (policy_ == PolicyChoice::kNone) return Verdict::kAllowed;
        if (state.verdict != Verdict::kUndecided) return state.verdict;
        if (state.instance == nullptr) return state.verdict = Verdict::kRefused;
        const bool told = browser_.documentOrigin.kind == DocumentOriginAnswer::kText;
        if (!told) return Verdict::kRefused;  // the browser is asked again next time
        state.verdict = policy_ == PolicyChoice::kAllowsPage && browserTellsPageOrigin_
                            ? Verdict::kAllowed
                            : Verdict::kRefused;
        return state.verdict;
    }

    void ChooseHostFailures() {
        const uint8_t failures = input_.Byte();
        memAllocFails_ = (failures & 1) != 0;
        utf8Fails_ = (failures & 4) != 0;
        SetFaults(browser_.memAllocFaults, memAllocFails_);
        SetFaults(browser_.createObjectFaults, (failures & 2) != 0);
        SetFaults(browser_.utf8FromIdentifierFaults, utf8Fails_);
    }

    static void SetFaults(FaultPlan& plan, bool fail) {
        if (fail) {
            plan.Always();
        } else {
            plan.Never();
        }
    }

    NPP PickInstance() {
        if (instances_.empty()) return nullptr;
        return instances_[input_.Byte() % instances_.size()].get();
    }

    NPObject* PickObject() {
        if (held_.empty()) return nullptr;
        return held_[input_.Byte() % held_.size()];
    }

    void NewInstance() {
        if (instances_.size() >= 4) return;
        instances_.push_back(std::make_unique<NPP_t>(NPP_t{nullptr, nullptr}));
        char mimeType[] = "application/x-quorixgc";
        Check(plugin_.newp(mimeType, instances_.back().get(), NP_EMBED, 0, nullptr, nullptr,
                           nullptr) == NPERR_NO_ERROR,
              "NPP_New failed");
    }

    void DestroyInstance() {
        if (instances_.empty()) return;
        const size_t index = input_.Byte() % instances_.size();
        Check(plugin_.destroy(instances_[index].get(), nullptr) == NPERR_NO_ERROR,
              "NPP_Destroy failed");
        Check(instances_[index]->pdata == nullptr, "NPP_Destroy left its record");
        for (auto& [object, state] : objects_) {
            if (state.instance == instances_[index].get()) state.instance = nullptr;
        }
        instances_.erase(instances_.begin() + static_cast<std::ptrdiff_t>(index));
    }

    void RequestObject() {
        NPP instance = PickInstance();
        if (instance == nullptr) return;
        NPObject* object = nullptr;
        const size_t liveBefore = browser_.LiveObjects();
        Check(plugin_.getvalue(instance, NPPVpluginScriptableNPObject, &object) ==
                  NPERR_NO_ERROR,
              "NPP_GetValue refused the scriptable object");
        created_ += browser_.LiveObjects() - liveBefore;
        if (object == nullptr) return;
        if (browser_.LiveObjects() > liveBefore) objects_[object] = ObjectState{instance};
        Check(object->referenceCount >= 2, "the object was handed out without a reference");
        held_.push_back(object);
    }

    NPIdentifier PickIdentifier(std::string& name, bool& isString) {
        const uint8_t kind = input_.Byte() % 3;
        isString = kind != 2;
        if (kind == 0) name = input_.Pick(kNames);
        if (kind == 1) name = input_.ShortBytes().c_str();
        if (!isString) return browser_.IntIdentifier(static_cast<int32_t>(input_.U32()));
        return browser_.StringIdentifier(name);
    }

    // An argument list of mixed types, in an exactly sized allocation.
    std::vector<NPVariant> PickArguments() {
        std::vector<NPVariant> arguments(input_.Byte() % 5);
        for (NPVariant& argument : arguments) {
            argument.type = static_cast<NPVariantType>(input_.Byte() % 7);
            argument.value.intValue = static_cast<int32_t>(input_.U32());
            if (argument.type == NPVariantType_String) {
                argument.value.stringValue.UTF8Characters = kNames[0];
                argument.value.stringValue.UTF8Length = 6;
            } else if (argument.type == NPVariantType_Object) {
                argument.value.objectValue = held_.empty() ? nullptr : held_.front();
            }
        }
        return arguments;
    }

    void Invoke() {
        NPObject* object = PickObject();
        if (object == nullptr) return;
        std::string name;
        bool isString = false;
        const NPIdentifier identifier = PickIdentifier(name, isString);
        std::vector<NPVariant> arguments = PickArguments();
        source.text = input_.ShortBytes();
        source.outOfMemory = input_.Bit();
        NPVariant result = Sentinel();
        const size_t exceptionsBefore = browser_.exceptions.size();
        const int callsBefore = source.calls;

        const bool answered = object->_class->invoke(
            object, identifier, arguments.empty() ? nullptr : arguments.data(),
            static_cast<uint32_t>(arguments.size()), &result);

        const size_t exceptions = browser_.exceptions.size() - exceptionsBefore;
        if (!isString || utf8Fails_) {
            Check(!answered && exceptions == 0 && IsSentinel(result),
                  "a name that is not a string did not give a plain false");
            return;
        }
        if (name != "getCID") {
            Check(!answered && IsSentinel(result), "an unknown method answered");
            Check(exceptions == 1 && browser_.exceptions.back().object == object &&
                      browser_.exceptions.back().message == "Unknown method",
                  "an unknown method did not raise \"Unknown method\" on the object");
            return;
        }
        if (ExpectedVerdict(objects_[object]) == Verdict::kRefused) {
            Check(!answered && IsSentinel(result), "a refused page's getCID answered");
            Check(source.calls == callsBefore, "a refused page's getCID reached the identifier source");
            Check(exceptions == 1 && browser_.exceptions.back().object == object &&
                      browser_.exceptions.back().message == "Origin not allowed",
                  "a refused page's getCID did not raise \"Origin not allowed\" on the object");
            return;
        }
        Check(exceptions == 0, "getCID raised an exception");
        if (source.outOfMemory || memAllocFails_) {
            Check(!answered && IsSentinel(result), "getCID without memory did not give false");
            return;
        }
        Check(answered, "getCID did not answer");
        Check(result.type == NPVariantType_String, "getCID did not answer a string");
        const NPString& text = result.value.stringValue;
        Check(browser_.IsLiveAllocation(text.UTF8Characters),
              "getCID's text is not in a browser buffer");
        const std::string expected = source.text.c_str();
        Check(text.UTF8Length == expected.size() &&
                  std::memcmp(text.UTF8Characters, expected.data(), expected.size() + 1) == 0,
              "getCID's text is not the identifier up to its first zero byte");
        browser_.ReleaseVariantValue(&result);
    }

    void InvokeDefault() {
        NPObject* object = PickObject();
        if (object == nullptr) return;
        std::vector<NPVariant> arguments = PickArguments();
        NPVariant result = Sentinel();
        Check(object->_class->invokeDefault(object, arguments.empty() ? nullptr : arguments.data(),
                                            static_cast<uint32_t>(arguments.size()), &result),
              "invokeDefault did not return true");
        Check(IsSentinel(result), "invokeDefault wrote its result");
    }

    void Properties() {
        NPObject* object = PickObject();
        if (object == nullptr) return;
        std::string name;
        bool isString = false;
        const NPIdentifier identifier = PickIdentifier(name, isString);
        NPVariant result = Sentinel();
        Check(!object->_class->getProperty(object, identifier, &result) && IsSentinel(result),
              "getProperty answered");
        Check(!object->_class->hasProperty(object, identifier), "hasProperty said true");
        Check(object->_class->hasMethod(object, identifier), "hasMethod said false");
    }

    void ReleaseObject() {
        if (held_.empty()) return;
        const size_t index = input_.Byte() % held_.size();
        browser_.ReleaseObject(held_[index]);
        held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(index));
    }

    void GetOtherValue() {
        NPP instance = input_.Bit() ? PickInstance() : nullptr;
        const auto variable = static_cast<NPPVariable>(input_.Byte() % 24);
        if (variable == NPPVpluginScriptableNPObject) return;
        void* slot[2] = {nullptr, nullptr};
        const NPError error = plugin_.getvalue(instance, variable, slot);
        if (variable == NPPVpluginDescriptionString) {
            Check(error == NPERR_NO_ERROR && std::strcmp(static_cast<const char*>(slot[0]), "") == 0,
                  "the description is not the empty text");
        } else if (variable == NPPVpluginNeedsXEmbed) {
            Check(error == NPERR_NO_ERROR && *reinterpret_cast<NPBool*>(slot) == 1,
                  "NeedsXEmbed is not true");
        } else {
            Check(error == NPERR_GENERIC_ERROR && slot[0] == nullptr && slot[1] == nullptr,
                  "an unknown variable was answered");
        }
    }

    void Finish() {
        for (NPObject* object : held_) browser_.ReleaseObject(object);
        for (const auto& instance : instances_) plugin_.destroy(instance.get(), nullptr);
        Check(browser_.LiveObjects() == 0, "an object outlived every reference");
        Check(browser_.LiveAllocations() == 0, "a browser buffer was not freed");
        Check(browser_.violations.empty(), "the plug-in broke NPAPI's ownership rules");
        Check(browser_.deallocations() == created_,
              "an object was not deallocated exactly once");
        Check(policy_ != PolicyChoice::kNone || browser_.originRequests.empty(),
              "the browser was asked for the origin with no policy");
    }

    fuzz::FuzzInput& input_;
    FakeBrowser browser_;
    NPPluginFuncs plugin_{};
    std::vector<std::unique_ptr<NPP_t>> instances_;
    std::vector<NPObject*> held_;
    size_t created_ = 0;
    std::map<NPObject*, ObjectState> objects_;
    PolicyChoice policy_ = PolicyChoice::kNone;
    bool browserTellsPageOrigin_ = false;
    bool memAllocFails_ = false;
    bool utf8Fails_ = false;
};

}  // namespace

}  // namespace vlm

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vlm::fuzz::FuzzInput input(data, size);
    vlm::Session session(input);
    session.Run();
    return 0;
}
