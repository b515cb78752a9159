// One connection's byte stream in, the answers out: each case is checked with the input
// delivered whole and one byte per read, so no answer depends on how reads split.

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "native_host/host_session.h"
#include "native_host/message_framing.h"
#include "tests/policy/fake_policy_registry.h"

namespace {

using nlohmann::json;

class StringSource final : public vlm::ByteSource {
public:
    StringSource(std::string bytes, size_t chunk) : bytes_(std::move(bytes)), chunk_(chunk) {}
    size_t Read(char* buffer, size_t size) override {
        const size_t n = std::min({size, chunk_, bytes_.size() - offset_});
        bytes_.copy(buffer, n, offset_);
        offset_ += n;
        return n;
    }
    size_t Unread() const { return bytes_.size() - offset_; }

private:
    std::string bytes_;
    size_t chunk_;
    size_t offset_ = 0;
};

class StringSink final : public vlm::ByteSink {
public:
    bool Write(const char* data, size_t size) override {
        if (refuse) return false;
        bytes.append(data, size);
        return true;
    }
    std::string bytes;
    bool refuse = false;
};

std::string LengthPrefix(uint32_t length) {
    std::string prefix;
    for (int shift = 0; shift < 32; shift += 8) prefix.push_back(static_cast<char>(length >> shift));
    return prefix;
}
std::string Frame(const std::string& body) {
    return LengthPrefix(static_cast<uint32_t>(body.size())) + body;
}
// A getCID request padded with spaces to exactly `size` bytes.
std::string PaddedGetCid(size_t size) {
    std::string body = R"({"method":"getCID"})";
    body.resize(size, ' ');
    return body;
}

// Splits `bytes` into frames; fails the test on a frame that is cut short.
std::vector<json> ParseAnswers(const std::string& bytes) {
    std::vector<json> answers;
    size_t at = 0;
    while (at < bytes.size()) {
        EXPECT_GE(bytes.size() - at, 4u) << "answer cut inside its length";
        if (bytes.size() - at < 4) break;
        uint32_t length = 0;
        for (int k = 3; k >= 0; --k) length = length << 8 | static_cast<uint8_t>(bytes[at + k]);
        at += 4;
        EXPECT_LE(length, bytes.size() - at) << "answer cut inside its body";
        if (length > bytes.size() - at) break;
        answers.push_back(json::parse(bytes.substr(at, length)));
        at += length;
    }
    return answers;
}

// What the store gives at its `call`th request, counted from 1.
using StoreAnswer = std::string (*)(int call);

std::string Holding1a2b3c4d(int) { return "1a2b3c4d"; }
std::string HoldingTextNotUtf8(int) { return "ab\xe9\xff"; }
std::string HoldingNothing(int) { return std::string(); }
std::string OutOfMemoryOnce(int call) {
    if (call == 1) throw std::bad_alloc();
    return "1a2b3c4d";
}

struct SessionCase {
    const char* name;
    StoreAnswer store;
    std::string input;
    std::vector<json> answers;
    int exitStatus;
    int identifierCalls;
    size_t unreadBytes;  // left in the input when the session ends
};

json Cid(const char* text) { return json{{"cid", text}}; }
json Error(const char* text) { return json{{"error", text}}; }

const std::string kGetCid = Frame(R"({"method":"getCID"})");

// Handlers over `store`, counting in `calls` how often it is asked.
vlm::RequestHandlers CountingHandlers(int& calls, StoreAnswer store = Holding1a2b3c4d) {
    vlm::RequestHandlers handlers;
    handlers.obtainComputerId = [&calls, store] { return store(++calls); };
    return handlers;
}

std::vector<SessionCase> Cases() {
    const StoreAnswer cid = Holding1a2b3c4d;
    const std::string getCid = R"({"method":"getCID"})";
    const std::string tooLong = LengthPrefix(vlm::kMaxMessageBytes + 1) + getCid;
    return {
        {"empty input ends cleanly", cid, "", {}, 0, 0, 0},
        {"getCID answers the identifier", cid, kGetCid, {Cid("1a2b3c4d")}, 0, 1, 0},
        {"one connection serves many requests", cid, kGetCid + kGetCid + kGetCid,
         {Cid("1a2b3c4d"), Cid("1a2b3c4d"), Cid("1a2b3c4d")}, 0, 3, 0},
        {"an origin member is accepted", cid,
         Frame(R"({"origin":"http://127.0.0.1:8080","method":"getCID"})"), {Cid("1a2b3c4d")}, 0, 1,
         0},
        {"other methods are unknown", cid,
         Frame(R"({"method":"getcid"})") + Frame(R"({"method":"getCID "})") + Frame(R"({"method":""})"),
         {Error("Unknown method"), Error("Unknown method"), Error("Unknown method")}, 0, 0, 0},
        {"malformed JSON is answered and the next request still served", cid,
         Frame(R"({"method":)") + Frame("{\"method\":\"getCID\"} x") + kGetCid,
         {Error("Malformed JSON"), Error("Malformed JSON"), Cid("1a2b3c4d")}, 0, 1, 0},
        {"an empty message is malformed", cid, Frame(""), {Error("Malformed JSON")}, 0, 0, 0},
        {"text that is not UTF-8 is malformed", cid, Frame("{\"method\":\"getCID\xff\"}"),
         {Error("Malformed JSON")}, 0, 0, 0},
        {"requests of the wrong type", cid,
         Frame("[]") + Frame(R"("getCID")") + Frame("{}") + Frame(R"({"method":1})") +
             Frame(R"({"method":["getCID"]})") + Frame(R"({"method":"getCID","origin":5})") +
             Frame(R"({"method":"getCID","origin":null})"),
         {Error("Request is not a JSON object"), Error("Request is not a JSON object"),
          Error("Request has no method text"), Error("Request has no method text"),
          Error("Request has no method text"), Error("Request origin is not text"),
          Error("Request origin is not text")},
         0, 0, 0},
        {"a message of exactly 1 MiB is served", cid, Frame(PaddedGetCid(vlm::kMaxMessageBytes)),
         {Cid("1a2b3c4d")}, 0, 1, 0},
        {"over 1 MiB is refused unread and ends the connection", cid, kGetCid + tooLong,
         {Cid("1a2b3c4d"), Error("Message too long")}, 1, 1, getCid.size()},
        {"the largest length is refused", cid, LengthPrefix(0xFFFFFFFFu),
         {Error("Message too long")}, 1, 0, 0},
        {"input ending inside a length", cid, kGetCid + std::string("\x13\x00", 2),
         {Cid("1a2b3c4d"), Error("Truncated message")}, 1, 1, 0},
        {"input ending inside a body", cid, kGetCid.substr(0, kGetCid.size() - 1),
         {Error("Truncated message")}, 1, 0, 0},
        {"store text that is not UTF-8 still gives valid JSON", HoldingTextNotUtf8, kGetCid,
         {Cid("ab\xef\xbf\xbd\xef\xbf\xbd")}, 0, 1, 0},
        {"empty store text is answered as the plug-in gives it", HoldingNothing, kGetCid,
         {Cid("")}, 0, 1, 0},
        {"a failure inside the store is an error and the connection goes on", OutOfMemoryOnce,
         kGetCid + kGetCid, {Error("Internal error"), Cid("1a2b3c4d")}, 0, 2, 0},
    };
}

TEST(HostSession, AnswersEachInputAsFramedJson) {
    for (const SessionCase& c : Cases()) {
        for (size_t chunk : {size_t{1} << 30, size_t{1}}) {
            SCOPED_TRACE(std::string(c.name) + (chunk == 1 ? ", one byte per read" : ""));
            StringSource input(c.input, chunk);
            StringSink output;
            int calls = 0;
            vlm::RequestHandlers handlers = CountingHandlers(calls, c.store);
            EXPECT_EQ(vlm::RunHostSession(input, output, handlers), c.exitStatus);
            EXPECT_EQ(ParseAnswers(output.bytes), c.answers);
            EXPECT_EQ(calls, c.identifierCalls);
            EXPECT_EQ(input.Unread(), c.unreadBytes);
        }
    }
}

// A getCID request carrying `origin` as its member's JSON (none when empty).
std::string GetCidFrom(const std::string& originJson) {
    if (originJson.empty()) return kGetCid;
    return Frame(R"({"method":"getCID","origin":)" + originJson + "}");
}

struct PolicyCase {
    const char* name;
    std::vector<std::string> policy;  // AllowedOrigins in HKLM; empty: no policy
    std::string input;
    std::vector<json> answers;
    int identifierCalls;
};

// With a policy in force only a request whose origin it allows is answered, and a
// refused one obtains nothing; without one, every request is answered as always.
TEST(HostSession, AnswersOnlyTheOriginsThePolicyAllows) {
    const std::vector<std::string> loopback = {"http://127.0.0.1:8080"};
    const json refused = Error("Origin not allowed");
    const PolicyCase cases[] = {
        {"no policy: any origin or none", {},
         GetCidFrom(R"("https://tracker.example")") + GetCidFrom(""),
         {Cid("1a2b3c4d"), Cid("1a2b3c4d")}, 2},
        {"the allowed origin", loopback, GetCidFrom(R"("http://127.0.0.1:8080")"), {Cid("1a2b3c4d")}, 1},
        {"the same page by another host name", loopback, GetCidFrom(R"("http://localhost:8080")"),
         {refused}, 0},
        {"another port", loopback, GetCidFrom(R"("http://127.0.0.1:8081")"), {refused}, 0},
        {"no origin member", loopback, GetCidFrom(""), {refused}, 0},
        {"empty and opaque origins", loopback, GetCidFrom(R"("")") + GetCidFrom(R"("null")"),
         {refused, refused}, 0},
        {"an origin with a path", loopback, GetCidFrom(R"("http://127.0.0.1:8080/")"), {refused}, 0},
        {"a refusal leaves the connection serving", loopback,
         GetCidFrom(R"("http://localhost:8080")") + GetCidFrom(R"("http://127.0.0.1:8080")"),
         {refused, Cid("1a2b3c4d")}, 1},
        {"other errors come first", loopback,
         Frame(R"({"method":"getCid","origin":"http://localhost:8080"})") +
             Frame(R"({"method":"getCID","origin":1})"),
         {Error("Unknown method"), Error("Request origin is not text")}, 0},
        {"no entry valid", {"127.0.0.1:8080", "http://127.0.0.1:8080/"},
         GetCidFrom(R"("http://127.0.0.1:8080")"), {refused}, 0},
    };
    for (const PolicyCase& c : cases) {
        SCOPED_TRACE(c.name);
        vlm::testing::FakePolicyRegistry registry;
        if (!c.policy.empty()) {
            registry.machine.Put(vlm::policy_registry::kRegMultiSz,
                                 vlm::testing::MultiString(c.policy));
        }
        vlm::OriginPolicy policy;
        vlm::LoadOriginPolicy(registry, policy);
        ASSERT_EQ(policy.InForce(), !c.policy.empty());
        StringSource input(c.input, 1 << 30);
        StringSink output;
        int calls = 0;
        vlm::RequestHandlers handlers = CountingHandlers(calls);
        handlers.originPolicy = &policy;
        EXPECT_EQ(vlm::RunHostSession(input, output, handlers), 0);
        EXPECT_EQ(ParseAnswers(output.bytes), c.answers);
        EXPECT_EQ(calls, c.identifierCalls);
    }
}

TEST(HostSession, ClosedOutputEndsTheSession) {
    StringSource input(kGetCid + kGetCid, 1 << 30);
    StringSink output;
    output.refuse = true;
    int calls = 0;
    vlm::RequestHandlers handlers = CountingHandlers(calls);
    EXPECT_EQ(vlm::RunHostSession(input, output, handlers), 1);
    EXPECT_EQ(calls, 1);
}

}  // namespace
