#pragma once

/// The numbers from `first` to `last`, both included.
template <class Number>
struct SRange {
    Number first;
    Number last;

    constexpr bool Holds(Number number) const { return first <= number && number <= last; }
};
