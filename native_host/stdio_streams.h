#pragma once
// The connection over the process's standard input and output, which must be in binary
// mode: in text mode Windows reads a 0x1A byte in a length as the end of input and
// turns 0D 0A into 0A.

#include <cstdio>

#include "native_host/byte_stream.h"

namespace vlm {

// Puts stdin and stdout in binary mode; false when either refused.
bool UseBinaryStandardStreams();

class FileByteSource final : public ByteSource {
public:
    explicit FileByteSource(std::FILE* file) : file_(file) {}
    size_t Read(char* buffer, size_t size) override;

private:
    std::FILE* file_;
};

class FileByteSink final : public ByteSink {
public:
    explicit FileByteSink(std::FILE* file) : file_(file) {}
    bool Write(const char* data, size_t size) override;

private:
    std::FILE* file_;
};

}  // namespace vlm
