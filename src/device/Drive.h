#pragma once

#include "api/Win32.h"

#include <string>

/// A drive by its index, 0 for A.
struct SDrive {
    static constexpr int kFirstPlayerDrive = 2;
    static constexpr int kLastDrive = 25;

    int index = 0;

    // NOLINTNEXTLINE(modernize-use-nullptr): it takes the 0 in the generated comparison for a pointer.
    auto operator<=>(const SDrive&) const = default;

    bool CanHoldPlayer() const { return index >= kFirstPlayerDrive && index <= kLastDrive; }
    char Letter() const { return static_cast<char>('A' + index); }
    /// In a drive mask.
    ULONG Bit() const { return 1UL << index; }
    /// "E:"
    std::wstring Name() const { return {static_cast<wchar_t>(Letter()), L':'}; }
    std::wstring Root() const { return Name() + L'\\'; }
};

struct SMediumCapacity {
    LONGLONG used = 0;
    LONGLONG free = 0;
    LONGLONG total = 0;
};
