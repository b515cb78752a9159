// The native host's loop over stdin and stdout, answering getCID with a constant: the
// cost of a page's round trip through the browser, the extension and a Wine process,
// without the store's registry reads. It speaks the host's whole protocol (ids,
// `hello`, `policy`, `userAllowed`) through the same dispatch and reads the origin
// policy for every request as the host does, so a page the user allowed and one the
// administrator's list allows take the same round trips with it as with the real host.
#include <string>

#include "native_host/host_session.h"
#include "native_host/stdio_streams.h"
#include "platform/win32/win32_policy_registry.h"

int main() {
    if (!vlm::UseBinaryStandardStreams()) return 1;
    vlm::FileByteSource input(stdin);
    vlm::FileByteSink output(stdout);
    vlm::RequestHandlers handlers;
    handlers.obtainComputerId = [] { return std::string("0123abcd"); };
    handlers.readOriginPolicy = [](vlm::OriginPolicy& policy) {
        return vlm::win32::LoadOriginPolicy(policy);
    };
    try {
        return vlm::RunHostSession(input, output, handlers);
    } catch (...) {
        return 1;
    }
}
