/*
 * Keeps a record of live task blocks: a Pre call leaves the requested size for the Post call,
 * which files it under the block's address, and freeing erases the entry.
 */
#include "tests/support/MallocSpy.h"

CMallocSpy& CMallocSpy::Instance() {
    // Never released: COM calls it until the process has ended.
    static CMallocSpy* const s_spy = MakeComObject<CMallocSpy>().Detach();
    return *s_spy;
}

void CMallocSpy::ForgetLiveBlocks() {
    const std::scoped_lock lock(m_lock);
    m_live.clear();
}

std::vector<std::size_t> CMallocSpy::LiveBlockSizes() const {
    const std::scoped_lock lock(m_lock);
    std::vector<std::size_t> sizes;
    for (const auto& [block, size] : m_live) {
        sizes.push_back(size);
    }
    return sizes;
}

SIZE_T CMallocSpy::PreAlloc(SIZE_T size) {
    m_requested = size;
    // With 2 set, the first call lowers it to 1 and passes, the second reaches 0 and returns size
    // 0, which makes COM fail the allocation; later calls pass again.
    return m_untilFailure > 0 && --m_untilFailure == 0 ? 0 : size;
}

void* CMallocSpy::PostAlloc(void* block) {
    const std::scoped_lock lock(m_lock);
    if (block) {
        m_live[block] = m_requested;
    }
    return block;
}

void* CMallocSpy::PreFree(void* block, BOOL) {
    const std::scoped_lock lock(m_lock);
    m_live.erase(block);
    return block;
}

SIZE_T CMallocSpy::PreRealloc(void* block, SIZE_T size, void** actual, BOOL spied) {
    *actual = PreFree(block, spied);
    return PreAlloc(size);
}
