#include "policy/describe_origin_policy.h"

#include <cstring>

namespace vlm {
namespace {

// Entries longer than this are shown cut, with "..." after them.
constexpr size_t kShownEntryLength = 200;

// A line built in place in a PolicyLine; what does not fit is dropped.
class LineBuilder {
public:
    explicit LineBuilder(PolicyLine& line) : text_(line.text) { text_[0] = '\0'; }
    LineBuilder& Add(const char* text) { return Add(text, std::strlen(text)); }
    LineBuilder& Add(const char* text, size_t length) {
        for (size_t k = 0; k < length && used_ + 1 < sizeof(PolicyLine::text); ++k) {
            text_[used_++] = text[k];
        }
        text_[used_] = '\0';
        return *this;
    }
    LineBuilder& AddNumber(uint32_t value) {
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
    LineBuilder& AddShown(const char* text, size_t length) {
        const size_t shown = length < kShownEntryLength ? length : kShownEntryLength;
        for (size_t k = 0; k < shown; ++k) {
            const char c = text[k];
            const char printable = c >= 0x20 && c < 0x7F ? c : '?';
            Add(&printable, 1);
        }
        if (shown < length) Add("...");
        return *this;
    }

private:
    char* text_;
    size_t used_ = 0;
};

const char* HiveName(PolicySource source) {
    return source == PolicySource::kMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

const char* TypeName(uint32_t type) {
    switch (type) {
        case kRegNone: return "REG_NONE";
        case kRegSz: return "REG_SZ";
        case kRegExpandSz: return "REG_EXPAND_SZ";
        case kRegBinary: return "REG_BINARY";
        case kRegDword: return "REG_DWORD";
        case kRegMultiSz: return "REG_MULTI_SZ";
        case kRegQword: return "REG_QWORD";
    }
    return nullptr;
}

void AddMatchedOrigin(LineBuilder& text, const Origin& origin) {
    text.Add(origin.scheme).Add("://");
    if (origin.wildcard) text.Add("*.");
    text.Add(origin.host).Add(":").AddNumber(origin.port);
}

void AddFaultReason(LineBuilder& text, const PolicyFault& fault) {
    switch (fault.kind) {
        case PolicyFaultKind::kUnreadable:
            text.Add("unreadable (error ").AddNumber(fault.detail).Add(")");
            break;
        case PolicyFaultKind::kNotMultiString: {
            const char* name = TypeName(fault.detail);
            text.Add("value of type ");
            if (name != nullptr) text.Add(name); else text.AddNumber(fault.detail);
            text.Add(", not REG_MULTI_SZ");
            break;
        }
        case PolicyFaultKind::kTooLarge:
            text.Add("value of ").AddNumber(fault.detail).Add(" bytes, over the limit of ")
                .AddNumber(kMaxOriginPolicyBytes);
            break;
        case PolicyFaultKind::kOutOfMemory: text.Add("out of memory"); break;
        case PolicyFaultKind::kNone: break;
    }
    text.Add(": no page may ask");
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

void DescribePolicySource(const OriginPolicy& policy, PolicyLine& out) {
    LineBuilder text(out);
    if (!policy.InForce()) {
        text.Add("policy: none (every page may ask)");
        return;
    }
    text.Add("policy: ").Add(HiveName(policy.Source())).Add("\\").Add(kOriginPolicyKeyPath)
        .Add("\\").Add(kOriginPolicyValueName).Add(" (in force)");
}

void DescribePolicyFaultReason(const OriginPolicy& policy, PolicyLine& out) {
    LineBuilder text(out);
    AddFaultReason(text, policy.Fault());
}

void DescribePolicyFault(const OriginPolicy& policy, PolicyLine& out) {
    LineBuilder text(out);
    text.Add("policy: ");
    AddFaultReason(text, policy.Fault());
}

void DescribeMatchedOrigin(const Origin& origin, PolicyLine& out) {
    LineBuilder text(out);
    AddMatchedOrigin(text, origin);
}

void DescribePolicyEntry(const PolicyEntry& entry, PolicyLine& out) {
    LineBuilder text(out);
    text.Add("entry: ").AddShown(entry.text, entry.length).Add(" -> ");
    if (entry.problem != OriginProblem::kNone) {
        text.Add("ignored: ").Add(DescribeOriginProblem(entry.problem));
        return;
    }
    text.Add("allowed: ");
    AddMatchedOrigin(text, entry.parsed);
}

}  // namespace vlm
