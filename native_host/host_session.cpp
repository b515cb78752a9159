#include "native_host/host_session.h"

#include <string>

#include "native_host/message_framing.h"

namespace vlm {

int RunHostSession(ByteSource& input, ByteSink& output, const RequestHandlers& handlers) {
    std::string body;
    for (;;) {
        switch (ReadFrame(input, body)) {
        case FrameRead::kEndOfInput:
            return 0;
        case FrameRead::kTooLong:
            if (!WriteFrame(output, ErrorAnswer(kMessageTooLong))) return 1;
            break;
        case FrameRead::kTooLongCutShort:
            WriteFrame(output, ErrorAnswer(kMessageTooLong));
            return 1;
        case FrameRead::kCutShort:
            WriteFrame(output, ErrorAnswer(kTruncated));
            return 1;
        case FrameRead::kMessage:
            if (!WriteFrame(output, AnswerRequest(body, handlers))) return 1;
            break;
        }
    }
}

}  // namespace vlm
