#include "engine/operations/OpTransfer.h"

#include "engine/commit/SpaceEstimate.h"
#include "engine/edit/MediumProperties.h"
#include "engine/edit/PlayTime.h"
#include "platform/Files.h"
#include "platform/Table.h"
#include "transfer/AdditionalFringe.h"
#include "transfer/TransferFactory.h"

namespace {

constexpr LONGLONG kComplete = 100;

struct SSystemError {
    DWORD code;
    HRESULT result;
};

constexpr SSystemError kSystemErrors[] = {
    {ERROR_FILE_NOT_FOUND, E_KIV_FILENOTFOUND},  {ERROR_PATH_NOT_FOUND, E_KIV_DEVICENOTFOUND},
    {ERROR_ACCESS_DENIED, E_ACCESSDENIED},       {ERROR_INVALID_HANDLE, E_HANDLE},
    {ERROR_NOT_ENOUGH_MEMORY, E_KIV_MEDIUMFULL}, {ERROR_OUTOFMEMORY, E_OUTOFMEMORY},
    {ERROR_WRITE_PROTECT, E_KIV_WRITEPROTECTED}, {ERROR_WRITE_FAULT, E_KIV_WRITEFAILED},
    {ERROR_READ_FAULT, E_KIV_READFAILED},        {ERROR_HANDLE_DISK_FULL, E_KIV_MEDIUMFULL},
    {ERROR_DEV_NOT_EXIST, E_KIV_DEVICENOTFOUND}, {ERROR_DISK_FULL, E_KIV_MEDIUMFULL},
};

HRESULT FailureForHost(HRESULT failure) {
    if (HRESULT_FACILITY(failure) != FACILITY_WIN32) {
        return failure;
    }
    return LookUp(kSystemErrors, DWORD{LOWORD(failure)}, &SSystemError::code, &SSystemError::result).value_or(E_FAIL);
}

/// Runs a step whose own failure goes only to the log.
template <class Step>
void RunOrFail(Step&& step, SLogText whenFailed) {
    Require(SUCCEEDED(LogIfFailed(Guarded(step), whenFailed)), E_FAIL);
}

CItemPropertyList InitialProperties(const std::wstring& path, WORD number) {
    constexpr ULONG kUnrated = 255;
    constexpr ULONG kMiddleAutoRate = 30;
    CItemPropertyList properties;
    const auto addEmptyTexts = [&](std::initializer_list<EKivItemProperty> ids) {
        for (const EKivItemProperty id : ids) {
            properties.Add(id, CVariant::FromText(L""));
        }
    };
    properties.Add(e_lItemRight_TrackDescriptorNumber, CVariant::FromUlong(number));
    properties.Add(e_lItemInfo_FilePath, CVariant::FromText(path));
    properties.Add(e_lItemInfo_FileName, CVariant::FromText(FileNameOf(path)));
    properties.Add(e_lItemInfo_FileFormatId, CVariant::FromUlong(0));
    properties.Add(e_lItemAudio_CumulativePlayCount, CVariant::FromUlong(0));
    addEmptyTexts({e_lItemFringe_Title, e_lItemFringe_Artist, e_lItemFringe_AlbumTitle, e_lItemFringe_Genre});
    properties.Add(e_lItemFringe_OriginalTrackNumber, CVariant::FromText(L"0"));
    addEmptyTexts({e_lItemFringe_Era, e_lItemFringe_AlbumArtist, e_lItemFringe_AlbumArtistInitial});
    properties.Add(e_lItemInfo_ManualRate, CVariant::FromUlong(kUnrated));
    properties.Add(e_lItemInfo_AutoRate, CVariant::FromUlong(kMiddleAutoRate));
    addEmptyTexts({e_lItemFringe_Sort_Title, e_lItemFringe_Sort_Artist, e_lItemFringe_Sort_AlbumTitle});
    properties.Add(e_lItemInfo_LoadCompleted, CVariant::FromBool(true));
    properties.Add(e_lItemAudio_Duration, CVariant::FromHyper(0));
    return properties;
}

HRESULT PutDatabaseProperty(CLibrary& library, ItemId track, const CItemPropertyList::SEntry& property) {
    return Guarded([&] {
        const std::span values(static_cast<const VARIANT*>(property.values.data()), property.values.size());
        return library.contents.SetItemProperty(track, property.id,
                                                library.properties.ItemVariantsToValues(property.id, values));
    });
}

} // namespace

void COpTransfer::Initialize(const CLibrary& library, const SKivTransferRequest_& request) {
    const CFunctionLog scope(Untraced("COpTransfer::Initialize"));
    m_freeSpace.UpdateFreeSpace();
    Require(!request.m_pAdditionalProperties || CheckAdditionalFringe(*request.m_pAdditionalProperties), E_INVALIDARG);
    m_place = {request.m_lDstItemId, request.m_ePutPosition};
    const EKivApiBehavior mode = library.mode.Get();
    Require(mode == e_KivApiBehavior_Normal || mode == e_KivApiBehavior_CheckInCheckOut ||
                mode == e_KivApiBehavior_Grouping,
            E_FAIL);
    const bool notGrouping = mode != e_KivApiBehavior_Grouping;
    const HRESULT chosen = Guarded([&] {
        m_pQadTransfer = CQadTransferFactory::CreateTransferObject(request, m_state.player.Capabilities(), notGrouping);
    });
    Require(SUCCEEDED(chosen), E_KIV_NOTSUPPORTED);
}

