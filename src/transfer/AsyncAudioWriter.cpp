/*
 * Writes audio to a file on a separate thread, fed with memory blocks through two queues. A caller
 * takes an empty block from m_free; the thread takes blocks from m_written, writes them in order
 * and returns them to m_free. One lock guards both queues and the stop flag, and each queue has
 * its own condition to wait on. Once stopped, Pop returns null on either side.
 */
#include "transfer/AsyncAudioWriter.h"

#include "foundation/Trace.h"

CQadAsyncTvaAudioWriter::CQadAsyncTvaAudioWriter(EBlockMemory memory) {
    for (SMemoryBlock& block : m_blocks) {
        if (memory == EBlockMemory::Pooled) {
            block.pooled.emplace(SMemoryBlock::kPooledSize);
        }
        // The queues hold pointers into m_blocks and own nothing.
        m_free.blocks.push(&block);
    }
}

HRESULT CQadAsyncTvaAudioWriter::Start(CQadTransferTvaFile& file, ULONGLONG totalSize) {
    return Traced(Untraced("CQadAsyncTvaAudioWriter::Start"), [&] {
        Require(!m_thread.IsStarted(), E_FAIL, "ERROR: m_hThread is not null");
        // Set before the thread starts, because the thread stores its own result here.
        m_result = S_OK;
        Check(m_thread.Start([this, &file, totalSize] { AudioWriteThreadMain(file, totalSize); }),
              "ERROR: _beginthreadex()");
        SetThreadPriority(m_thread.Handle(), THREAD_PRIORITY_ABOVE_NORMAL);
    });
}

SMemoryBlock* CQadAsyncTvaAudioWriter::PopPendingMemoryBlock() {
    SMemoryBlock* block = Pop(m_free);
    if (block) {
        // A reused block still carries the state of its last round.
        block->delivered.Reset();
        block->data = {};
    }
    return block;
}

void CQadAsyncTvaAudioWriter::Cancel() {
    // Stopping first wakes a writer that sleeps in Pop and would otherwise have no reason to end.
    Stop();
    WaitEnd();
}

void CQadAsyncTvaAudioWriter::AudioWriteThreadMain(CQadTransferTvaFile& file, ULONGLONG totalSize) {
    const CComApartment apartment;
    Traced("CQadAsyncTvaAudioWriter::ExecuteWriteData", [&] {
        // The result is stored before the failure is recorded, so that a reader of the record finds it.
        m_result = Guarded([&] { ExecuteWriteData(file, totalSize); });
        Check(LogIfFailed(m_result, "exception : 0x%08X"));
    });
    // Also after a failure or a normal end: a caller waiting for a free block then gets null
    // instead of waiting for a thread that returns none.
    Stop();
}

void CQadAsyncTvaAudioWriter::ExecuteWriteData(CQadTransferTvaFile& file, ULONGLONG totalSize) {
    // The tag part comes first, so that the audio is written where it will stay.
    Check(file.UpdateFile(false), "ERROR: m_pTvaFile->UpdateFile() = 0x%08X");
    Check(file.SetAudioDataSize(totalSize), "ERROR: m_pTvaFile->SetAudioDataSize() = 0x%08X");
    for (ULONGLONG written = 0; written < totalSize;) {
        SMemoryBlock* block = Pop(m_written);
        Require(block, E_ABORT, "INFO: Cancel.");
        // An empty block marks the end of the audio before totalSize is reached.
        if (block->data.empty()) {
            break;
        }
        Check(file.WriteAudioData(written, block->data), "ERROR: m_pTvaFile->WriteAudioData() = 0x%08X");
        // Blocks of 65536 and 34464 bytes go to offsets 0 and 65536, and a total of 100000 then
        // ends the loop.
        written += block->data.size();
        Push(m_free, *block);
    }
}

SMemoryBlock* CQadAsyncTvaAudioWriter::Pop(SQueue& queue) {
    const CKivAutoLock lock(m_lock);
    // Tested again after each wake, since another thread may have taken the block first.
    while (!m_stopped && queue.blocks.empty()) {
        queue.changed.Wait(m_lock);
    }
    // A stop takes precedence over blocks still queued, which then stay unwritten.
    if (m_stopped) {
        return nullptr;
    }
    SMemoryBlock* block = queue.blocks.front();
    queue.blocks.pop();
    return block;
}

void CQadAsyncTvaAudioWriter::Push(SQueue& queue, SMemoryBlock& block) {
    const CKivAutoLock lock(m_lock);
    queue.blocks.push(&block);
    queue.changed.WakeAll();
}

void CQadAsyncTvaAudioWriter::Stop() {
    // Under the lock, the flag cannot change between Pop's test and its wait, so the wake is not
    // missed.
    const CKivAutoLock lock(m_lock);
    m_stopped = true;
    m_free.changed.WakeAll();
    m_written.changed.WakeAll();
}
