#include "native_host/stdio_streams.h"

#include <fcntl.h>
#include <io.h>

namespace vlm {

bool UseBinaryStandardStreams() {
    const bool input = _setmode(_fileno(stdin), _O_BINARY) != -1;
    const bool output = _setmode(_fileno(stdout), _O_BINARY) != -1;
    return input && output;
}

size_t FileByteSource::Read(char* buffer, size_t size) {
    return std::fread(buffer, 1, size, file_);
}

bool FileByteSink::Write(const char* data, size_t size) {
    return std::fwrite(data, 1, size, file_) == size && std::fflush(file_) == 0;
}

}  // namespace vlm
