#include "device/filesystem/EraseJob.h"

#include "device/DriveSpace.h"
#include "device/filesystem/PathOperations.h"
#include "device/filesystem/Reservation.h"

CEraseJob::CEraseJob(const std::wstring& deviceId, SDrive drive, bool audioFolderOnly)
    : m_drive(drive), m_reservation(Reserve(deviceId + L"Tolvo_CTolvoFileSystem_StartQuickFmt")) {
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

HRESULT CEraseJob::GetErasingStatus(LONGLONG& done, LONGLONG& total) {
    HRESULT result = m_result;
    if (result == S_OK) {
        m_done = m_total;
    } else if (m_done != m_total) {
        if (const std::optional<SMediumCapacity> capacity = QueryCapacity(m_drive.Root())) {
            m_done = capacity->free - m_freeAtStart;
        } else {
            result = E_FAIL;
        }
    }
    done = m_done;
    total = m_total;
    return FAILED(result) ? result : S_OK;
}

HRESULT CEraseJob::Finish() {
    LONGLONG done = 0;
    LONGLONG total = 0;
    if (const HRESULT status = GetErasingStatus(done, total); FAILED(status) || done != total) {
        return FAILED(status) ? status : E_KIV_INVALIDSTATE;
    }
    m_thread.Wait();
    return m_result;
}
