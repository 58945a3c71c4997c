#pragma once

#include "foundation/Lock.h"
#include "platform/Thread.h"
#include "tva/facade/QadTvaFile.h"
#include "tva/io/VAMemory.h"

#include <array>
#include <atomic>
#include <queue>

/// Where the audio of a writer's blocks lies.
enum class EBlockMemory {
    Delivered, // in what a converter component hands over
    Pooled,    // in a page-locked buffer of the block's own
};

struct SMemoryBlock {
    static constexpr DWORD kPooledSize = 0x10000;

    CTaskArray<BYTE> delivered;
    std::optional<CPooledBlock> pooled;
    ByteView data; // in one of the two; empty marks the end of the audio
};

/// Writes a track's audio on a thread of its own, so that the source is read while the player is written to. Three
/// blocks go round: one other thread takes a free one, fills it and pushes it. A writer serves one transfer.
class CQadAsyncTvaAudioWriter {
public:
    explicit CQadAsyncTvaAudioWriter(EBlockMemory memory);
    ~CQadAsyncTvaAudioWriter() { Cancel(); }

    /// The file is the writer's until it has ended: it writes the tag part, sizes the file, then writes the blocks.
    [[nodiscard]] HRESULT Start(CQadTransferTvaFile& file, ULONGLONG totalSize);
    /// Waits for a free block. Null once the writer has ended or was cancelled.
    SMemoryBlock* PopPendingMemoryBlock();
    void PushWrittenMemoryBlock(SMemoryBlock& block) { Push(m_written, block); }
    /// S_OK for as long as the writer runs.
    HRESULT GetWriteResult() const { return m_result; }
    void WaitEnd() const { m_thread.Wait(); }
    /// Returns when the writer has ended.
    void Cancel();

private:
    /// Only one thread ever waits on a queue.
    struct SQueue {
        std::queue<SMemoryBlock*> blocks;
        CKivCondition changed;
    };

    void AudioWriteThreadMain(CQadTransferTvaFile& file, ULONGLONG totalSize);
    void ExecuteWriteData(CQadTransferTvaFile& file, ULONGLONG totalSize);
    SMemoryBlock* Pop(SQueue& queue);
    void Push(SQueue& queue, SMemoryBlock& block);
    void Stop();

    std::array<SMemoryBlock, 3> m_blocks;
    CKivCriticalSection m_lock; // guards the queues and the flag
    SQueue m_free;
    SQueue m_written;
    bool m_stopped = false;
    std::atomic<HRESULT> m_result = E_FAIL;
    CThread m_thread;
};
