#include "native_host/request_json.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

#include "native_host/json_text.h"

namespace vlm {
namespace {

using nlohmann::json;

// The member names of every object still open during a parse, innermost last; an
// object's names are compared once it closes (sorted, so an object of many members
// costs n log n, not n squared).
class DuplicateNames {
public:
    bool Found() const { return found_; }

    bool operator()(int, json::parse_event_t event, json& parsed) {
        switch (event) {
        case json::parse_event_t::object_start:
            starts_.push_back(names_.size());
            break;
        case json::parse_event_t::key:
            names_.push_back(parsed.get<std::string>());
            break;
        case json::parse_event_t::object_end:
            Close();
            break;
        default:
            break;
        }
        return true;
    }

private:
    void Close() {
        if (starts_.empty()) return;
        const auto first = names_.begin() + static_cast<std::ptrdiff_t>(starts_.back());
        std::sort(first, names_.end());
        if (std::adjacent_find(first, names_.end()) != names_.end()) found_ = true;
        names_.erase(first, names_.end());
        starts_.pop_back();
    }

    std::vector<std::string> names_;
    std::vector<size_t> starts_;
    bool found_ = false;
};

bool BeginsWithByteOrderMark(const std::string& body) {
    return body.size() >= 3 && body.compare(0, 3, "\xEF\xBB\xBF") == 0;
}

}  // namespace

json ParseRequestBody(const std::string& body) {
    if (!IsJsonText(body) || BeginsWithByteOrderMark(body)) return json(json::value_t::discarded);
    DuplicateNames duplicates;
    json parsed = json::parse(body, std::ref(duplicates), /*allow_exceptions=*/false);
    if (duplicates.Found()) return json(json::value_t::discarded);
    return parsed;
}

}  // namespace vlm
