/*
 * Hands out page-aligned blocks and keeps the address ranges of freed ones, sorted by size, for
 * later requests of the same size. Free gives back the memory but not the addresses, which stay
 * reserved until the destructor releases them.
 */
#include "tva/io/VAMemory.h"

#include "platform/ScopeExit.h"

namespace {

BYTE* CommitAndLock(BYTE* address, DWORD size, DWORD allocation) {
    auto* const block = static_cast<BYTE*>(VirtualAlloc(address, size, allocation, PAGE_READWRITE));
    if (block) {
        VirtualLock(block, size); // a block that may be paged out serves as well
    }
    return block;
}

} // namespace

CTpdVAMemory& CTpdVAMemory::GetInstance() {
    static CTpdVAMemory pool;
    return pool;
}

CTpdVAMemory::~CTpdVAMemory() {
    for (const auto& [address, size] : m_sizes) {
        VirtualFree(address, 0, MEM_RELEASE);
    }
}

BYTE* CTpdVAMemory::Alloc(DWORD size) {
    const CKivAutoLock lock(m_lock);
    if (std::queue<BYTE*>& released = m_released[size]; !released.empty()) {
        BYTE* const block = CommitAndLock(released.front(), size, MEM_COMMIT);
        if (block) {
            // The address leaves the queue after a successful commit, so that a failed one can be
            // tried again.
            released.pop();
        }
        return block;
    }

    BYTE* const block = CommitAndLock(nullptr, size, MEM_RESERVE | MEM_COMMIT);
    if (block) {
        // Without an entry in m_sizes, neither Free nor the destructor would find the block, so it
        // is released if emplace throws.
        CScopeExit giveBack([&] { VirtualFree(block, 0, MEM_RELEASE); });
        m_sizes.emplace(block, size);
        giveBack.Dismiss();
    }
    return block;
}

void CTpdVAMemory::Free(BYTE* address) noexcept {
    const CKivAutoLock lock(m_lock);
    if (const auto block = m_sizes.find(address); block != m_sizes.end()) {
        const DWORD size = block->second;
        VirtualUnlock(address, size);
        VirtualFree(address, size, MEM_DECOMMIT);
        // If the push fails, the range is not reused, but m_sizes still lists it for the
        // destructor.
        Guarded([&] { m_released[size].push(address); });
    }
}

CPooledBlock::CPooledBlock(DWORD size) : m_bytes(CTpdVAMemory::GetInstance().Alloc(size)), m_size(size) {
    Require(m_bytes, E_OUTOFMEMORY);
}
