#include "model/values/PropertyMap.h"

ValueView CPropertyMap::Find(LONG id) const {
    const auto first = std::ranges::find(m_ids, id);
    const auto last = std::find_if(first, m_ids.end(), [&](LONG other) { return other != id; });
    return ValueView(m_values).subspan(first - m_ids.begin(), last - first);
}

void CPropertyMap::Set(LONG id, ValueView values) {
    ValueList copies(values.begin(), values.end());
    Reserve(m_ids.size() + copies.size());
    Remove(id);
    m_ids.insert(m_ids.end(), copies.size(), id);
    std::ranges::move(copies, std::back_inserter(m_values));
}

void CPropertyMap::Set(LONG id, CKivBaseType value) {
    const ValueView old = Find(id);
    if (old.size() == 1) {
        m_values[old.data() - m_values.data()] = std::move(value);
        return;
    }
    Reserve(m_ids.size() + 1);
    if (!old.empty()) {
        Remove(id);
    }
    m_ids.push_back(id);
    m_values.push_back(std::move(value));
}

void CPropertyMap::Reserve(std::size_t values) {
    constexpr std::size_t kStep = 8;
    const auto capacity = static_cast<std::size_t>(RoundUp(values, kStep));
    m_ids.reserve(capacity);
    m_values.reserve(capacity);
}

void CPropertyMap::Remove(LONG id) {
    const ValueView old = Find(id);
    const std::ptrdiff_t first = old.data() - m_values.data();
    m_ids.erase(m_ids.begin() + first, m_ids.begin() + first + std::ssize(old));
    m_values.erase(m_values.begin() + first, m_values.begin() + first + std::ssize(old));
}
