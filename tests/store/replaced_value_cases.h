#pragma once
// Stored values that read as empty text, so that the next get-or-create replaces them
// with a derived REG_SZ: one table, run over the in-memory registry (tests/store) and
// over Wine's registry (tests/win32/store).

#include <cstdint>
#include <string>

namespace vlm::test {

struct ReplacedValueCase {
    const char* what;
    uint32_t type;
    std::string bytes;
};

inline const ReplacedValueCase kReplacedValueCases[] = {
    {"REG_DWORD", 4, std::string("\x7d\x80\xd1\x6c", 4)},
    {"REG_BINARY holding a string", 3, std::string("0badf00d\0", 9)},
    {"REG_MULTI_SZ", 7, std::string("0badf00d\0\0", 10)},
    {"no terminator", 1, std::string("0badf00d", 8)},
    {"only a zero byte", 1, std::string("\0", 1)},
    {"REG_EXPAND_SZ of size 0", 2, std::string()},
};

}  // namespace vlm::test
