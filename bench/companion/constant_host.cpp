// The native host's loop over stdin and stdout, answering getCID with a constant: the
// cost of a page's round trip through the browser, the extension and a Wine process,
// without the store's registry reads. It speaks the host's whole protocol (ids,
// `hello`, `policy`, `userAllowed`) through the same dispatch; with no policy reader it
// answers `policy` as no policy in force, so the extension takes the user's consent
// path with it exactly as with the real host on a machine without a policy.
#include <string>

#include "native_host/host_session.h"
#include "native_host/stdio_streams.h"

int main() {
    if (!vlm::UseBinaryStandardStreams()) return 1;
    vlm::FileByteSource input(stdin);
    vlm::FileByteSink output(stdout);
    vlm::RequestHandlers handlers;
    handlers.obtainComputerId = [] { return std::string("0123abcd"); };
    try {
        return vlm::RunHostSession(input, output, handlers);
    } catch (...) {
        return 1;
    }
}
