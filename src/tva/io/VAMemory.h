#pragma once

#include "foundation/Lock.h"
#include "platform/Bytes.h"

#include <map>
#include <memory>
#include <queue>

/// The process's pool of page-locked buffers. A freed block keeps its addresses, but not its memory, for the next
/// request of the same size. Any thread may call.
class CTpdVAMemory {
public:
    static CTpdVAMemory& GetInstance();

    CTpdVAMemory() = default;
    ~CTpdVAMemory();

    /// Null when no memory can be committed.
    BYTE* Alloc(DWORD size);
    /// An address that the pool did not hand out is ignored.
    void Free(BYTE* address) noexcept;

private:
    CKivCriticalSection m_lock; // guards both maps
    std::map<BYTE*, DWORD> m_sizes;
    std::map<DWORD, std::queue<BYTE*>> m_released;
};

/// Owns one block of the process's pool.
class CPooledBlock {
public:
    /// Throws E_OUTOFMEMORY.
    explicit CPooledBlock(DWORD size);

    ByteSpan Span() const { return {m_bytes.get(), m_size}; }

private:
    struct SReturnToPool {
        void operator()(BYTE* address) const { CTpdVAMemory::GetInstance().Free(address); }
    };

    std::unique_ptr<BYTE, SReturnToPool> m_bytes;
    DWORD m_size;
};
