#pragma once

#include "platform/Failure.h"
#include "platform/TaskMemory.h"

#include <array>

/// A copy of a list for the host. Hosts know a list that cannot be allocated by E_FAIL.
template <class List>
auto CopyList(const List& list) {
    CTaskArray<std::ranges::range_value_t<List>> copy;
    Require(SUCCEEDED(Guarded([&] { copy = copy.CopyOf(list); })), E_FAIL);
    return copy;
}

/// Hands a list to the host. The count is written even when the allocation fails.
template <class List, class Element>
HRESULT AnswerList(const List& list, ULONG* count, Element** elements) noexcept {
    return Guarded([&] {
        Require(count && elements, E_INVALIDARG);
        *count = static_cast<ULONG>(std::size(list));
        *elements = CopyList(list).Release();
    });
}

/// The same for two lists of one length: the host gets both or neither.
template <class First, class Second, std::size_t Size>
HRESULT AnswerTwoLists(const std::array<First, Size>& firstList, const std::array<Second, Size>& secondList,
                       ULONG* count, First** first, Second** second) noexcept {
    return Guarded([&] {
        Require(count && first && second, E_INVALIDARG);
        *count = Size;
        CTaskArray<First> firstCopy = CopyList(firstList);
        *second = CopyList(secondList).Release();
        *first = firstCopy.Release();
    });
}
