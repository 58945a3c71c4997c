#pragma once

#include "platform/ComObject.h"

#include <cstddef>
#include <mutex>
#include <unordered_map>
#include <vector>

/// Watches the task allocator, which also serves BSTRs. Every test runs under it, and fails when it leaks a block.
class CMallocSpy final : public CComObject<IMallocSpy> {
public:
    static CMallocSpy& Instance();

    /// Forgets the blocks that are alive now: for those that the system keeps for the life of the process.
    void ForgetLiveBlocks();
    std::vector<std::size_t> LiveBlockSizes() const;

    /// Makes the n-th allocation from now on fail, counting from 1; 0 makes none fail.
    void FailAllocation(int n) { m_untilFailure = n; }

    STDMETHODIMP_(SIZE_T) PreAlloc(SIZE_T size) override;
    STDMETHODIMP_(void*) PostAlloc(void* block) override;
    STDMETHODIMP_(void*) PreFree(void* block, BOOL) override;
    STDMETHODIMP_(SIZE_T) PreRealloc(void* block, SIZE_T size, void** actual, BOOL) override;
    STDMETHODIMP_(void*) PostRealloc(void* block, BOOL) override { return PostAlloc(block); }
    STDMETHODIMP_(void) PostFree(BOOL) override {}
    STDMETHODIMP_(void*) PreGetSize(void* block, BOOL) override { return block; }
    STDMETHODIMP_(SIZE_T) PostGetSize(SIZE_T size, BOOL) override { return size; }
    STDMETHODIMP_(void*) PreDidAlloc(void* block, BOOL) override { return block; }
    STDMETHODIMP_(int) PostDidAlloc(void*, BOOL, int answer) override { return answer; }
    STDMETHODIMP_(void) PreHeapMinimize() override {}
    STDMETHODIMP_(void) PostHeapMinimize() override {}

private:
    mutable std::mutex m_lock; // guards m_live
    std::unordered_map<void*, std::size_t> m_live;
    std::size_t m_requested = 0; // COM holds its own lock from a Pre call to its Post call
    std::atomic<int> m_untilFailure = 0;
};
