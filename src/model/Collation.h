#pragma once

#include <string_view>

/// The order of the player's own menus, as -1, 0 or 1: letter case, full and half width and the two kana scripts do not
/// count; accents do. With `exact`, texts that fold alike are told apart by their code units. This order is written
/// into the tree files, so it owes nothing to the locale.
int CompareCollatedStrings(std::wstring_view a, std::wstring_view b, bool exact);
