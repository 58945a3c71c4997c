/*
 * Wraps the plug-in's COM interface in calls that block until the work is done and throw when it
 * fails. Constructing a CPlayer waits for a device, opens a transaction on it and keeps its id,
 * which the other methods pass with each call. Transfers and commits run as numbered operations
 * inside the plug-in, so the code here starts one and then polls it by that number. Transferred
 * tracks need a group to go into, and a commit at the end to reach the player.
 */
#include "examples/host/Player.h"

#include <numeric>

namespace {

constexpr DWORD kPollMs = 20;
constexpr int kComplete = 100;

} // namespace

// The first attempt is made at once, and later ones follow pauses of 20 ms. Only the pauses are
// counted, so slow attempts lengthen the wait beyond 30 seconds. An exception from the attempt is
// not caught here and ends the waiting, so attempts have to return the failures that are worth
// repeating.
void Await(const std::function<HRESULT()>& attempt) {
    constexpr DWORD kPatienceMs = 30'000;
    for (DWORD waited = 0; FAILED(attempt()); waited += kPollMs) {
        if (waited >= kPatienceMs) {
            Check(attempt());
        }
        Sleep(kPollMs);
    }
}

CTaskArray<BSTR> AttachedPlayers(IKivManager6& manager) {
    CTaskArray<BSTR> ids;
    Check(manager.GetDeviceList(ids.PutCount(), ids.Put()));
    return ids;
}

CPlayer::CPlayer(IKivManager6& manager) : m_manager(manager) {
    Await([&] {
        // The list is read anew in each attempt, since a player may appear while this waits. The
        // first one listed is taken; an empty list counts as a failure to be repeated.
        const CTaskArray<BSTR> ids = AttachedPlayers(m_manager);
        m_id = ids.empty() ? CBstr() : CBstr::Copy(ids[0]);
        return m_id ? m_manager.StartTransaction(m_id.Get()) : E_KIV_DEVICENOTFOUND;
    });
    // The trees are there once the database has been loaded.
    Await([&] { return Guarded([&] { Root(e_lItemTree_Group); }); });
}

ItemId CPlayer::Root(EKivItemTree tree) const {
    ItemId root = 0;
    Check(m_manager.GetRootItem(m_id.Get(), tree, &root));
    return root;
}

std::vector<ItemId> CPlayer::Children(ItemId parent) const {
    ULONG count = 0;
    Check(m_manager.GetChildItemCount(m_id.Get(), parent, &count));
    std::vector<ULONG> indexes(count);
    std::iota(indexes.begin(), indexes.end(), 1); // they count from 1
    CTaskArray<ItemId> children;
    // An item without children skips the call and yields an empty vector. For three children the
    // indexes passed are 1, 2 and 3.
    if (count != 0) {
        Check(m_manager.GetChildItems(m_id.Get(), parent, count, indexes.data(), children.Put(count)));
    }
    return {children.begin(), children.end()};
}

bool CPlayer::IsTrack(ItemId item) const {
    EKivItem type{};
    Check(m_manager.GetItemType(m_id.Get(), item, &type));
    return type == e_lItem_Component;
}

CVariant CPlayer::Property(ItemId item, EKivItemProperty id) const {
    CTaskRecord<SKivItemPropertyInfo_> property;
    Check(m_manager.GetItemProperty(m_id.Get(), item, 1, &id, property.Put()));
    // One id is asked for, so only the first value matters. It is copied into the answer, because
    // the record goes out of scope here.
    return ValuesOf(*property).empty() ? CVariant() : CVariant(ValuesOf(*property).front());
}

ItemId CPlayer::CreateGroup(const std::wstring& title) {
    ItemId group = 0;
    Check(m_manager.CreateItemWithTitle(m_id.Get(), CBstr(title).Get(), e_lItem_Container, Root(e_lItemTree_Group),
                                        e_lPosition_Inside, &group));
    return group;
}

void CPlayer::Delete(ItemId emptyGroup) {
    CTaskArray<HRESULT> results;
    Check(m_manager.DeleteItem(m_id.Get(), 1, &emptyGroup, results.Put(1)));
}

void CPlayer::Transfer(const STrack& track, ItemId group, const std::function<void(int)>& onProgress) {
    ComPtr<IKivTvrPropertyPack> tags;
    Check(m_manager.CreatePropertyPack(&tags));
    for (const auto& [id, text] : track.tags) {
        const CVariant value = CVariant::FromText(text);
        Check(tags->SetPropertyValues(static_cast<LONG>(id), 1, &value));
    }
    // The request only points to the path and the tags. Both outlive the operation, which has
    // ended before this method returns normally.
    const SKivTransferRequest_ request{.m_pszSrcFilePath = track.path.c_str(),
                                       .m_lDstItemId = group,
                                       .m_ePutPosition = e_lPosition_Inside,
                                       .m_pAdditionalProperties = tags.Get()};
    LONG operation = 0;
    Check(m_manager.StartTransferOperation(m_id.Get(), &request, &operation));
    // Each call waits for up to 20 ms, which also paces the progress reports. Any result but
    // E_PENDING leaves the loop, failures included.
    while (m_manager.WaitEndForTransferOperation(m_id.Get(), operation, kPollMs) == E_PENDING) {
        onProgress(Progress(operation));
    }
    HRESULT outcome = E_FAIL;
    Check(m_manager.EndTransferOperation(m_id.Get(), operation, &outcome));
    // Ending the operation and the transfer itself can fail separately, so both results are
    // checked. 100 percent is reported only after both have succeeded.
    Check(outcome);
    onProgress(kComplete);
}

void CPlayer::Commit() {
    LONG operation = 0;
    Check(m_manager.CommitAllOperations(m_id.Get(), &operation));
    while (Progress(operation) < kComplete) {
        Sleep(kPollMs);
    }
}

int CPlayer::Progress(LONG operation) const {
    LONGLONG current = 0;
    LONGLONG total = 0;
    Check(m_manager.GetRunningStatus(m_id.Get(), operation, &current, &total));
    // Multiplied before dividing, as current / total alone would be 0 until the end. The division
    // rounds down, so 999 of 1000 gives 99 and Commit keeps waiting until all is done.
    return static_cast<int>(current * kComplete / total);
}
