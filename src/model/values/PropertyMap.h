#pragma once

#include "model/values/PropertyValue.h"

#include <vector>

/// The values of each property id. A track has some twenty, so two flat arrays beat a tree in time and in memory.
class CPropertyMap {
public:
    ValueView Find(LONG id) const;
    /// No values remove the property. A failure keeps the old ones.
    void Set(LONG id, ValueView values);
    void Set(LONG id, CKivBaseType value);
    void Reserve(std::size_t values);

private:
    void Remove(LONG id);

    std::vector<LONG> m_ids; // of each value; the values of one property stand together
    ValueList m_values;
};
