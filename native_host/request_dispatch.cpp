#include "native_host/request_dispatch.h"

#include <exception>

#include <nlohmann/json.hpp>

namespace vlm {
namespace {

using nlohmann::json;

// Stored text is taken as the registry holds it; bytes that are not UTF-8 become
// U+FFFD rather than an answer the browser would refuse.
std::string Serialise(const json& answer) {
    return answer.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Whether the request's origin member (`end` when it has none) may have the identifier.
bool OriginAllowed(json::const_iterator end, json::const_iterator origin,
                   const OriginPolicy* policy) {
    if (policy == nullptr || !policy->InForce()) return true;
    if (origin == end) return false;
    const std::string& text = origin->get_ref<const std::string&>();
    return IsOriginAllowed(*policy, text.data(), text.size());
}

std::string AnswerParsed(const json& request, const RequestHandlers& handlers) {
    if (!request.is_object()) return ErrorAnswer(kErrorNotAnObject);
    const auto method = request.find("method");
    if (method == request.end() || !method->is_string()) return ErrorAnswer(kErrorMethodNotText);
    const auto origin = request.find("origin");
    if (origin != request.end() && !origin->is_string()) return ErrorAnswer(kErrorOriginNotText);
    if (method->get_ref<const std::string&>() != "getCID") return ErrorAnswer(kErrorUnknownMethod);
    if (!OriginAllowed(request.end(), origin, handlers.originPolicy)) {
        return ErrorAnswer(kErrorOriginNotAllowed);
    }
    return Serialise(json{{"cid", handlers.obtainComputerId()}});
}

}  // namespace

std::string ErrorAnswer(const std::string& text) {
    return Serialise(json{{"error", text}});
}

std::string AnswerRequest(const std::string& body, const RequestHandlers& handlers) {
    try {
        const json request = json::parse(body, nullptr, /*allow_exceptions=*/false);
        if (request.is_discarded()) return ErrorAnswer(kErrorMalformedJson);
        return AnswerParsed(request, handlers);
    } catch (const std::exception&) {
        try {
            return ErrorAnswer(kErrorInternal);
        } catch (const std::exception&) {
            return "{\"error\":\"Internal error\"}";
        }
    }
}

}  // namespace vlm
