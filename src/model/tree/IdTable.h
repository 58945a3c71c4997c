#pragma once

#include "api/KivApi.h"

#include <optional>
#include <vector>

/// Values by item id, found in constant time and never moved. Ids only rise and come in long runs, so the values are
/// kept in pages of consecutive ids.
template <class Value>
class CIdTable {
public:
    const Value* Find(ItemId id) const {
        const std::size_t page = PageOf(id);
        if (page >= m_pages.size() || m_pages[page].slots.empty()) {
            return nullptr;
        }
        const std::optional<Value>& slot = m_pages[page].slots[id % kPageSize];
        return slot ? &*slot : nullptr;
    }

    /// The id must be higher than the first one added.
    Value& Add(ItemId id, Value value) {
        if (m_pages.empty()) {
            m_firstPage = id / kPageSize;
        }
        m_pages.resize(std::max(m_pages.size(), PageOf(id) + 1));
        SPage& page = m_pages[PageOf(id)];
        page.slots.resize(kPageSize);
        ++page.used;
        return page.slots[id % kPageSize].emplace(std::move(value));
    }

    void Erase(ItemId id) {
        SPage& page = m_pages[PageOf(id)];
        page.slots[id % kPageSize].reset();
        if (--page.used == 0) {
            page = {};
        }
    }

private:
    static constexpr ULONG kPageSize = 256;

    struct SPage {
        std::vector<std::optional<Value>> slots; // empty while none is used
        int used = 0;
    };

    /// Beyond all pages for an id that lies below the first.
    std::size_t PageOf(ItemId id) const { return std::size_t{static_cast<ULONG>(id) / kPageSize} - m_firstPage; }

    std::size_t m_firstPage = 0;
    std::vector<SPage> m_pages;
};
