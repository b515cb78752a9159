#include "native_host/message_framing.h"

namespace vlm {
namespace {

// Reads exactly `size` bytes unless the input ends first; returns how many arrived.
size_t ReadFully(ByteSource& source, char* buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        const size_t got = source.Read(buffer + done, size - done);
        if (got == 0) break;
        done += got;
    }
    return done;
}

// Reads and drops `size` bytes through a small buffer; false when the input ends first.
bool Discard(ByteSource& source, uint32_t size) {
    char piece[16 * 1024];
    while (size > 0) {
        const size_t got = source.Read(piece, size < sizeof piece ? size : sizeof piece);
        if (got == 0) return false;
        size -= static_cast<uint32_t>(got);
    }
    return true;
}

}  // namespace

FrameRead ReadFrame(ByteSource& source, std::string& body) {
    body.clear();
    unsigned char prefix[4];
    const size_t prefixBytes = ReadFully(source, reinterpret_cast<char*>(prefix), sizeof prefix);
    if (prefixBytes == 0) return FrameRead::kEndOfInput;
    if (prefixBytes < sizeof prefix) return FrameRead::kCutShort;
    const uint32_t length = static_cast<uint32_t>(prefix[0]) |
                            static_cast<uint32_t>(prefix[1]) << 8 |
                            static_cast<uint32_t>(prefix[2]) << 16 |
                            static_cast<uint32_t>(prefix[3]) << 24;
    if (length > kMaxMessageBytes) {
        return Discard(source, length) ? FrameRead::kTooLong : FrameRead::kTooLongCutShort;
    }
    body.resize(length);
    if (ReadFully(source, body.data(), length) < length) {
        body.clear();
        return FrameRead::kCutShort;
    }
    return FrameRead::kMessage;
}

bool WriteFrame(ByteSink& sink, const std::string& body) {
    if (body.size() > kMaxMessageBytes) return false;
    const uint32_t length = static_cast<uint32_t>(body.size());
    std::string frame;
    frame.reserve(4 + body.size());
    for (int shift = 0; shift < 32; shift += 8) {
        frame.push_back(static_cast<char>((length >> shift) & 0xFFu));
    }
    frame += body;
    return sink.Write(frame.data(), frame.size());
}

}  // namespace vlm
