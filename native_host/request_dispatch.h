#pragma once
// One request of the native-messaging protocol, answered: `{"method":"getCID"}` gets
// `{"cid":"<text>"}`, anything else an `{"error":"<text>"}`. An optional "origin" member
// (text) names the page that asked, as the extension's browser reported it; with an
// origin policy in force, getCID answers only a page whose origin it allows.

#include <functional>
#include <string>

#include "policy/origin_policy.h"

namespace vlm {

struct RequestHandlers {
    // The identifier as the plug-in's getCID() gives it (derived and stored on first use).
    std::function<std::string()> obtainComputerId;
    // The connection's origin policy, read when it started; null: no policy.
    const OriginPolicy* originPolicy = nullptr;
};

// Error texts the host answers with; pages see them as the rejection's message.
constexpr const char* kErrorUnknownMethod = "Unknown method";
constexpr const char* kErrorMalformedJson = "Malformed JSON";
constexpr const char* kErrorNotAnObject = "Request is not a JSON object";
constexpr const char* kErrorMethodNotText = "Request has no method text";
constexpr const char* kErrorOriginNotText = "Request origin is not text";
constexpr const char* kErrorOriginNotAllowed = "Origin not allowed";
constexpr const char* kErrorMessageTooLong = "Message too long";
constexpr const char* kErrorTruncated = "Truncated message";
constexpr const char* kErrorInternal = "Internal error";

// The JSON text answering the request `body`. Calls `obtainComputerId` only for a
// well-formed getCID request from a page the policy allows (with a policy in force, a
// request without an origin is refused). Throws only std::bad_alloc, when not even the
// fixed error text can be allocated.
std::string AnswerRequest(const std::string& body, const RequestHandlers& handlers);

// `{"error":"<text>"}`.
std::string ErrorAnswer(const std::string& text);

}  // namespace vlm
