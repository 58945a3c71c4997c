#pragma once

#include "platform/Variant.h"

#include <vector>

/// Properties on their way into the database, in the order in which they are to be stored.
class CItemPropertyList {
public:
    struct SEntry {
        EKivItemProperty id;
        std::vector<CVariant> values;
    };

    void Add(EKivItemProperty id, std::span<const VARIANT> values) {
        m_entries.push_back({id, std::vector<CVariant>(values.begin(), values.end())});
    }
    void Add(EKivItemProperty id, const CVariant& value) { m_entries.push_back({id, {value}}); }
    void Clear() { m_entries.clear(); }

    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    std::vector<SEntry> m_entries;
};
