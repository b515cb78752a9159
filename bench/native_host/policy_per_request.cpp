// What the host pays per request to answer by the origin policy in force, two ways:
// reading the policy for every request (what the host does), or keeping one read and
// watching both hives' keys with RegNotifyChangeKeyValue, re-reading only when Windows
// signals a change (checking the watch costs one wait per request). Each way includes
// asking the policy about one origin. The key may not exist, so the watch sits on a
// parent, over the whole subtree.
//
// Prints "repetitions N of CALLS": each way is timed over N repetitions of CALLS
// requests; then one line per figure: "NAME BEST_US MEDIAN_US", microseconds per
// request; then "watch-sees-change yes|no": whether the watch, set up with the key
// missing, saw the policy written, its key deleted, and the key made again with another
// value.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/win32/win32_policy_registry.h"

namespace {

constexpr const char kOrigin[] = "http://127.0.0.1:8080";
constexpr int kCallsPerRepetition = 2000;
constexpr int kRepetitions = 15;

double Now() {
    LARGE_INTEGER counter, frequency;
    QueryPerformanceCounter(&counter);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The origin policy over both hives, re-read only after a change under either key.
class WatchedPolicy {
public:
    WatchedPolicy() {
        for (HANDLE& event : events_) event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        Rearm();
        vlm::win32::LoadOriginPolicy(policy_);
    }
    ~WatchedPolicy() {
        for (int k = 0; k < 2; ++k) {
            RegCloseKey(keys_[k]);
            CloseHandle(events_[k]);
        }
    }
    const vlm::OriginPolicy& Current() {
        if (WaitForMultipleObjects(2, events_, FALSE, 0) != WAIT_TIMEOUT) {
            // Armed again before the read, so that a change during the read is not lost.
            Rearm();
            vlm::win32::LoadOriginPolicy(policy_);
            ++rereads;
        }
        return policy_;
    }
    int rereads = 0;

private:
    static HKEY NearestExistingKey(HKEY hive) {
        char path[sizeof "Software\\Policies"];
        std::strcpy(path, "Software\\Policies");
        for (;;) {
            HKEY key = nullptr;
            if (RegOpenKeyExA(hive, path, 0, KEY_NOTIFY, &key) == ERROR_SUCCESS) return key;
            char* cut = std::strrchr(path, '\\');
            if (cut == nullptr) break;
            *cut = '\0';
        }
        HKEY key = nullptr;
        RegOpenKeyExA(hive, nullptr, 0, KEY_NOTIFY, &key);
        return key;
    }
    // The watch is on Software\Policies (or the nearest parent that exists), never on
    // the policy's own key: Wine does not signal a watch on a key that is deleted, and a
    // key made again at the same path is a new key that the old handle never sees. It is
    // found again each time, for the same reason.
    void Rearm() {
        for (int k = 0; k < 2; ++k) {
            if (keys_[k] != nullptr) RegCloseKey(keys_[k]);
            keys_[k] = NearestExistingKey(k == 0 ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER);
            ResetEvent(events_[k]);
            RegNotifyChangeKeyValue(keys_[k], TRUE,
                                    REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET,
                                    events_[k], TRUE);
        }
    }
    HANDLE events_[2] = {};
    HKEY keys_[2] = {};
    vlm::OriginPolicy policy_;
};

struct Figures {
    std::vector<double> perCall;  // microseconds, one per repetition
    int allowed = 0;
};

template <typename PerRequest>
void TimeRepetition(Figures& figures, PerRequest perRequest) {
    const double start = Now();
    for (int k = 0; k < kCallsPerRepetition; ++k) figures.allowed += perRequest() ? 1 : 0;
    figures.perCall.push_back((Now() - start) / kCallsPerRepetition * 1e6);
}

void Print(const char* way, const char* state, Figures& figures) {
    std::sort(figures.perCall.begin(), figures.perCall.end());
    std::printf("%s,%s %.3f %.3f\n", way, state, figures.perCall.front(),
                figures.perCall[figures.perCall.size() / 2]);
}

// Both ways in alternating repetitions, so that the machine's load falls on both alike.
void MeasureBoth(const char* state) {
    WatchedPolicy watched;
    Figures read, watch;
    for (int r = 0; r < kRepetitions; ++r) {
        TimeRepetition(read, [] {
            vlm::OriginPolicy policy;
            vlm::win32::LoadOriginPolicy(policy);
            return vlm::IsOriginAllowed(policy, kOrigin, sizeof kOrigin - 1);
        });
        TimeRepetition(watch, [&watched] {
            return vlm::IsOriginAllowed(watched.Current(), kOrigin, sizeof kOrigin - 1);
        });
    }
    Print("read-per-request", state, read);
    Print("watched-keys", state, watch);
    if (read.allowed != watch.allowed) std::printf("disagree %s\n", state);
}

bool WriteMachinePolicy(const char* entries, DWORD size) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, vlm::kOriginPolicyKeyPath, 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    const bool written = RegSetValueExA(key, vlm::kOriginPolicyValueName, 0, REG_MULTI_SZ,
                                        reinterpret_cast<const BYTE*>(entries), size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written;
}

void RemoveMachinePolicy() {
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, vlm::kOriginPolicyKeyPath);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\Policies\\QuorixGC");
}

}  // namespace

int main() {
    std::printf("repetitions %d of %d\n", kRepetitions, kCallsPerRepetition);
    RemoveMachinePolicy();
    MeasureBoth("no-policy");

    // Whether the watch, set up with the key missing, sees the policy arrive.
    WatchedPolicy watched;
    const bool before = vlm::IsOriginAllowed(watched.Current(), kOrigin, sizeof kOrigin - 1);
    static const char entries[] = "https://a.example\0https://*.b.example\0http://127.0.0.1:8080\0";
    const bool written = WriteMachinePolicy(entries, sizeof entries);
    Sleep(50);
    const bool after = vlm::IsOriginAllowed(watched.Current(), kOrigin, sizeof kOrigin - 1);
    RemoveMachinePolicy();
    Sleep(50);
    const bool afterRemoval = vlm::IsOriginAllowed(watched.Current(), kOrigin, sizeof kOrigin - 1);
    static const char revoked[] = "https://a.example\0";
    WriteMachinePolicy(revoked, sizeof revoked);
    Sleep(50);
    const bool afterRevoke = vlm::IsOriginAllowed(watched.Current(), kOrigin, sizeof kOrigin - 1);
    WriteMachinePolicy(entries, sizeof entries);

    MeasureBoth("machine-policy-of-3-entries");
    RemoveMachinePolicy();
    std::printf("watch-sees-change %s\n",
                written && before && after && afterRemoval && !afterRevoke && watched.rereads >= 3
                    ? "yes"
                    : "no");
    return written ? 0 : 1;
}
