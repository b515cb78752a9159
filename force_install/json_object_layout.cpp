#include "force_install/json_object_layout.h"

#include <set>

namespace vlm {
namespace force_install {
namespace {

constexpr int kMaxDepth = 512;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

int HexDigit(char16_t unit) {
    if (unit >= u'0' && unit <= u'9') return unit - u'0';
    if (unit >= u'a' && unit <= u'f') return unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'F') return unit - u'A' + 10;
    return -1;
}

class Reader {
public:
    explicit Reader(const std::u16string& text) : text_(text) {}

    bool ReadTop(JsonObjectLayout& layout) {
        if (at_ < text_.size() && text_[at_] == 0xFEFF) ++at_;
        SkipSpace();
        if (at_ >= text_.size() || text_[at_] != u'{') return Fail("it is not a JSON object");
        if (!ReadObject(0, &layout)) return false;
        SkipSpace();
        if (at_ != text_.size()) return Fail("text follows the JSON object");
        return true;
    }

    const std::string& why() const { return why_; }

private:
    bool Fail(const char* why) {
        if (why_.empty()) why_ = std::string(why) + " (at character " + std::to_string(at_) + ")";
        return false;
    }

    void SkipSpace() {
        while (at_ < text_.size() && (text_[at_] == u' ' || text_[at_] == u'\t' ||
                                      text_[at_] == u'\n' || text_[at_] == u'\r')) {
            ++at_;
        }
    }

    bool Take(char16_t unit) {
        if (at_ < text_.size() && text_[at_] == unit) {
            ++at_;
            return true;
        }
        return false;
    }

    bool ReadValue(int depth) {
        if (at_ >= text_.size()) return Fail("the text ends inside a value");
        switch (text_[at_]) {
        case u'{': return ReadObject(depth + 1, nullptr);
        case u'[': return ReadArray(depth + 1);
        case u'"': {
            std::u16string ignored;
            return ReadString(ignored);
        }
        case u't': return ReadWord(u"true");
        case u'f': return ReadWord(u"false");
        case u'n': return ReadWord(u"null");
        default: return ReadNumber();
        }
    }

    bool ReadObject(int depth, JsonObjectLayout* layout) {
        if (depth > kMaxDepth) return Fail("it nests deeper than 512");
        if (layout != nullptr) layout->open = at_;
        ++at_;  // '{'
        std::set<std::u16string> names;
        SkipSpace();
        if (!Take(u'}')) {
            for (;;) {
                SkipSpace();
                JsonMember member;
                member.begin = at_;
                if (at_ >= text_.size() || text_[at_] != u'"') {
                    return Fail("a member name is missing");
                }
                if (!ReadString(member.name)) return false;
                if (!names.insert(member.name).second) return Fail("a member name is given twice");
                SkipSpace();
                if (!Take(u':')) return Fail("a ':' is missing");
                SkipSpace();
                member.valueBegin = at_;
                if (at_ < text_.size() && text_[at_] == u'"') {
                    member.string.emplace();
                    if (!ReadString(*member.string)) return false;
                } else if (!ReadValue(depth)) {
                    return false;
                }
                member.end = at_;
                if (layout != nullptr) layout->members.push_back(member);
                SkipSpace();
                if (Take(u'}')) break;
                if (!Take(u',')) return Fail("a ',' or '}' is missing");
            }
        }
        if (layout != nullptr) layout->close = at_ - 1;
        return true;
    }

    bool ReadArray(int depth) {
        if (depth > kMaxDepth) return Fail("it nests deeper than 512");
        ++at_;  // '['
        SkipSpace();
        if (Take(u']')) return true;
        for (;;) {
            SkipSpace();
            if (!ReadValue(depth)) return false;
            SkipSpace();
            if (Take(u']')) return true;
            if (!Take(u',')) return Fail("a ',' or ']' is missing");
        }
    }

    bool ReadString(std::u16string& decoded) {
        ++at_;  // '"'
        decoded.clear();
        while (at_ < text_.size()) {
            const char16_t unit = text_[at_];
            if (unit == u'"') {
                ++at_;
                return true;
            }
            if (unit < 0x20) return Fail("a string holds a control character");
            if (IsLowSurrogate(unit)) return Fail("a string holds a lone surrogate");
            if (IsHighSurrogate(unit)) {
                if (at_ + 1 >= text_.size() || !IsLowSurrogate(text_[at_ + 1])) {
                    return Fail("a string holds a lone surrogate");
                }
                decoded.push_back(unit);
                decoded.push_back(text_[at_ + 1]);
                at_ += 2;
                continue;
            }
            if (unit != u'\\') {
                decoded.push_back(unit);
                ++at_;
                continue;
            }
            if (!ReadEscape(decoded)) return false;
        }
        return Fail("a string does not end");
    }

    bool ReadEscape(std::u16string& decoded) {
        if (at_ + 1 >= text_.size()) return Fail("a string does not end");
        const char16_t kind = text_[at_ + 1];
        at_ += 2;
        switch (kind) {
        case u'"': decoded.push_back(u'"'); return true;
        case u'\\': decoded.push_back(u'\\'); return true;
        case u'/': decoded.push_back(u'/'); return true;
        case u'b': decoded.push_back(u'\b'); return true;
        case u'f': decoded.push_back(u'\f'); return true;
        case u'n': decoded.push_back(u'\n'); return true;
        case u'r': decoded.push_back(u'\r'); return true;
        case u't': decoded.push_back(u'\t'); return true;
        case u'u': break;
        default: return Fail("a string holds an unknown escape");
        }
        if (at_ + 4 > text_.size()) return Fail("a \\u escape is cut short");
        int unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = HexDigit(text_[at_ + static_cast<size_t>(i)]);
            if (digit < 0) return Fail("a \\u escape is not hexadecimal");
            unit = unit * 16 + digit;
        }
        at_ += 4;
        decoded.push_back(static_cast<char16_t>(unit));
        return true;
    }

    bool ReadWord(const char16_t* word) {
        for (; *word != 0; ++word) {
            if (!Take(*word)) return Fail("an unknown word");
        }
        return true;
    }

    bool Digits() {
        const size_t start = at_;
        while (at_ < text_.size() && text_[at_] >= u'0' && text_[at_] <= u'9') ++at_;
        return at_ > start;
    }

    bool ReadNumber() {
        Take(u'-');
        if (Take(u'0')) {
            if (at_ < text_.size() && text_[at_] >= u'0' && text_[at_] <= u'9') {
                return Fail("a number has a leading zero");
            }
        } else if (!Digits()) {
            return Fail("a value is missing or unknown");
        }
        if (Take(u'.') && !Digits()) return Fail("a number's fraction has no digits");
        if (Take(u'e') || Take(u'E')) {
            if (!Take(u'+')) Take(u'-');
            if (!Digits()) return Fail("a number's exponent has no digits");
        }
        return true;
    }

    const std::u16string& text_;
    size_t at_ = 0;
    std::string why_;
};

}  // namespace

bool ReadJsonObjectLayout(const std::u16string& text, JsonObjectLayout& layout, std::string& why) {
    layout = JsonObjectLayout();
    Reader reader(text);
    if (reader.ReadTop(layout)) return true;
    why = reader.why();
    return false;
}

}  // namespace force_install
}  // namespace vlm
