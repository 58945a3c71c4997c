#include "device/filesystem/EraseJob.h"

#include "device/DriveSpace.h"
#include "device/filesystem/PathOperations.h"
#include "platform/Failure.h"

CEraseJob::CEraseJob(const std::wstring& deviceId, SDrive drive, bool audioFolderOnly) : m_drive(drive) {
    bool taken = false;
    Check(
        m_reservation.CreateWide(EEventReset::Auto, false, deviceId + L"Tolvo_CTolvoFileSystem_StartQuickFmt", &taken));
    Require(!taken, E_PENDING);
    const std::optional<SMediumCapacity> capacity = QueryCapacity(drive.Root());
    Require(capacity, E_FAIL);

    const std::wstring folder = audioFolderOnly ? drive.Root() + L"TvrAudio\\" : drive.Root();
    m_freeAtStart = capacity->free;
    m_total = audioFolderOnly ? drive::SizeOnDisk(folder, QueryClusterSize(drive.Root()).value_or(1)) : capacity->used;
    Check(m_thread.Start([this, folder] {
        m_result = Guarded([&] {
            if (drive::Exists(folder)) {
                drive::EraseFolderTree(folder, m_stop);
            }
        });
    }));
}

CEraseJob::~CEraseJob() {
    m_stop = true;
    m_thread.Join();
    m_reservation.Set();
}

HRESULT CEraseJob::GetErasingStatus(LONGLONG& done, LONGLONG& total) const {
    const HRESULT result = m_result;
    done = total = m_total;
    if (result == S_OK) {
        return S_OK;
    }
    const std::optional<SMediumCapacity> capacity = QueryCapacity(m_drive.Root());
    done = capacity ? capacity->free - m_freeAtStart : 0;
    return FAILED(result) ? result : capacity ? S_OK : E_FAIL;
}

HRESULT CEraseJob::Finish() const {
    LONGLONG done = 0;
    LONGLONG total = 0;
    if (const HRESULT status = GetErasingStatus(done, total); FAILED(status) || done != total) {
        return FAILED(status) ? status : E_KIV_INVALIDSTATE;
    }
    m_thread.Wait();
    return m_result;
}
