#pragma once
// The two ends of a native-messaging connection as the host sees them: bytes in from
// the browser, bytes out to it. Tests give strings; the program gives stdin and stdout.

#include <cstddef>

namespace vlm {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `size` bytes into `buffer`; 0 only at the end of input (or a read error).
    virtual size_t Read(char* buffer, size_t size) = 0;
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Writes all `size` bytes and flushes them; false when the other side is gone.
    virtual bool Write(const char* data, size_t size) = 0;
};

}  // namespace vlm
