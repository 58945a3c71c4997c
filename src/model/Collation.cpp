#include "model/Collation.h"

#include <algorithm>
#include <array>

namespace {

struct SFolding {
    unsigned first;
    unsigned last;
    unsigned target; // of the first
    unsigned step = 1;
};

constexpr SFolding kFoldings[] = {
    {0x0061, 0x007A, 0x0041},    // small letters
    {0x00E0, 0x00F6, 0x00C0},    // accented small letters, up to the division sign
    {0x00F8, 0x00FE, 0x00D8},    // and beyond it
    {0x3000, 0x3000, 0x0020},    // ideographic space
    {0x3041, 0x3094, 0x30A1},    // hiragana
    {0xFF01, 0xFF40, 0x0021},    // full-width punctuation, digits and capitals
    {0xFF41, 0xFF5A, 0x0041},    // full-width small letters
    {0xFF5B, 0xFF5E, 0x007B},    // full-width punctuation
    {0xFF61, 0xFF61, 0x3002},    // half-width: full stop
    {0xFF62, 0xFF63, 0x300C},    // corner brackets
    {0xFF64, 0xFF64, 0x3001},    // comma
    {0xFF65, 0xFF65, 0x30FB},    // middle dot
    {0xFF66, 0xFF66, 0x30F2},    // wo
    {0xFF67, 0xFF6B, 0x30A1, 2}, // small a to o
    {0xFF6C, 0xFF6E, 0x30E3, 2}, // small ya to yo
    {0xFF6F, 0xFF6F, 0x30C3},    // small tu
    {0xFF70, 0xFF70, 0x30FC},    // prolonged sound mark
    {0xFF71, 0xFF75, 0x30A2, 2}, // a to o
    {0xFF76, 0xFF81, 0x30AB, 2}, // ka to ti
    {0xFF82, 0xFF84, 0x30C4, 2}, // tu to to
    {0xFF85, 0xFF8A, 0x30CA},    // na to ha
    {0xFF8B, 0xFF8E, 0x30D2, 3}, // hi to ho
    {0xFF8F, 0xFF93, 0x30DE},    // ma to mo
    {0xFF94, 0xFF96, 0x30E4, 2}, // ya to yo
    {0xFF97, 0xFF9B, 0x30E9},    // ra to ro
    {0xFF9C, 0xFF9C, 0x30EF},    // wa
    {0xFF9D, 0xFF9D, 0x30F3},    // n
    {0xFF9E, 0xFF9F, 0x309B},    // voiced marks, which are not combined with their kana
    {0xFFE0, 0xFFE1, 0x00A2},    // full-width: cent and pound signs
    {0xFFE2, 0xFFE2, 0x00AC},    // not sign
    {0xFFE3, 0xFFE3, 0x00AF},    // macron
    {0xFFE5, 0xFFE5, 0x005C},    // the yen sign is a backslash
};

constexpr auto BuildCollationTable() {
    std::array<wchar_t, 0x10000> table{};
    wchar_t* const entries = table.data();
    for (unsigned unit = 0; unit <= 0xFFFF; ++unit) {
        entries[unit] = static_cast<wchar_t>(unit);
    }
    for (const SFolding& row : kFoldings) {
        for (unsigned unit = row.first; unit <= row.last; ++unit) {
            entries[unit] = static_cast<wchar_t>(row.target + (unit - row.first) * row.step);
        }
    }
    return table;
}

const auto kCollationTable = BuildCollationTable();

} // namespace

int CompareCollatedStrings(std::wstring_view a, std::wstring_view b, bool exact) {
    const auto folded = [](wchar_t x, wchar_t y) { return kCollationTable[x] <=> kCollationTable[y]; };
    std::strong_ordering order = std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end(), folded);
    if (std::is_eq(order) && exact) {
        order = a <=> b;
    }
    return std::is_lt(order) ? -1 : std::is_gt(order) ? 1 : 0;
}
