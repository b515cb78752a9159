#pragma once
// Stored values and the text the store reads from each: one table, run over the
// in-memory registry (tests/store) and over Wine's registry (tests/win32/store). A
// value that reads as empty text is replaced by get-or-create with a derived REG_SZ;
// none of them holds the derived identifier, so a replaced value cannot pass for kept.

#include <string>

#include "store/registry_api.h"

namespace vlm::test {

struct StoredValueCase {
    const char* what;
    uint32_t type;
    std::string bytes;
    std::string text;  // what the store reads; empty: replaced on get-or-create
};

inline const StoredValueCase kStoredValueCases[] = {
    {"identifier", kRegSz, std::string("0badf00d\0", 9), "0badf00d"},
    {"text of another form, unchanged", kRegSz, std::string("ABC-not-hex 123\0", 16),
     "ABC-not-hex 123"},
    {"environment reference, unexpanded", kRegExpandSz, std::string("%TEMP%\\x\0", 9),
     "%TEMP%\\x"},
    {"two strings", kRegSz, std::string("first\0second\0", 13), "first"},
    {"bytes past the terminator", kRegSz, std::string("0badf00d\0\x7f\x7f\0", 12), "0badf00d"},
    {"high code page bytes", kRegSz, std::string("caf\xe9\0", 5), "caf\xe9"},
    {"no terminator", kRegSz, std::string("0badf00d", 8), ""},
    {"no terminator, expandable", kRegExpandSz, std::string("%TEMP%", 6), ""},
    {"only a zero byte", kRegSz, std::string("\0", 1), ""},
    {"no data", kRegSz, std::string(), ""},
    {"no data, expandable", kRegExpandSz, std::string(), ""},
    {"REG_DWORD", kRegDword, std::string("\x7d\x80\xd1\x6c", 4), ""},
    {"REG_BINARY holding a string", kRegBinary, std::string("0badf00d\0", 9), ""},
    {"REG_MULTI_SZ", kRegMultiSz, std::string("0badf00d\0\0", 10), ""},
    {"REG_NONE", kRegNone, std::string("0badf00d\0", 9), ""},
};

}  // namespace vlm::test
