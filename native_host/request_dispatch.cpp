#include "native_host/request_dispatch.h"

#include <cstdint>
#include <exception>

#include <nlohmann/json.hpp>

#include "native_host/answer_text.h"
#include "native_host/message_framing.h"
#include "native_host/policy_answer.h"
#include "native_host/request_json.h"

#ifndef VLM_PRODUCT_VERSION
#error "VLM_PRODUCT_VERSION must come from the project's version"
#endif

namespace vlm {
namespace {

using nlohmann::json;

// The largest integer a JavaScript number holds exactly, so the extension's ids survive
// its JSON.parse.
constexpr uint64_t kMaxRequestId = (uint64_t{1} << 53) - 1;

std::string ErrorText(const PageError& error, const json& id) {
    json answer{{"error", error.text}, {"code", error.code}};
    if (!id.is_null()) answer["id"] = id;
    return AnswerText(answer);
}

// `members` with the request's id, when it had one; `tooLong` instead of an answer the
// browser would refuse.
std::string ResultText(json members, const json& id, const PageError& tooLong) {
    if (!id.is_null()) members["id"] = id;
    std::string text = AnswerText(members);
    if (text.size() > kMaxMessageBytes) return ErrorText(tooLong, id);
    return text;
}

// Whether `id` is a JSON integer (no fraction, no exponent) from 1 to kMaxRequestId.
bool IsRequestId(const json& id) {
    if (id.is_number_unsigned()) {
        const uint64_t value = id.get<uint64_t>();
        return value >= 1 && value <= kMaxRequestId;
    }
    // The parser gives every integer written without a minus sign as unsigned.
    return false;
}

// Whether the request's origin is allowed, for a policy in force; one without an origin is not.
bool OriginAllowed(const OriginPolicy& policy, const json* origin) {
    if (origin == nullptr) return false;
    const std::string& text = origin->get_ref<const std::string&>();
    return IsOriginAllowed(policy, text.data(), text.size());
}

// The member `name` of `request`, or null when it has none.
const json* Member(const json& request, const char* name) {
    const auto found = request.find(name);
    return found == request.end() ? nullptr : &*found;
}

PolicyLoad ReadPolicy(const RequestHandlers& handlers, OriginPolicy& policy) {
    if (!handlers.readOriginPolicy) return PolicyLoad::kNoPolicy;
    return handlers.readOriginPolicy(policy);
}

std::string AnswerGetCid(const json* origin, const json* userAllowed, const json& id,
                         const RequestHandlers& handlers) {
    OriginPolicy policy;
    if (ReadPolicy(handlers, policy) == PolicyLoad::kOutOfMemory) return ErrorText(kInternal, id);
    if (policy.InForce()) {
        if (!OriginAllowed(policy, origin)) return ErrorText(kOriginNotAllowed, id);
    } else if (userAllowed != nullptr && !userAllowed->get<bool>()) {
        return ErrorText(kConsentRequired, id);
    }
    return ResultText(json{{"cid", handlers.obtainComputerId()}}, id, kAnswerTooLong);
}

std::string AnswerPolicy(const json& id, const RequestHandlers& handlers) {
    OriginPolicy policy;
    if (ReadPolicy(handlers, policy) == PolicyLoad::kOutOfMemory) return ErrorText(kInternal, id);
    // Written an entry at a time, and given up once over the limit, so that a long
    // policy never makes a long answer only to refuse it.
    std::string text = "{";
    if (!id.is_null()) text += "\"id\":" + AnswerText(id) + ",";
    text += "\"policy\":";
    const bool whole = WritePolicyAsJson(policy, [&text](const std::string& piece) {
        text += piece;
        return text.size() < kMaxMessageBytes;
    });
    text += "}";
    if (!whole || text.size() > kMaxMessageBytes) return ErrorText(kPolicyTooLong, id);
    return text;
}

std::string AnswerHello(const json& id) {
    return ResultText(json{{"product", "vl_marker"},
                           {"version", VLM_PRODUCT_VERSION},
                           {"protocol", kProtocolLevel}},
                      id, kInternal);
}

std::string AnswerMethod(const json& request, const json& id, const RequestHandlers& handlers) {
    const json* method = Member(request, "method");
    if (method == nullptr || !method->is_string()) return ErrorText(kMethodNotText, id);
    const json* origin = Member(request, "origin");
    if (origin != nullptr && !origin->is_string()) return ErrorText(kOriginNotText, id);
    const json* userAllowed = Member(request, "userAllowed");
    if (userAllowed != nullptr && !userAllowed->is_boolean()) {
        return ErrorText(kUserAllowedNotBoolean, id);
    }
    const std::string& name = method->get_ref<const std::string&>();
    if (name == "getCID") return AnswerGetCid(origin, userAllowed, id, handlers);
    if (name == "hello") return AnswerHello(id);
    if (name == "policy") return AnswerPolicy(id, handlers);
    return ErrorText(kUnknownMethod, id);
}

std::string AnswerParsed(const json& request, const RequestHandlers& handlers) {
    if (!request.is_object()) return ErrorText(kNotAnObject, nullptr);
    json id;
    if (const json* given = Member(request, "id")) {
        if (!IsRequestId(*given)) return ErrorText(kIdNotValid, nullptr);
        id = *given;
    }
    // A failure in the store still answers this request by its id.
    try {
        return AnswerMethod(request, id, handlers);
    } catch (const std::exception&) {
        return ErrorText(kInternal, id);
    }
}

}  // namespace

std::string ErrorAnswer(const PageError& error) { return ErrorText(error, nullptr); }

std::string AnswerRequest(const std::string& body, const RequestHandlers& handlers) {
    try {
        const json request = ParseRequestBody(body);
        if (request.is_discarded()) return ErrorAnswer(kMalformedJson);
        return AnswerParsed(request, handlers);
    } catch (const std::exception&) {
        try {
            return ErrorAnswer(kInternal);
        } catch (const std::exception&) {
            return std::string("{\"code\":\"") + kInternal.code + "\",\"error\":\"" +
                   kInternal.text + "\"}";
        }
    }
}

}  // namespace vlm
