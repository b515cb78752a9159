#pragma once
// One request of the native-messaging protocol (native_host/PROTOCOL.md), answered:
// `hello`, `getCID` and `policy`, each answer carrying the request's `id` when it had
// one; an error answers `{"error":"<text>","code":"<code>"}` from protocol/page_errors.h.

#include <functional>
#include <string>

#include "policy/origin_policy.h"
#include "protocol/page_errors.h"

namespace vlm {

// The protocol level this host speaks.
constexpr int kProtocolLevel = 2;

struct RequestHandlers {
    // The identifier as the plug-in's getCID() gives it (derived and stored on first use).
    std::function<std::string()> obtainComputerId;
    // Reads the origin policy in force into `out`; called afresh for every request that
    // depends on it, so that a change applies to the next request. Null: no policy.
    std::function<PolicyLoad(OriginPolicy& out)> readOriginPolicy;
};

// The JSON text answering the request `body`, at most kMaxMessageBytes long. Calls
// `obtainComputerId` only for a well-formed getCID request that the policy read for it
// allows. Throws only std::bad_alloc, when not even the fixed error text can be allocated.
std::string AnswerRequest(const std::string& body, const RequestHandlers& handlers);

// `{"error":"<text>","code":"<code>"}`, for a message that has no request to echo.
std::string ErrorAnswer(const PageError& error);

}  // namespace vlm
