#pragma once
// The text of an answer, or of a piece of one, as the host sends it.

#include <string>

#include <nlohmann/json.hpp>

namespace vlm {

// Compact JSON. Text is taken as the registry holds it; bytes that are not UTF-8
// become U+FFFD rather than an answer the browser would refuse. Throws std::bad_alloc.
inline std::string AnswerText(const nlohmann::json& answer) {
    return answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace vlm
