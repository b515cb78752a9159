#include "nphost/browser/identifier_table.h"

#include "nphost/report/trace.h"

namespace nphost {

NPIdentifier IdentifierTable::ForString(const std::string& name) {
    const auto found = byName_.find(name);
    if (found != byName_.end()) return found->second;
    entries_.push_back(Entry{true, name, 0});
    NPIdentifier identifier = &entries_.back();
    byName_.emplace(name, identifier);
    known_.insert(identifier);
    return identifier;
}

NPIdentifier IdentifierTable::ForInt(int32_t number) {
    const auto found = byNumber_.find(number);
    if (found != byNumber_.end()) return found->second;
    entries_.push_back(Entry{false, std::string(), number});
    NPIdentifier identifier = &entries_.back();
    byNumber_.emplace(number, identifier);
    known_.insert(identifier);
    return identifier;
}

bool IdentifierTable::IsKnown(NPIdentifier identifier) const {
    return known_.count(identifier) != 0;
}

bool IdentifierTable::IsString(NPIdentifier identifier) const {
    const Entry* entry = Find(identifier);
    return entry && entry->isString;
}

const std::string* IdentifierTable::Name(NPIdentifier identifier) const {
    const Entry* entry = Find(identifier);
    return entry && entry->isString ? &entry->name : nullptr;
}

std::optional<int32_t> IdentifierTable::Number(NPIdentifier identifier) const {
    const Entry* entry = Find(identifier);
    if (!entry || entry->isString) return std::nullopt;
    return entry->number;
}

std::string IdentifierTable::Describe(NPIdentifier identifier) const {
    const Entry* entry = Find(identifier);
    if (!entry) return "unknown identifier " + PointerText(identifier);
    if (entry->isString) return QuotedText(entry->name.data(), entry->name.size());
    return "#" + std::to_string(entry->number);
}

const IdentifierTable::Entry* IdentifierTable::Find(NPIdentifier identifier) const {
    return IsKnown(identifier) ? static_cast<const Entry*>(identifier) : nullptr;
}

}  // namespace nphost
