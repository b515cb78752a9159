// The native host's byte stream from the browser, as the fuzzer writes it: every run
// ends with exit status 0 or 1, and what goes out is whole frames, each a JSON object
// of one answer's members (a "cid"; an "error" text with its "code"; a "policy"; or
// hello's three), with an "id" only when it is a valid one; the identifier is asked
// for only to answer with it. Inputs of odd length are served under an origin policy
// allowing one origin, read for each request.

#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "native_host/host_session.h"
#include "platform/fakes/in_memory_registry.h"
#include "tests/policy/policy_in_registry.h"

namespace {

class BufferSource final : public vlm::ByteSource {
public:
    BufferSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    size_t Read(char* buffer, size_t size) override {
        // Short reads of varying size, as a pipe gives.
        size_t n = size_ - offset_ < size ? size_ - offset_ : size;
        if (n > 1 + offset_ % 7) n = 1 + offset_ % 7;
        for (size_t k = 0; k < n; ++k) buffer[k] = static_cast<char>(data_[offset_ + k]);
        offset_ += n;
        return n;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t offset_ = 0;
};

class BufferSink final : public vlm::ByteSink {
public:
    bool Write(const char* data, size_t size) override {
        bytes.append(data, size);
        return true;
    }
    std::string bytes;
};

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BufferSource input(data, size);
    BufferSink output;
    int calls = 0;
    vlm::RequestHandlers handlers;
    handlers.obtainComputerId = [&calls] {
        ++calls;
        return std::string("1a2b3c4d");
    };
    if (size % 2 == 1) {
        handlers.readOriginPolicy = [](vlm::OriginPolicy& policy) {
            vlm::InMemoryRegistry registry;
            vlm::test::PutMachinePolicy(registry, {"http://127.0.0.1:8080", "x"});
            const vlm::PolicyLoad load = vlm::LoadOriginPolicy(registry, policy);
            Require(load == vlm::PolicyLoad::kInForce);
            return load;
        };
    }
    const int status = vlm::RunHostSession(input, output, handlers);
    Require(status == 0 || status == 1);

    int cids = 0;
    size_t at = 0;
    const std::string& out = output.bytes;
    while (at < out.size()) {
        Require(out.size() - at >= 4);
        const uint32_t length = static_cast<uint8_t>(out[at]) |
                                static_cast<uint32_t>(static_cast<uint8_t>(out[at + 1])) << 8 |
                                static_cast<uint32_t>(static_cast<uint8_t>(out[at + 2])) << 16 |
                                static_cast<uint32_t>(static_cast<uint8_t>(out[at + 3])) << 24;
        at += 4;
        Require(length <= out.size() - at);
        const auto answer = nlohmann::json::parse(out.substr(at, length), nullptr, false);
        at += length;
        Require(answer.is_object());
        if (answer.contains("id")) {
            Require(answer["id"].is_number_unsigned() && answer["id"] >= 1 &&
                    answer["id"] <= (uint64_t{1} << 53) - 1);
        }
        if (answer.contains("cid")) {
            Require(answer.size() == 1 + answer.count("id") && answer["cid"] == "1a2b3c4d");
            ++cids;
        } else if (answer.contains("error")) {
            Require(answer.size() == 2 + answer.count("id") && answer["error"].is_string() &&
                    answer["code"].is_string());
        } else if (answer.contains("policy")) {
            Require(answer.size() == 1 + answer.count("id") && answer["policy"].is_object());
        } else {
            Require(answer.size() == 3 + answer.count("id") && answer["product"] == "vl_marker" &&
                    answer["protocol"] == vlm::kProtocolLevel);
        }
    }
    Require(cids == calls);
    return 0;
}
