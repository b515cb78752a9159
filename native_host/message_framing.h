#pragma once
// Native messaging framing: each message is a 32-bit little-endian byte count followed
// by that many bytes of UTF-8 JSON.

#include <cstdint>
#include <string>

#include "native_host/byte_stream.h"

namespace vlm {

// Browsers send at most 4 GiB; a request to this host is a few dozen bytes, so anything
// over 1 MiB is refused: read and dropped in pieces, never held. Browsers also refuse
// an answer over 1 MiB.
constexpr uint32_t kMaxMessageBytes = 1u << 20;

enum class FrameRead {
    kMessage,     // `body` holds one whole message
    kEndOfInput,  // the input ended cleanly, between messages
    kCutShort,    // the input ended inside a length or a body
    kTooLong,     // the length is over kMaxMessageBytes; its body was read and dropped
    kTooLongCutShort,  // the same, but the input ended inside that body
};

// Reads the next message into `body`.
FrameRead ReadFrame(ByteSource& source, std::string& body);

// Writes `body` as one message; false when the sink refused it.
bool WriteFrame(ByteSink& sink, const std::string& body);

}  // namespace vlm
