#pragma once
// The errors a page can be given, each with its stable code and the text pages see.
// The plug-in raises the text as a script exception; the host answers with both; the
// extension and the client library carry the same codes and texts, and a test reads
// their tables against this one. One row per text, in the form the test reads:
//   inline constexpr PageError kName{"code", "text"};
// Needs no runtime: the plug-in module includes it.

namespace vlm {

struct PageError {
    const char* code;
    const char* text;
};

// Given by the plug-in and by the host.
inline constexpr PageError kUnknownMethod{"unknown-method", "Unknown method"};
inline constexpr PageError kOriginNotAllowed{"origin-not-allowed", "Origin not allowed"};

// Given by the host to a request it cannot read; the connection stays open.
inline constexpr PageError kMalformedJson{"malformed-request", "Malformed JSON"};
inline constexpr PageError kNotAnObject{"malformed-request", "Request is not a JSON object"};
inline constexpr PageError kMethodNotText{"malformed-request", "Request has no method text"};
inline constexpr PageError kOriginNotText{"malformed-request", "Request origin is not text"};
inline constexpr PageError kIdNotValid{
    "malformed-request", "Request id is not an integer from 1 to 2^53-1"};
inline constexpr PageError kUserAllowedNotBoolean{
    "malformed-request", "Request userAllowed is not true or false"};
inline constexpr PageError kMessageTooLong{"malformed-request", "Message too long"};
inline constexpr PageError kTruncated{"malformed-request", "Truncated message"};
inline constexpr PageError kInternal{"internal-error", "Internal error"};
inline constexpr PageError kAnswerTooLong{"internal-error", "Stored identifier too long to send"};
inline constexpr PageError kPolicyTooLong{"internal-error", "Origin policy too long to send"};

// Given by the host to the extension alone: no administrator's policy is in force and
// the request does not say that the user allowed the page.
inline constexpr PageError kConsentRequired{"consent-required", "The user has not allowed this site"};

// Given by the extension.
inline constexpr PageError kNotAllowedByUser{
    "not-allowed-by-user", "The user did not allow this site to read the computer identifier"};
inline constexpr PageError kHostUnavailable{"host-unavailable", "vl_marker host unavailable"};
inline constexpr PageError kHostTooOld{
    "host-too-old", "The vl_marker native host on this computer is too old: update vl_marker"};
inline constexpr PageError kNoIdentifier{"no-identifier", "No identifier is stored for this computer"};
inline constexpr PageError kTooManyRequests{"too-many-requests", "Too many requests from this page"};
inline constexpr PageError kInsecureContext{
    "insecure-context", "This page is not a secure context: serve it over https"};

// Given by the client library alone.
inline constexpr PageError kNotInstalled{"not-installed", "vl_marker is not installed"};
inline constexpr PageError kPluginNotRunning{
    "plugin-not-running", "The vl_marker plug-in is installed but not running"};
inline constexpr PageError kTimeout{"timeout", "No answer from vl_marker in time"};

}  // namespace vlm
