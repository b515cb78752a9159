#pragma once
// NPAPI identifiers, interned as a browser interns them: the same name or number always
// gives the same identifier, and identifiers live as long as the host.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "npapi/npruntime.h"

namespace nphost {

class IdentifierTable {
public:
    NPIdentifier ForString(const std::string& name);
    NPIdentifier ForInt(int32_t number);

    // False for anything this table did not hand out.
    bool IsKnown(NPIdentifier identifier) const;
    bool IsString(NPIdentifier identifier) const;
    // The name of a known string identifier; null for other identifiers.
    const std::string* Name(NPIdentifier identifier) const;
    // The number of a known integer identifier.
    std::optional<int32_t> Number(NPIdentifier identifier) const;

    // "getCID" in quotes for a string identifier, #3 for an integer one.
    std::string Describe(NPIdentifier identifier) const;

private:
    struct Entry {
        bool isString;
        std::string name;
        int32_t number;
    };
    const Entry* Find(NPIdentifier identifier) const;

    std::deque<Entry> entries_;  // a deque keeps each entry, and so each identifier, in place
    std::unordered_map<std::string, NPIdentifier> byName_;
    std::unordered_map<int32_t, NPIdentifier> byNumber_;
    std::unordered_set<NPIdentifier> known_;
};

}  // namespace nphost