void COpTransfer::Start() {
    if (FAILED(m_thread.Start([this] { TransferThreadExecute(); }))) {
        TraceLine("_beginthreadex faild.");
        Fail(E_POINTER);
    }
}

HRESULT COpTransfer::End() {
    m_thread.Join();
    m_pQadTransfer.reset();
    if (SUCCEEDED(m_result)) {
        const CLockedLibrary library(m_state);
        library->changes.Raise(e_Change_TrackTransferred);
        library->changes.MarkRecord(*m_track);
        library->changes.MarkTransferred(*m_track);
        AddPlayTimeToParent(*library, *m_track);
    }
    return m_result;
}

SProgress COpTransfer::GetModifyingStatus() {
    return {m_finished ? kComplete : m_pQadTransfer->GetTransferFileProgress(), kComplete};
}

void COpTransfer::Cancel() {
    Require(m_pQadTransfer, E_FAIL);
    m_cancelled = true;
    m_pQadTransfer->CancelTransferFile();
    m_thread.Wait();
    Require(m_result == E_ABORT, E_FAIL);
}

void COpTransfer::TransferThreadExecute() {
    const CComApartment apartment;
    m_result = Traced("COpTransfer::TransferThreadExecute", [&] { Transfer(); });
    if (FAILED(m_result)) {
        m_result = m_cancelled ? E_ABORT : FailureForHost(m_result);
        m_pQadTransfer->Discard();
        Guarded([&] { DeleteTransferItem(); });
    }
    m_finished = true;
}

void COpTransfer::Transfer() {
    CQadTransfer& job = *m_pQadTransfer;
    WORD number = 0;
    RunOrFail([&] { number = GetExpectedFileNumber(); }, "GetExpectedFileNumber() failed.[0x%08X]");
    const std::wstring path = m_state.player.FullPath(CQadTvaFile::MakeTrackFilePath(number));
    RunOrFail([&] { PrepareTransferItem(path, number); }, "PrepareTransferItem() failed.[0x%08X]");

    Check(job.Initialize(path, number, m_freeSpace), "m_pQadTransfer->Initialize() failed.[0x%08X]");
    RunOrFail([&] { return job.TransferFile(); }, "m_pQadTransfer->TransferFile() failed.[0x%08X]");
    RunOrFail([&] { RegisterDatabase(job.GetRegisterDataBeforeTrans()); }, "RegisterDatabase() failed.[0x%08X]");
    job.WaitEndTransferThread();
    Check(job.GetTransferFileResult(), "m_pQadTransfer->GetTransferFileResult() failed.[0x%08X]");

    Logged([&] { RegisterDatabase(job.GetRegisterDataAfterTrans()); }, "RegisterDatabaseAfterTrans() failed.[0x%08X]");
    // Only now, because a browse tree may read its key from the file, and would wait for the copy under the lock; and
    // its groups count the track's play time, which the file gives.
    RunOrFail([&] { CLockedLibrary(m_state)->trees.AddTrackToExtTrees(*m_track, ETrackOrigin::Transferred); },
              "RegisterDatabase() failed.[0x%08X]");
}

WORD COpTransfer::GetExpectedFileNumber() {
    // A number that no track of the database holds may still name a file: a stray, or a track of a database that could
    // not be read. That file may be the only copy of its music, so its number is withheld for as long as this load
    // lasts, and the next one is tried. So is a number that a tree file still names, as a deletion cut short leaves
    // it: until a commit writes that tree anew, the new track would show there in the deleted one's place.
    const CLockedLibrary library(m_state);
    for (;;) {
        const ULONG number = TakeExpectedTrackDescriptorNumber(*library);
        if (!library->recordedFiles.NamesTrack(number) &&
            !PathExists(m_state.player.FullPath(CQadTvaFile::MakeTrackFilePath(number)))) {
            return static_cast<WORD>(number);
        }
        library->trackNumbers.Withhold(number);
    }
}

void COpTransfer::PrepareTransferItem(const std::wstring& path, WORD number) {
    const CLockedLibrary library(m_state);
    CreateItemCheck(*library, e_lItem_Component);
    ModifyItemCheck(*library, e_lItem_Component, m_place, 1);
    m_track = library->contents.CreateItem(e_lItem_Component, m_place.destination, m_place.position, 0);
    for (const CItemPropertyList::SEntry& property : InitialProperties(path, number)) {
        Check(PutDatabaseProperty(*library, *m_track, property));
    }
    m_freeSpace.SetCommitSpace(EstimateCommitSpace(*library));
}

void COpTransfer::RegisterDatabase(const CItemPropertyList& properties) {
    const CLockedLibrary library(m_state);
    for (const CItemPropertyList::SEntry& property : properties) {
        PutDatabaseProperty(*library, *m_track, property); // a value that the database refuses is left out
    }
}

void COpTransfer::DeleteTransferItem() {
    if (const std::optional<ItemId> track = std::exchange(m_track, std::nullopt)) {
        const CLockedLibrary library(m_state);
        Guarded([&] { library->trees.RemoveTrackFromExtTrees(*track); });
        static_cast<void>(library->contents.DeleteItem({&*track, 1}));
        library->changes.Forget(*track);
    }
}
