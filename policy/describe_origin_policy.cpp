#include "policy/describe_origin_policy.h"

#include <cstring>

namespace vlm {
namespace {

// Entries longer than this are shown cut, with "..." after them.
constexpr size_t kShownEntryLength = 200;

// A line built in place; what does not fit is dropped.
class CLine {
public:
    CLine& Add(const char* text) { return Add(text, std::strlen(text)); }
    CLine& Add(const char* text, size_t length) {
        for (size_t k = 0; k < length && used_ + 1 < sizeof text_; ++k) text_[used_++] = text[k];
        text_[used_] = '\0';
        return *this;
    }
    CLine& AddNumber(uint32_t value) {
        char digits[10];
        size_t count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0) Add(&digits[--count], 1);
        return *this;
    }
    // Text from the registry, with anything but printable ASCII shown as '?'.
    CLine& AddShown(const char* text, size_t length) {
        const size_t shown = length < kShownEntryLength ? length : kShownEntryLength;
        for (size_t k = 0; k < shown; ++k) {
            const char c = text[k];
            const char printable = c >= 0x20 && c < 0x7F ? c : '?';
            Add(&printable, 1);
        }
        if (shown < length) Add("...");
        return *this;
    }
    const char* Text() const { return text_; }

private:
    char text_[512] = {};
    size_t used_ = 0;
};

struct Sink {
    void (*line)(void* context, const char* text);
    void* context;
    size_t valid;
};

const char* HiveName(PolicyHive hive) {
    return hive == PolicyHive::kMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

const char* TypeName(uint32_t type) {
    switch (type) {
        case 0: return "REG_NONE";
        case 1: return "REG_SZ";
        case 2: return "REG_EXPAND_SZ";
        case 3: return "REG_BINARY";
        case 4: return "REG_DWORD";
        case 7: return "REG_MULTI_SZ";
        case 11: return "REG_QWORD";
    }
    return nullptr;
}

void DescribeFault(const OriginPolicy& policy, CLine& text) {
    text.Add("policy: ");
    switch (policy.fault) {
        case PolicyFault::kUnreadable:
            text.Add("unreadable (error ").AddNumber(static_cast<uint32_t>(policy.registryError))
                .Add(")");
            break;
        case PolicyFault::kNotMultiString: {
            const char* name = TypeName(policy.valueType);
            text.Add("value of type ");
            if (name != nullptr) text.Add(name); else text.AddNumber(policy.valueType);
            text.Add(", not REG_MULTI_SZ");
            break;
        }
        case PolicyFault::kTooLarge:
            text.Add("value of ").AddNumber(policy.valueSize).Add(" bytes, over the limit of ")
                .AddNumber(kMaxOriginPolicyBytes);
            break;
        case PolicyFault::kOutOfMemory: text.Add("out of memory"); break;
        case PolicyFault::kNone: break;
    }
    text.Add(": no page may ask");
}

void DescribeEntry(void* context, const PolicyEntry& entry) {
    auto* sink = static_cast<Sink*>(context);
    CLine text;
    text.Add("entry: ").AddShown(entry.text, entry.length).Add(" -> ");
    if (entry.problem == OriginProblem::kNone) {
        ++sink->valid;
        const Origin& origin = entry.parsed;
        text.Add("allowed: ").Add(origin.scheme).Add("://");
        if (origin.wildcard) text.Add("*.");
        text.Add(origin.host).Add(":").AddNumber(origin.port);
    } else {
        text.Add("ignored: ").Add(DescribeOriginProblem(entry.problem));
    }
    sink->line(sink->context, text.Text());
}

}  // namespace

const char* DescribeOriginProblem(OriginProblem problem) {
    switch (problem) {
        case OriginProblem::kNone: return "valid";
        case OriginProblem::kEmpty: return "empty";
        case OriginProblem::kTooLong: return "too long to be an origin";
        case OriginProblem::kBadScheme: return "no scheme:// or a malformed scheme";
        case OriginProblem::kNoDefaultPort: return "a scheme other than http or https needs a port";
        case OriginProblem::kUserInfo: return "user name or password before the host";
        case OriginProblem::kPathQueryFragment:
            return "path, query or fragment after the host (an origin has none, not even /)";
        case OriginProblem::kBadHost: return "not a host name (letters, digits, - and _ in "
                                             "dot-separated labels, no trailing dot)";
        case OriginProblem::kBadAddress: return "not a plain IPv4 address or [IPv6] address";
        case OriginProblem::kBadWildcard:
            return "* only as the whole first label over a host name, as in https://*.example.com";
        case OriginProblem::kBadPort: return "port not a number from 1 to 65535";
    }
    return "invalid";
}

void DescribeOriginPolicy(const OriginPolicy& policy,
                          void (*line)(void* context, const char* text), void* context) {
    if (!policy.inForce) {
        line(context, "policy: none (every page may ask)");
        return;
    }
    CLine source;
    source.Add("policy: ").Add(HiveName(policy.hive)).Add("\\").Add(kOriginPolicyKeyPath)
        .Add("\\").Add(kOriginPolicyValueName).Add(" (in force)");
    line(context, source.Text());
    if (policy.fault != PolicyFault::kNone) {
        CLine fault;
        DescribeFault(policy, fault);
        line(context, fault.Text());
        return;
    }
    Sink sink{line, context, 0};
    ForEachPolicyEntry(policy, DescribeEntry, &sink);
    if (sink.valid == 0) line(context, "policy: no valid entry: no page may ask");
}

}  // namespace vlm
