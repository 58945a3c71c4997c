// Lookups in small constant tables.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <ranges>

/// The first row whose `keyOf` is `key`; null when there is none.
template <class Table, class Key, class KeyOf>
constexpr const std::ranges::range_value_t<Table>* FindRow(const Table& table, const Key& key, KeyOf keyOf) {
    const auto row = std::ranges::find(table, key, keyOf);
    return row == std::ranges::end(table) ? nullptr : &*row;
}

/// One column of that row.
template <class Table, class Key, class KeyOf, class Row, class Value>
constexpr std::optional<Value> LookUp(const Table& table, const Key& key, KeyOf keyOf, Value Row::*column) {
    const Row* row = FindRow(table, key, keyOf);
    return row ? std::optional(row->*column) : std::nullopt;
}
