// origin_verdict_race PATH_TO_DLL: a host that breaks NPAPI's one-thread rule, as a
// careless one does, must still get no identifier for a page the machine policy
// refuses. Under a policy allowing only https://allowed.example, every round makes a
// fresh page and has 8 threads, started together, call its getCID 3 times each: a
// page of https://other.example must never be answered, one of the allowed origin
// always (with the value the store holds, read here from the registry), and the heap
// must end the rounds where it began. The policy is removed on every way out.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "npapi/npfunctions.h"
#include "platform/fakes/fake_browser.h"
#include "protocol/page_errors.h"
#include "tests/concurrency/process_usage.h"
#include "tests/win32/machine_policy.h"

namespace {

constexpr int kThreads = 8;
constexpr int kCallsPerThread = 3;
constexpr int kRounds = 300;  // every third of them a page of the allowed origin
constexpr int kWarmUpRounds = 30;
// A policy lost per round shows as its text block (some 30 bytes) times the rounds.
constexpr double kHeapSlack = 4096;

const char kAllowedOrigin[] = "https://allowed.example";
const char kRefusedOrigin[] = "https://other.example";

// The machine policy for as long as it lives, and not a moment after.
class MachinePolicy {
public:
    MachinePolicy() {
        SetUnhandledExceptionFilter(vlm::test::RemoveMachinePolicyOnCrash);
        std::string value = kAllowedOrigin;
        value.append(2, '\0');
        ok_ = vlm::test::WriteMachinePolicy(value);
    }
    ~MachinePolicy() { vlm::test::RemoveMachinePolicy(); }
    MachinePolicy(const MachinePolicy&) = delete;
    MachinePolicy& operator=(const MachinePolicy&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

// The identifier the store holds for this user, read without the module.
std::string StoredIdentifier() {
    for (const char* path : {"Software\\AppDataLow\\Software\\QuorixIE", "Software\\QuorixIE"}) {
        char text[64] = {};
        DWORD size = sizeof text - 1;
        DWORD type = 0;
        if (RegGetValueA(HKEY_CURRENT_USER, path, "cid", RRF_RT_REG_SZ, &type, text, &size) ==
            ERROR_SUCCESS) {
            return text;
        }
    }
    return std::string();
}

// The fake browser's table with every entry behind one lock: the browser's side is
// sound, so that whatever goes wrong is the module's.
CRITICAL_SECTION browserLock;
NPNetscapeFuncs unlocked;

template <typename Entry, Entry NPNetscapeFuncs::*slot>
struct Locked;
template <typename R, typename... A, R (*NPNetscapeFuncs::*slot)(A...)>
struct Locked<R (*)(A...), slot> {
    static R Call(A... arguments) {
        EnterCriticalSection(&browserLock);
        struct Leave {
            ~Leave() { LeaveCriticalSection(&browserLock); }
        } leave;
        return (unlocked.*slot)(arguments...);
    }
};
#define VLM_LOCK(table, member) \
    (table).member = Locked<decltype(NPNetscapeFuncs::member), &NPNetscapeFuncs::member>::Call

NPNetscapeFuncs LockedTable(const NPNetscapeFuncs& table) {
    unlocked = table;
    NPNetscapeFuncs locked = table;
    VLM_LOCK(locked, memalloc);
    VLM_LOCK(locked, memfree);
    VLM_LOCK(locked, getvalue);
    VLM_LOCK(locked, setvalue);
    VLM_LOCK(locked, getstringidentifier);
    VLM_LOCK(locked, getintidentifier);
    VLM_LOCK(locked, identifierisstring);
    VLM_LOCK(locked, utf8fromidentifier);
    VLM_LOCK(locked, intfromidentifier);
    VLM_LOCK(locked, createobject);
    VLM_LOCK(locked, retainobject);
    VLM_LOCK(locked, releaseobject);
    VLM_LOCK(locked, releasevariantvalue);
    VLM_LOCK(locked, setexception);
    return locked;
}

struct Tally {
    int calls = 0;
    int answered = 0;
    int answeredExpected = 0;  // with the stored identifier

    Tally& operator+=(const Tally& other) {
        calls += other.calls;
        answered += other.answered;
        answeredExpected += other.answeredExpected;
        return *this;
    }
};

// Eight threads that, each round, wait for the page, meet, and call getCID on it.
class Racers {
public:
    Racers(const NPNetscapeFuncs& browser, NPIdentifier method)
        : browser_(browser), method_(method) {
        for (int k = 0; k < kThreads; ++k) threads_.emplace_back([this, k] { Run(k); });
    }
    ~Racers() {
        stop_ = true;
        generation_.fetch_add(1);
        for (std::thread& thread : threads_) thread.join();
    }
    Racers(const Racers&) = delete;
    Racers& operator=(const Racers&) = delete;

    // One round on `object`; the tallies of all threads, summed.
    Tally Race(NPObject* object, const std::string& expected) {
        object_ = object;
        expected_ = expected;
        ready_ = 0;
        done_ = 0;
        generation_.fetch_add(1);
        while (done_.load() < kThreads) std::this_thread::yield();
        Tally sum;
        for (const Tally& tally : tallies_) sum += tally;
        return sum;
    }

private:
    void Run(int index) {
        int seen = 0;
        for (;;) {
            while (generation_.load() == seen) std::this_thread::yield();
            seen = generation_.load();
            if (stop_) return;
            // All eight spin here until the last arrives, then call at once.
            ready_.fetch_add(1);
            while (ready_.load() < kThreads) {
            }
            Tally tally;
            for (int call = 0; call < kCallsPerThread; ++call) {
                NPVariant result{};
                result.type = NPVariantType_Void;
                ++tally.calls;
                if (!object_->_class->invoke(object_, method_, nullptr, 0, &result)) continue;
                ++tally.answered;
                if (result.type == NPVariantType_String &&
                    std::string(result.value.stringValue.UTF8Characters,
                                result.value.stringValue.UTF8Length) == expected_) {
                    ++tally.answeredExpected;
                }
                browser_.releasevariantvalue(&result);
            }
            tallies_[index] = tally;
            done_.fetch_add(1);
        }
    }

    const NPNetscapeFuncs& browser_;
    const NPIdentifier method_;
    NPObject* object_ = nullptr;
    std::string expected_;
    Tally tallies_[kThreads];
    std::atomic<int> generation_{0};
    std::atomic<int> ready_{0};
    std::atomic<int> done_{0};
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// What the fake records grows with every call; emptied, capacity and all, so that the
// heap it takes is the same after every round.
void ForgetRecords(vlm::FakeBrowser& browser) {
    std::vector<std::string>().swap(browser.calls);
    std::vector<NPP>().swap(browser.originRequests);
    std::vector<uint32_t>().swap(browser.memAllocSizes);
    std::vector<vlm::RecordedSetValue>().swap(browser.setValues);
    std::vector<vlm::RecordedException>().swap(browser.exceptions);
}

struct Totals {
    Tally refused;  // pages of the refused origin
    Tally allowed;
    int refusalExceptions = 0;
    bool balanced = true;  // every buffer and object of each round freed
};

int Run(const char* path) {
    const MachinePolicy policy;
    if (!policy.ok()) {
        std::printf("FAIL: could not write the machine policy\n");
        return 1;
    }
    HMODULE module = LoadLibraryA(path);
    if (module == nullptr) {
        std::printf("FAIL: could not load %s\n", path);
        return 1;
    }
    InitializeCriticalSection(&browserLock);
    int status = 1;
    {
        vlm::FakeBrowser browser;
        NPNetscapeFuncs table = LockedTable(*browser.funcs());
        NPPluginFuncs plugin{};
        plugin.size = sizeof plugin;
        auto getEntryPoints = vlm::Export<NP_GetEntryPointsFunc>(module, "NP_GetEntryPoints");
        auto initialize = vlm::Export<NP_InitializeFunc>(module, "NP_Initialize");
        auto shutdown = vlm::Export<NP_ShutdownFunc>(module, "NP_Shutdown");
        if (getEntryPoints(&plugin) != NPERR_NO_ERROR || initialize(&table) != NPERR_NO_ERROR) {
            std::printf("FAIL: the module did not initialise\n");
            return 1;
        }
        const NPIdentifier method = browser.StringIdentifier("getCID");
        char mimeType[] = "application/x-quorixgc";

        // One page of the allowed origin first, so that the store holds the identifier.
        browser.documentOrigin = {vlm::DocumentOriginAnswer::kText, kAllowedOrigin};
        std::string expected;
        {
            NPP_t instance{};
            NPObject* object = nullptr;
            plugin.newp(mimeType, &instance, NP_EMBED, 0, nullptr, nullptr, nullptr);
            plugin.getvalue(&instance, NPPVpluginScriptableNPObject, &object);
            std::string answer;
            if (object != nullptr) browser.InvokeForString(object, "getCID", &answer);
            expected = StoredIdentifier();
            if (object != nullptr) browser.ReleaseObject(object);
            plugin.destroy(&instance, nullptr);
            if (expected.size() != 8 || answer != expected) {
                std::printf("FAIL: the allowed page answered '%s', the store holds '%s'\n",
                            answer.c_str(), expected.c_str());
                shutdown();
                return 1;
            }
        }
        ForgetRecords(browser);

        Totals totals;
        double heapBefore = 0;
        double heapAfter = 0;
        {
            Racers racers(table, method);
            for (int round = 0; round < kRounds; ++round) {
                if (round == kWarmUpRounds) heapBefore = vlm::HeapBytesInUse();
                const bool allowedPage = round % 3 == 2;
                browser.documentOrigin.text = allowedPage ? kAllowedOrigin : kRefusedOrigin;
                NPP_t instance{};
                NPObject* object = nullptr;
                if (plugin.newp(mimeType, &instance, NP_EMBED, 0, nullptr, nullptr, nullptr) !=
                        NPERR_NO_ERROR ||
                    plugin.getvalue(&instance, NPPVpluginScriptableNPObject, &object) !=
                        NPERR_NO_ERROR ||
                    object == nullptr) {
                    std::printf("FAIL: round %d made no page\n", round);
                    break;
                }
                Tally& sum = allowedPage ? totals.allowed : totals.refused;
                sum += racers.Race(object, expected);
                if (!allowedPage) {
                    for (const vlm::RecordedException& exception : browser.exceptions) {
                        if (exception.message == vlm::kOriginNotAllowed.text) {
                            ++totals.refusalExceptions;
                        }
                    }
                }
                browser.ReleaseObject(object);
                plugin.destroy(&instance, nullptr);
                totals.balanced = totals.balanced && browser.LiveAllocations() == 0 &&
                                  browser.LiveObjects() == 0 && browser.violations.empty();
                ForgetRecords(browser);
            }
            heapAfter = vlm::HeapBytesInUse();
        }
        shutdown();

        std::printf("%s: %d of %d calls answered with an identifier\n", kRefusedOrigin,
                    totals.refused.answered, totals.refused.calls);
        std::printf("%s: %d of %d calls answered with the stored identifier %s\n",
                    kAllowedOrigin, totals.allowed.answeredExpected, totals.allowed.calls,
                    expected.c_str());
        std::printf("heap over rounds %d to %d: %.0f -> %.0f bytes\n", kWarmUpRounds, kRounds,
                    heapBefore, heapAfter);
        status = 0;
        const int refusedCalls = (kRounds - kRounds / 3) * kThreads * kCallsPerThread;
        if (totals.refused.calls != refusedCalls || totals.refused.answered != 0) {
            std::printf("FAIL: a page of a refused origin was answered\n");
            status = 1;
        }
        if (totals.refusalExceptions != totals.refused.calls) {
            std::printf("FAIL: %d of %d refused calls raised 'Origin not allowed'\n",
                        totals.refusalExceptions, totals.refused.calls);
            status = 1;
        }
        if (totals.allowed.calls != (kRounds / 3) * kThreads * kCallsPerThread ||
            totals.allowed.answeredExpected != totals.allowed.calls) {
            std::printf("FAIL: a page of the allowed origin went without its identifier\n");
            status = 1;
        }
        if (!totals.balanced) {
            std::printf("FAIL: a round left browser buffers or objects behind\n");
            status = 1;
        }
        if (heapAfter > heapBefore + kHeapSlack) {
            std::printf("FAIL: the heap grew by %.0f bytes\n", heapAfter - heapBefore);
            status = 1;
        }
    }
    FreeLibrary(module);
    DeleteCriticalSection(&browserLock);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("usage: origin_verdict_race PATH_TO_DLL\n");
        return 2;
    }
    vlm::KeepImportedDllsLoaded();
    return Run(argv[1]);
}
