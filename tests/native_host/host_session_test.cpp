// One connection's byte stream in, the answers out: each case of a table is checked with
// the input delivered whole and one byte per read, so no answer depends on how reads
// split. The texts and codes are written out here, not taken from the shared table, so
// that a changed text shows as a broken answer.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "native_host/host_session.h"
#include "native_host/message_framing.h"
#include "platform/fakes/in_memory_registry.h"
#include "tests/policy/policy_in_registry.h"

namespace {

using nlohmann::json;

// Hands a session a prepared byte string through the ByteSource interface and records how it was
// read: `largestRead` shows the buffer it offered, Unread() what it left behind, and `beforeRead`
// lets a test act at an exact place in the stream.
class StringSource final : public vlm::ByteSource {
public:
    // `chunk` caps what one read returns. With 1 the session must put even a four-byte length
    // together from four reads; with 1 << 30 the cap never bites for these inputs, and a read
    // returns all that was asked for, as far as the bytes go.
    StringSource(std::string bytes, size_t chunk) : bytes_(std::move(bytes)), chunk_(chunk) {}
    size_t Read(char* buffer, size_t size) override {
        largestRead = std::max(largestRead, size);
        // Runs before any byte is copied, with the offset of the first byte this read would give,
        // so a change made here is in place before the session sees that byte. It also runs for a
        // read at the end of the input.
        if (beforeRead) beforeRead(offset_);
        // At the end the third term is 0, so the read returns 0, which is how the session learns
        // that the input has ended. `offset_` never passes the size, so the subtraction cannot
        // wrap.
        const size_t n = std::min({size, chunk_, bytes_.size() - offset_});
        bytes_.copy(buffer, n, offset_);
        offset_ += n;
        return n;
    }
    // Counts bytes not yet handed out. Bytes a session had read ahead and not used would count as
    // read, so an exact expectation here also checks that it took no more than it needed.
    size_t Unread() const { return bytes_.size() - offset_; }
    // This is the size asked for, not the number of bytes returned: with one byte per read it
    // still shows the buffer's size.
    size_t largestRead = 0;  // the largest buffer a read was given
    std::function<void(size_t offset)> beforeRead;

private:
    std::string bytes_;
    size_t chunk_;
    size_t offset_ = 0;
};

class StringSink final : public vlm::ByteSink {
public:
    // A refused write leaves `bytes` as it was, so after a session with `refuse` set the answers
    // parse as an empty list.
    bool Write(const char* data, size_t size) override {
        if (refuse) return false;
        bytes.append(data, size);
        return true;
    }
    std::string bytes;
    bool refuse = false;
};

// Puts the lowest byte first, the order ParseAnswers reads back: 0x0D0A becomes 0A 0D 00 00. The
// cast keeps just the low eight bits of each shifted value. The prefix is built apart from any
// body, so a test can announce a length that the bytes after it do not match.
std::string LengthPrefix(uint32_t length) {
    std::string prefix;
    for (int shift = 0; shift < 32; shift += 8) prefix.push_back(static_cast<char>(length >> shift));
    return prefix;
}
// The length counts bytes, not characters, and zero bytes in `body` count too. The 19 bytes of
// {"method":"getCID"} give the prefix 13 00 00 00 and a frame of 23 bytes.
std::string Frame(const std::string& body) {
    return LengthPrefix(static_cast<uint32_t>(body.size())) + body;
}
// A getCID request padded with spaces to exactly `size` bytes.
std::string PaddedGetCid(size_t size) {
    std::string body = R"({"method":"getCID"})";
    // Spaces after the closing brace are legal JSON, so the request means the same at each length.
    // A `size` under 19 would cut the request itself; the smallest used here is 0x1A, or 26.
    body.resize(size, ' ');
    return body;
}

// Splits `bytes` into frames; fails the test on a frame that is cut short or too long.
std::vector<json> ParseAnswers(const std::string& bytes) {
    std::vector<json> answers;
    size_t at = 0;
    while (at < bytes.size()) {
        // An EXPECT does not stop the function, and an ASSERT cannot be used in one that returns a
        // value. Hence the same condition is tested again below to leave the loop before reading
        // past the end; the answers found so far are still returned.
        EXPECT_GE(bytes.size() - at, 4u) << "answer cut inside its length";
        if (bytes.size() - at < 4) break;
        uint32_t length = 0;
        // Starts at the highest byte, the last of the four, and shifts the sum up each time. The
        // cast to uint8_t matters where char is signed: a byte such as 0xFF would otherwise widen
        // to a negative number and set all the higher bits.
        for (int k = 3; k >= 0; --k) length = length << 8 | static_cast<uint8_t>(bytes[at + k]);
        at += 4;
        EXPECT_LE(length, bytes.size() - at) << "answer cut inside its body";
        EXPECT_LE(length, vlm::kMaxMessageBytes) << "an answer browsers refuse";
        if (length > bytes.size() - at) break;
        // Text that is not valid JSON makes parse throw, which ends the test as a failure, so each
        // answer compared later has also been shown to be JSON.
        answers.push_back(json::parse(bytes.substr(at, length)));
        at += length;
    }
    return answers;
}

json Cid(const char* text) { return json{{"cid", text}}; }
json Error(const char* text, const char* code) { return json{{"error", text}, {"code", code}}; }
// Takes the answer by value, so the shared constants below stay without an id. Where the member is
// added does not matter, since JSON objects are compared by their members and not by their text.
json WithId(json answer, uint64_t id) {
    answer["id"] = id;
    return answer;
}

const json kUnknownMethod = Error("Unknown method", "unknown-method");
const json kMalformed = Error("Malformed JSON", "malformed-request");
const json kRefused = Error("Origin not allowed", "origin-not-allowed");
const json kConsentRequired = Error("The user has not allowed this site", "consent-required");
const json kIdNotValid = Error("Request id is not an integer from 1 to 2^53-1", "malformed-request");
const json kTooLong = Error("Message too long", "malformed-request");
// The version comes from a macro set outside this file, so a new product version needs no change
// here. The protocol number is written out, and raising it in the host breaks these tests until it
// is changed here as well.
const json kHello = {{"product", "vl_marker"}, {"version", VLM_PRODUCT_VERSION}, {"protocol", 2}};

const std::string kGetCid = Frame(R"({"method":"getCID"})");
// One byte over the limit, so dropped and answered with kTooLong.
const std::string kOverLongRequest =
    LengthPrefix(vlm::kMaxMessageBytes + 1) + PaddedGetCid(vlm::kMaxMessageBytes + 1);

// What the store gives at its `call`th use in a session, counted from 1.
using Store = std::string (*)(int call);
std::string HoldsTheId(int) { return "1a2b3c4d"; }
// Neither 0xE9 followed by 0xFF nor 0xFF itself is valid UTF-8. The answer is expected to hold one
// U+FFFD for each of the two bytes after "ab".
std::string HoldsTextThatIsNotUtf8(int) { return "ab\xe9\xff"; }
std::string HoldsNothing(int) { return ""; }
// Depends on a count that begins anew with each session: calls 1 and 2 throw, call 3 gives the
// identifier. A counter shared between two runs of a case would make the second run succeed at
// once.
std::string OutOfMemoryAtFirstTwoCalls(int call) {
    if (call <= 2) throw std::bad_alloc();
    return "1a2b3c4d";
}

// Handlers over `store`, counting in `calls` how often it is asked.
vlm::RequestHandlers CountingHandlers(int& calls, Store store = HoldsTheId) {
    vlm::RequestHandlers handlers;
    // The count rises before the store is called, so a call that throws is counted too. `calls` is
    // held by reference and must outlive the handlers; `store` is a plain function pointer and is
    // copied.
    handlers.obtainComputerId = [&calls, store] { return store(++calls); };
    return handlers;
}

using PolicySource = std::function<vlm::PolicyLoad(vlm::OriginPolicy&)>;

// A policy source reading `registry` afresh at each call, as the program reads Windows'.
PolicySource ReadFrom(vlm::InMemoryRegistry& registry) {
    return [&registry](vlm::OriginPolicy& policy) { return vlm::LoadOriginPolicy(registry, policy); };
}

using vlm::test::PutMachinePolicy;

// What one session left to be seen from outside. `identifierCalls` tells a refusal made before the
// store was asked from one made after the identifier had already been obtained, which the answers
// alone cannot show.
struct Served {
    int exitStatus;
    std::vector<json> answers;
    int identifierCalls;
};

// A session over `input`, with the store holding the identifier and `readPolicy` the
// policy source.
Served Serve(vlm::ByteSource& input, PolicySource readPolicy) {
    StringSink output;
    int calls = 0;
    vlm::RequestHandlers handlers = CountingHandlers(calls);
    // Set before the session starts; RunCases leaves this handler alone, and its requests are
    // answered with no policy in force.
    handlers.readOriginPolicy = std::move(readPolicy);
    const int exitStatus = vlm::RunHostSession(input, output, handlers);
    return {exitStatus, ParseAnswers(output.bytes), calls};
}
Served Serve(const std::string& input, PolicySource readPolicy) {
    // The source lives in this frame, which is enough because the session has ended before the
    // call returns.
    StringSource source(input, 1 << 30);
    return Serve(source, std::move(readPolicy));
}

// The tables fill these fields by position, so their order matters. The last three have defaults,
// and a case that needs `outputClosed` must spell out `store` before it.
struct SessionCase {
    const char* name;
    std::string input;
    std::vector<json> answers;
    int exitStatus;
    int identifierCalls;
    Store store = HoldsTheId;
    bool outputClosed = false;  // every write refused, as when the browser has gone
    size_t unreadBytes = 0;     // input left when the session ends
};

// The source, sink and counter are made anew for each run, so both ways of reading start from the
// same state and must give the same answers, exit status, number of store calls and unread bytes.
void RunCases(const std::vector<SessionCase>& cases) {
    for (const SessionCase& c : cases) {
        for (size_t chunk : {size_t{1} << 30, size_t{1}}) {
            SCOPED_TRACE(std::string(c.name) + (chunk == 1 ? ", one byte per read" : ""));
            StringSource input(c.input, chunk);
            StringSink output;
            output.refuse = c.outputClosed;
            int calls = 0;
            vlm::RequestHandlers handlers = CountingHandlers(calls, c.store);
            EXPECT_EQ(vlm::RunHostSession(input, output, handlers), c.exitStatus);
            EXPECT_EQ(ParseAnswers(output.bytes), c.answers);
            EXPECT_EQ(calls, c.identifierCalls);
            EXPECT_EQ(input.Unread(), c.unreadBytes);
        }
    }
}

// Requests as the first release's extension sends them (no id): answered as that
// release's host answered them, with `code` beside each error.
TEST(HostSession, AnswersTheFirstReleasesRequestsAsItDid) {
    RunCases({
        {"empty input ends cleanly", "", {}, 0, 0},
        {"getCID answers the identifier", kGetCid, {Cid("1a2b3c4d")}, 0, 1},
        {"one connection serves many requests", kGetCid + kGetCid + kGetCid,
         {Cid("1a2b3c4d"), Cid("1a2b3c4d"), Cid("1a2b3c4d")}, 0, 3},
        {"an origin member is accepted",
         Frame(R"({"origin":"http://127.0.0.1:8080","method":"getCID"})"), {Cid("1a2b3c4d")}, 0, 1},
        {"other methods are unknown",
         Frame(R"({"method":"getcid"})") + Frame(R"({"method":"getCID "})") + Frame(R"({"method":""})"),
         {kUnknownMethod, kUnknownMethod, kUnknownMethod}, 0, 0},
        {"malformed JSON is answered and the next request still served",
         Frame(R"({"method":)") + Frame("{\"method\":\"getCID\"} x") + kGetCid,
         {kMalformed, kMalformed, Cid("1a2b3c4d")}, 0, 1},
        {"an empty message is malformed", Frame(""), {kMalformed}, 0, 0},
        {"a byte-order mark before the JSON is malformed; the same bytes inside text are not",
         Frame("\xEF\xBB\xBF{\"method\":\"getCID\"}") +
             Frame("{\"method\":\"getCID\",\"origin\":\"\xEF\xBB\xBF\"}"),
         {kMalformed, Cid("1a2b3c4d")}, 0, 1},
        {"a member named twice in one object, at any depth, is malformed",
         Frame(R"({"method":"getCID","method":"getCID"})") +
             Frame(R"({"id":1,"method":"getCID","userAllowed":false,"userAllowed":true})") +
             Frame(R"({"method":"getCID","a":1,"a":2})") +
             Frame(R"({"method":"getCID","x":[{"a":1},{"a":1,"b":{"c":0,"d":0,"c":0}}]})"),
         {kMalformed, kMalformed, kMalformed, kMalformed}, 0, 0},
        {"one name in different objects is no duplicate",
         Frame(R"({"method":"getCID","x":{"method":1,"a":{"a":{}}},"y":[{"a":1},{"a":1}]})"),
         {Cid("1a2b3c4d")}, 0, 1},
        {"text that is not UTF-8 is malformed", Frame("{\"method\":\"getCID\xff\"}"), {kMalformed}, 0, 0},
        {"a request, a zero byte, then bytes that are not UTF-8",
         Frame(std::string("{\"method\":\"getCID\"}\0\xff\xfe", 22)) +
             Frame(std::string("{\"method\":\"getCID\"}\0", 20)),
         {kMalformed, kMalformed}, 0, 0},
        {"UTF-8 that is not the shortest form, or is a surrogate, or over U+10FFFF",
         Frame("{\"method\":\"getCID\",\"origin\":\"\xc0\xaf\"}") +
             Frame("{\"method\":\"getCID\",\"origin\":\"\xe0\x80\xaf\"}") +
             Frame("{\"method\":\"getCID\",\"origin\":\"\xed\xa0\x80\"}") +
             Frame("{\"method\":\"getCID\",\"origin\":\"\xf4\x90\x80\x80\"}") +
             Frame("{\"method\":\"getCID\",\"origin\":\"\xe2\x82\"}"),
         {kMalformed, kMalformed, kMalformed, kMalformed, kMalformed}, 0, 0},
        {"UTF-8 of two, three and four bytes is text",
         Frame("{\"method\":\"getCID\",\"origin\":\"\xc3\xa9\xe2\x82\xac\xef\xbf\xbd\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf\"}"),
         {Cid("1a2b3c4d")}, 0, 1},
        {"requests of the wrong type",
         Frame("[]") + Frame(R"("getCID")") + Frame("{}") + Frame(R"({"method":1})") +
             Frame(R"({"method":["getCID"]})") + Frame(R"({"method":"getCID","origin":5})") +
             Frame(R"({"method":"getCID","origin":null})"),
         {Error("Request is not a JSON object", "malformed-request"),
          Error("Request is not a JSON object", "malformed-request"),
          Error("Request has no method text", "malformed-request"),
          Error("Request has no method text", "malformed-request"),
          Error("Request has no method text", "malformed-request"),
          Error("Request origin is not text", "malformed-request"),
          Error("Request origin is not text", "malformed-request")},
         0, 0},
        // Text mode's 1A and 0D 0A bytes matter only on real streams (the run under Wine);
        // here these lengths need each of their three low bytes read in its place.
        {"lengths holding 0x1A, 0x0D and 0x0A bytes, up to the third byte",
         Frame(PaddedGetCid(0x1A)) + Frame(PaddedGetCid(0x0D0A)) + Frame(PaddedGetCid(0x0A0D1A)),
         {Cid("1a2b3c4d"), Cid("1a2b3c4d"), Cid("1a2b3c4d")}, 0, 3},
        {"a message of exactly 1 MiB is served", Frame(PaddedGetCid(vlm::kMaxMessageBytes)),
         {Cid("1a2b3c4d")}, 0, 1},
        {"over 1 MiB is dropped and answered, and the connection goes on",
         kGetCid + kOverLongRequest + kGetCid, {Cid("1a2b3c4d"), kTooLong, Cid("1a2b3c4d")}, 0, 2},
        {"input ending inside an over-long message", kGetCid + LengthPrefix(0xFFFFFFFFu) + "{}",
         {Cid("1a2b3c4d"), kTooLong}, 1, 1},
        {"input ending inside a length", kGetCid + std::string("\x13\x00", 2),
         {Cid("1a2b3c4d"), Error("Truncated message", "malformed-request")}, 1, 1},
        {"input ending inside a body", kGetCid.substr(0, kGetCid.size() - 1),
         {Error("Truncated message", "malformed-request")}, 1, 0},
    });
}

// Requests with ids, `hello` and `userAllowed`, with no policy in force.
TEST(HostSession, EchoesEachRequestsIdAndAnswersHello) {
    // 9007199254740991, up to which a double, and so a JavaScript number, holds each integer
    // exactly. The 1 must be 64 bits wide, as shifting an int by 53 is undefined.
    const uint64_t largestId = (uint64_t{1} << 53) - 1;
    // An id must be written as an integer: 1.0 and 1e0 are refused although their value is 1, and
    // 18446744073709551616 is 2^64, one more than 64 bits hold. A bad id is not echoed, while an
    // error found after a good id carries it, so the id has to be checked before the other
    // members. A request without `userAllowed` is served; only an explicit false brings
    // "consent-required", and then the store is not asked.
    RunCases({
        {"ids come back with their answers, in order",
         Frame(R"({"id":3,"method":"getCID"})") + Frame(R"({"method":"hello","id":1})") +
             Frame(R"({"id":9007199254740991,"method":"getCID","origin":"https://a.example"})") +
             Frame(R"({"id":2,"method":"nope"})"),
         {WithId(Cid("1a2b3c4d"), 3), WithId(kHello, 1), WithId(Cid("1a2b3c4d"), largestId),
          WithId(kUnknownMethod, 2)},
         0, 2},
        {"hello without an id, with the extension's own members",
         Frame(R"({"method":"hello","protocol":2,"version":"9.9.9.9"})"), {kHello}, 0, 0},
        {"an id outside 1 to 2^53-1, or not an integer, is answered without one",
         Frame(R"({"id":0,"method":"getCID"})") + Frame(R"({"id":-1,"method":"getCID"})") +
             Frame(R"({"id":9007199254740992,"method":"getCID"})") +
             Frame(R"({"id":18446744073709551616,"method":"getCID"})") +
             Frame(R"({"id":1.5,"method":"getCID"})") + Frame(R"({"id":1.0,"method":"getCID"})") +
             Frame(R"({"id":1e0,"method":"getCID"})") + Frame(R"({"id":"1","method":"getCID"})") +
             Frame(R"({"id":null,"method":"getCID"})") + Frame(R"({"id":[1],"method":"getCID"})"),
         std::vector<json>(10, kIdNotValid), 0, 0},
        {"errors after the id carry it",
         Frame(R"({"id":5})") + Frame(R"({"id":6,"method":"getCID","origin":7})") +
             Frame(R"({"id":7,"method":"getCID","userAllowed":"yes"})"),
         {WithId(Error("Request has no method text", "malformed-request"), 5),
          WithId(Error("Request origin is not text", "malformed-request"), 6),
          WithId(Error("Request userAllowed is not true or false", "malformed-request"), 7)},
         0, 0},
        {"no policy: the user's choice decides",
         Frame(R"({"id":1,"method":"getCID","userAllowed":true})") +
             Frame(R"({"id":2,"method":"getCID","userAllowed":false})") +
             Frame(R"({"method":"getCID","userAllowed":false})"),
         {WithId(Cid("1a2b3c4d"), 1), WithId(kConsentRequired, 2), kConsentRequired}, 0, 1},
    });
}

// A getCID request carrying `origin` as its member's JSON (none when empty).
std::string GetCidFrom(const std::string& originJson) {
    if (originJson.empty()) return kGetCid;
    // The origin is inserted as raw JSON, so callers bring their own quotes. This lets them pass
    // "null" in quotes, the text browsers send for an opaque origin, as distinct from a JSON null.
    return Frame(R"({"method":"getCID","origin":)" + originJson + "}");
}

// These cases all end with exit status 0, so the table has no column for it. A count of 0 in
// `identifierCalls` proves that the refusal came before the store was touched.
struct PolicyCase {
    const char* name;
    std::vector<std::string> policy;  // AllowedOrigins in HKLM; empty: no policy
    std::string input;
    std::vector<json> answers;
    int identifierCalls;
};

// With a policy in force only a request whose origin it allows is answered, whatever
// the user chose, and a refused one obtains nothing; without one, every request is
// answered as always.
TEST(HostSession, AnswersOnlyTheOriginsThePolicyAllows) {
    const std::vector<std::string> loopback = {"http://127.0.0.1:8080"};
    const PolicyCase cases[] = {
        {"no policy: any origin or none", {},
         GetCidFrom(R"("https://tracker.example")") + GetCidFrom(""),
         {Cid("1a2b3c4d"), Cid("1a2b3c4d")}, 2},
        {"the allowed origin", loopback, GetCidFrom(R"("http://127.0.0.1:8080")"), {Cid("1a2b3c4d")}, 1},
        {"the same page by another host name", loopback, GetCidFrom(R"("http://localhost:8080")"),
         {kRefused}, 0},
        {"another port", loopback, GetCidFrom(R"("http://127.0.0.1:8081")"), {kRefused}, 0},
        {"no origin member", loopback, GetCidFrom(""), {kRefused}, 0},
        {"empty and opaque origins", loopback, GetCidFrom(R"("")") + GetCidFrom(R"("null")"),
         {kRefused, kRefused}, 0},
        {"an origin with a path", loopback, GetCidFrom(R"("http://127.0.0.1:8080/")"), {kRefused}, 0},
        {"a refusal leaves the connection serving", loopback,
         GetCidFrom(R"("http://localhost:8080")") + GetCidFrom(R"("http://127.0.0.1:8080")"),
         {kRefused, Cid("1a2b3c4d")}, 1},
        {"other errors come first", loopback,
         Frame(R"({"method":"getCid","origin":"http://localhost:8080"})") +
             Frame(R"({"method":"getCID","origin":1})"),
         {kUnknownMethod, Error("Request origin is not text", "malformed-request")}, 0},
        {"no entry valid", {"127.0.0.1:8080", "http://127.0.0.1:8080/"},
         GetCidFrom(R"("http://127.0.0.1:8080")"), {kRefused}, 0},
        {"the allow-list decides over the user's choice", loopback,
         Frame(R"({"id":1,"method":"getCID","origin":"http://127.0.0.1:8080","userAllowed":false})") +
             Frame(R"({"id":2,"method":"getCID","origin":"http://localhost:8080","userAllowed":true})"),
         {WithId(Cid("1a2b3c4d"), 1), WithId(kRefused, 2)}, 1},
    };
    for (const PolicyCase& c : cases) {
        SCOPED_TRACE(c.name);
        vlm::InMemoryRegistry registry;
        if (!c.policy.empty()) PutMachinePolicy(registry, c.policy);
        const Served served = Serve(c.input, ReadFrom(registry));
        EXPECT_EQ(served.exitStatus, 0);
        EXPECT_EQ(served.answers, c.answers);
        EXPECT_EQ(served.identifierCalls, c.identifierCalls);
        EXPECT_EQ(registry.OpenHandleCount(), 0u);
    }
}

// The administrator changes the policy between requests on one open connection: each
// request is answered by the policy as it is when that request is read.
TEST(HostSession, PolicyChangeAppliesToTheNextRequest) {
    const std::string ask = Frame(R"({"method":"getCID","origin":"https://a.example"})");
    const std::vector<std::function<void(vlm::InMemoryRegistry&)>> before = {
        [](auto& registry) { PutMachinePolicy(registry, {"https://b.example"}); },
        [](auto& registry) { PutMachinePolicy(registry, {"https://b.example", "https://a.example"}); },
        [](auto& registry) { PutMachinePolicy(registry, {"https://b.example"}); },
        [](auto& registry) { registry.RemoveKey(vlm::test::kMachinePolicyKey); },
        [](auto& registry) { vlm::test::PutUserPolicy(registry, {"https://b.example"}); },
    };
    std::string input;
    std::vector<size_t> starts;
    for (size_t k = 0; k < before.size(); ++k) {
        starts.push_back(input.size());
        input += ask;
    }
    for (size_t chunk : {size_t{1} << 30, size_t{1}}) {
        SCOPED_TRACE(chunk == 1 ? "one byte per read" : "whole");
        vlm::InMemoryRegistry registry;
        StringSource source(input, chunk);
        source.beforeRead = [&](size_t offset) {
            for (size_t k = 0; k < starts.size(); ++k) {
                if (offset == starts[k]) before[k](registry);
            }
        };
        const Served served = Serve(source, ReadFrom(registry));
        EXPECT_EQ(served.exitStatus, 0);
        EXPECT_EQ(served.answers,
                  (std::vector<json>{kRefused, Cid("1a2b3c4d"), kRefused, Cid("1a2b3c4d"), kRefused}));
    }
}

json PolicyAnswer(json description) { return json{{"policy", std::move(description)}}; }

// `policy` describes the policy read for that request, with the diagnostics' texts.
TEST(HostSession, PolicyRequestDescribesThePolicyInForce) {
    struct Case {
        const char* name;
        std::function<void(vlm::InMemoryRegistry&)> setUp;
        json description;
    } const cases[] = {
        {"none", [](auto&) {},
         {{"inForce", false}, {"source", "none"}, {"fault", nullptr}, {"entries", json::array()}}},
        {"the machine's entries, in use and ignored",
         [](auto& registry) { PutMachinePolicy(registry, {"https://*.Example.com", "https://example.com/"}); },
         {{"inForce", true}, {"source", "machine"}, {"fault", nullptr},
          {"entries",
           {{{"entry", "https://*.Example.com"}, {"allowed", true}, {"reason", "valid"},
             {"matches", "https://*.example.com:443"}},
            {{"entry", "https://example.com/"}, {"allowed", false},
             {"reason", "path, query or fragment after the host (an origin has none, not even /)"}}}}}},
        {"the user's, when the machine has none",
         [](auto& registry) { vlm::test::PutUserPolicy(registry, {"http://127.0.0.1:8080"}); },
         {{"inForce", true}, {"source", "user"}, {"fault", nullptr},
          {"entries",
           {{{"entry", "http://127.0.0.1:8080"}, {"allowed", true}, {"reason", "valid"},
             {"matches", "http://127.0.0.1:8080"}}}}}},
        {"a value of the wrong type",
         [](auto& registry) {
             vlm::test::PutPolicy(registry, vlm::test::kMachinePolicyKey, vlm::kRegSz, "https://a.example");
         },
         {{"inForce", true}, {"source", "machine"},
          {"fault", "value of type REG_SZ, not REG_MULTI_SZ: no page may ask"},
          {"entries", json::array()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vlm::InMemoryRegistry registry;
        c.setUp(registry);
        const Served served =
            Serve(Frame(R"({"id":4,"method":"policy"})") + Frame(R"({"method":"policy"})"),
                  ReadFrom(registry));
        EXPECT_EQ(served.exitStatus, 0);
        EXPECT_EQ(served.answers,
                  (std::vector<json>{WithId(PolicyAnswer(c.description), 4), PolicyAnswer(c.description)}));
        EXPECT_EQ(served.identifierCalls, 0);
    }
}

// An answer browsers would refuse (over 1 MiB) is replaced by an error, and the
// connection goes on.
TEST(HostSession, AnswerOverTheLimitBecomesAnError) {
    const size_t cidOverhead = std::string(R"({"cid":"","id":1})").size();
    struct Case {
        const char* name;
        std::string stored;
        json answer;
    } const cases[] = {
        {"an answer of exactly 1 MiB is sent", std::string(vlm::kMaxMessageBytes - cidOverhead, 'a'),
         Cid(std::string(vlm::kMaxMessageBytes - cidOverhead, 'a').c_str())},
        {"one byte more is not",  std::string(vlm::kMaxMessageBytes - cidOverhead + 1, 'a'),
         Error("Stored identifier too long to send", "internal-error")},
        {"the limit counts the answer as escaped", std::string(200 * 1024, '\x01'),
         Error("Stored identifier too long to send", "internal-error")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StringSource input(Frame(R"({"id":1,"method":"getCID"})") + Frame(R"({"method":"hello"})"),
                           1 << 30);
        StringSink output;
        vlm::RequestHandlers handlers;
        handlers.obtainComputerId = [&c] { return c.stored; };
        EXPECT_EQ(vlm::RunHostSession(input, output, handlers), 0);
        // Not EXPECT_EQ: it would print a megabyte.
        EXPECT_TRUE(ParseAnswers(output.bytes) == (std::vector<json>{WithId(c.answer, 1), kHello}));
    }

    vlm::InMemoryRegistry registry;
    PutMachinePolicy(registry, std::vector<std::string>(30000, "x"));
    const Served served = Serve(Frame(R"({"id":2,"method":"policy"})") + kGetCid, ReadFrom(registry));
    EXPECT_EQ(served.exitStatus, 0);
    EXPECT_EQ(served.answers,
              (std::vector<json>{WithId(Error("Origin policy too long to send", "internal-error"), 2),
                                 kRefused}));
}

TEST(HostSession, OverlongMessageIsDroppedThroughASmallBuffer) {
    const uint32_t length = 3 * vlm::kMaxMessageBytes;
    // The source gives as much as it is asked for, so the session's own buffer is the only thing
    // that limits a read.
    StringSource input(LengthPrefix(length) + std::string(length, ' ') + kGetCid, 1 << 30);
    StringSink output;
    int calls = 0;
    vlm::RequestHandlers handlers = CountingHandlers(calls);
    EXPECT_EQ(vlm::RunHostSession(input, output, handlers), 0);
    // The second answer proves that exactly 3 MiB were dropped: a byte too many or too few would
    // make the next length come out wrong.
    EXPECT_EQ(ParseAnswers(output.bytes), (std::vector<json>{kTooLong, Cid("1a2b3c4d")}));
    EXPECT_EQ(input.Unread(), 0u);
    EXPECT_LE(input.largestRead, 64u * 1024) << "the body was read whole, so held whole";
}

// The store's text is answered as the plug-in gives it, always as valid JSON; a failure
// inside the store answers that request with an error and the connection goes on.
TEST(HostSession, AnswersWhatTheStoreGives) {
    const json internal = Error("Internal error", "internal-error");
    // The replaced bytes show in the expected text as EF BF BD, the UTF-8 form of U+FFFD. In the
    // last case the count is 3 because the two calls that threw are counted, and the second error
    // carries id 8, so the id survives the exception.
    RunCases({
        {"text that is not UTF-8 still gives valid JSON", kGetCid,
         {Cid("ab\xef\xbf\xbd\xef\xbf\xbd")}, 0, 1, HoldsTextThatIsNotUtf8},
        {"empty text is answered as empty", kGetCid, {Cid("")}, 0, 1, HoldsNothing},
        {"out of memory inside the store",
         kGetCid + Frame(R"({"id":8,"method":"getCID"})") + kGetCid,
         {internal, WithId(internal, 8), Cid("1a2b3c4d")}, 0, 3, OutOfMemoryAtFirstTwoCalls},
    });
}

TEST(HostSession, PolicyOutOfMemoryRefusesWithAnInternalError) {
    // The policy source reports the failure and leaves the policy object as it got it. Were that
    // taken for "no policy", the first request would be given the identifier, and both the answers
    // and the zero count below would show it.
    const Served served =
        Serve(Frame(R"({"id":1,"method":"getCID"})") + Frame(R"({"id":2,"method":"policy"})"),
              [](vlm::OriginPolicy&) { return vlm::PolicyLoad::kOutOfMemory; });
    EXPECT_EQ(served.exitStatus, 0);
    const json internal = Error("Internal error", "internal-error");
    EXPECT_EQ(served.answers, (std::vector<json>{WithId(internal, 1), WithId(internal, 2)}));
    EXPECT_EQ(served.identifierCalls, 0);
}

// When the browser has gone, the session ends at the first answer it cannot send and
// reads no further request.
TEST(HostSession, ClosedOutputEndsTheSession) {
    // In both cases just the last request, 23 bytes, stays unread. In the first the store is asked
    // once, since the closed output is noticed only when the answer is written. In the second the
    // over-long body has been read to its end before its error is tried; otherwise more than 23
    // bytes would remain.
    RunCases({
        {"after an answer", kGetCid + kGetCid, {}, 1, 1, HoldsTheId, true, kGetCid.size()},
        {"after an over-long message's error", kOverLongRequest + kGetCid, {}, 1, 0, HoldsTheId, true,
         kGetCid.size()},
    });
}

}  // namespace
