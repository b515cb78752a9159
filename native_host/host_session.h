#pragma once
// The host's main loop over one connection: read a message, answer it, until the
// browser closes the input.

#include "native_host/byte_stream.h"
#include "native_host/request_dispatch.h"

namespace vlm {

// Answers every message from `input` on `output`, in order, one answer per message.
// Returns the process exit status: 0 when the input ended between messages; 1 after a
// message that cannot be framed (too long or cut short: answered with an error, then
// the connection ends, as its next frame boundary is unknown) or when the output is gone.
int RunHostSession(ByteSource& input, ByteSink& output, const RequestHandlers& handlers);

}  // namespace vlm
