#pragma once
// A message body read as the protocol's JSON, and nothing more lenient.

#include <string>

#include <nlohmann/json.hpp>

namespace vlm {

// The one JSON value `body` holds, or a discarded value when the body is not UTF-8
// (see IsJsonText), begins with a byte-order mark, is not exactly one JSON value, or
// names a member twice in any one object at any depth. The parser alone would skip the
// mark and keep the last of two members of one name, so that a request could read one
// way to the host and another to whatever checked it before. Throws std::bad_alloc.
nlohmann::json ParseRequestBody(const std::string& body);

}  // namespace vlm
