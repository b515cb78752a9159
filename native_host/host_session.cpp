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
            WriteFrame(output, ErrorAnswer(kErrorMessageTooLong));
            return 1;
        case FrameRead::kTruncated:
            WriteFrame(output, ErrorAnswer(kErrorTruncated));
            return 1;
        case FrameRead::kMessage:
            if (!WriteFrame(output, AnswerRequest(body, handlers))) return 1;
            break;
        }
    }
}

}  // namespace vlm
