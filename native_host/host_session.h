#pragma once
// The host's main loop over one connection: read a message, answer it, until the
// browser closes the input.

#include "native_host/byte_stream.h"
#include "native_host/request_dispatch.h"

namespace vlm {

// Answers every message from `input` on `output`, in order, one answer per message;
// a message over the length limit is dropped and answered with an error, and the
// connection goes on. Returns the process exit status: 0 when the input ended between
// messages; 1 when it ended inside a message (answered with an error: no later frame
// boundary can be known) or when the output is gone.
int RunHostSession(ByteSource& input, ByteSink& output, const RequestHandlers& handlers);

}  // namespace vlm
