// The engine's item calls. Their entry checks differ from call to call, and hosts rely on each.
#include "engine/DeviceFormatTolvo.h"

#include "engine/EngineState.h"
#include "engine/edit/ItemEdits.h"
#include "engine/edit/ItemPropertyReads.h"
#include "engine/edit/ItemPropertyWrites.h"
#include "engine/edit/ItemQueries.h"
#include "platform/Text.h"

namespace {

// The list goes to the host as task memory that it then owns, or as null when there are no
// results. It is handed over before the overall result is derived, so the host can read it even
// when the call as a whole answers a failure.
HRESULT HandOut(const ItemResults& results, HRESULT** output) {
    *output = results.empty() ? nullptr : CTaskArray<HRESULT>::CopyOf(results).Release();
    return OverallResult(results);
}

} // namespace

HRESULT CkoDeviceFormatTolvo::GetRootItem(EKivItemTree tree, ItemId* root) {
    return Traced("CkoDeviceFormatTolvo::GetRootItem", [&] {
        CEngineState& state = State();
        Require(root, E_POINTER, "NULL == plRootItemId");
        Check(state.CanGetContentsInfo());
        // Transaction and operation are tested before the lock is taken, since only the
        // dispatcher's calls touch them, one at a time. The library is shared with the loader and
        // is looked at only under the lock.
        Require(state.inTransaction, E_KIV_INVALIDSTATE, "トランザクション中");
        Require(state.operation == EOperationType::None, E_KIV_INVALIDSTATE, "オペレーション中");
        const CKivAutoLock lock(state.databaseLock);
        *root = 0;
        *root = Logged(
            [&] {
                // The root is already 0 here, so a library that is missing or still loading leaves
                // the host with 0 beside the failure code.
                Require(state.library, E_KIV_MEDIUMNOTFOUND, "NULL == m_pclKivMediumContents");
                return RootShownToHost(state.LoadedLibrary("Warning: FALSE == m_bCacheCompleted"), tree);
            },
            "Exception: hrException = 0x%08X");
    });
}

HRESULT CkoDeviceFormatTolvo::GetChildItemMaxCount(ItemId parent, LONG* maxCount) {
    return Traced(Untraced("CkoDeviceFormatTolvo::GetChildItemMaxCount"), [&] {
        CEngineState& state = State();
        Require(maxCount, E_POINTER, "plChildMaxCount is NULL.");
        Check(state.CanGetContentsInfo(), "CanGetContentsInfo() failed. [0x%08X]");
        Require(state.inTransaction, E_KIV_INVALIDSTATE, "Transaction hasn't been started.");
        Require(state.operation == EOperationType::None, E_KIV_INVALIDSTATE, "Operation has already started.");
        const CKivAutoLock lock(state.databaseLock);
        // `LoadedLibrary` would refuse with the same code; asking first gives the log its own
        // text. On a failure `*maxCount` keeps what it held.
        Require(state.library, E_KIV_MEDIUMNOTFOUND, "MediumContents wasn't found.");
        *maxCount = ChildLimitShownToHost(state.LoadedLibrary(), parent);
    });
}

HRESULT CkoDeviceFormatTolvo::GetItemType(ItemId item, EKivItem* type) {
    return Guarded([&] {
        Require(type, E_INVALIDARG);
        State().RequireIdleTransaction();
        const CKivAutoLock lock(State().databaseLock);
        // Every failure in here becomes E_FAIL, that of an unfinished load included. The checks
        // above keep their own codes, such as E_KIV_MEDIUMNOTFOUND without a medium.
        return SUCCEEDED(Guarded([&] { *type = TypeShownToHost(State().LoadedLibrary(), item); })) ? S_OK : E_FAIL;
    });
}

HRESULT CkoDeviceFormatTolvo::GetItemProperty(ItemId item, ULONG count, const EKivItemProperty* ids,
                                              SKivItemPropertyInfo_** properties) {
    return Traced(Untraced("CkoDeviceFormatTolvo::GetItemProperty"), [&] {
        Require(count != 0 && ids && properties, E_INVALIDARG);
        *properties = nullptr;
        // A missing medium answers E_KIV_INVALIDSTATE here, not E_KIV_MEDIUMNOTFOUND. The
        // operation is not asked about, so properties can be read while a transfer is registered.
        Require(SUCCEEDED(State().CanGetContentsInfo()) && State().inTransaction, E_KIV_INVALIDSTATE);
        CTaskArray<SKivItemPropertyInfo_> records(count);
        // A failure that is returned still brings the host its records; one that is thrown skips
        // the hand-over and leaves null. The temporary holds the lock until the read has returned.
        const HRESULT result = ReadItemProperties(*CLockedLibrary(State()), item, {ids, count}, records);
        *properties = records.Release();
        return result;
    });
}

HRESULT CkoDeviceFormatTolvo::SetItemProperty(ItemId item, ULONG count, SKivItemPropertyInfo_* properties) {
    return Traced("CkoDeviceFormatTolvo::SetItemProperty", [&] {
        Require(count != 0 && properties, E_INVALIDARG);
        // A registered transfer or delete passes, a commit or erase does not. Whether the database
        // mode allows edits is asked by `CEditableLibrary`, because the lock guards the mode.
        State().RequireEditableTransaction();
        return WriteItemProperties(*CEditableLibrary(State()), item, {properties, count});
    });
}

HRESULT CkoDeviceFormatTolvo::CreateItem(EKivItem type, ItemId destination, EKivPutPosition position, ItemId* created) {
    return Traced(Untraced("CkoDeviceFormatTolvo::CreateItem"), [&] {
        Require(created, E_POINTER);
        State().RequireEditableTransaction();
        *created = 0;
        *created = CreateGroupItem(*CEditableLibrary(State()), type, {destination, position});
    });
}

HRESULT CkoDeviceFormatTolvo::CreateItemWithTitle(BSTR title, EKivItem type, ItemId destination,
                                                  EKivPutPosition position, ItemId* created) {
    return Traced(Untraced("CkoDeviceFormatTolvo::CreateItemWithTitle"), [&] {
        Require(created, E_INVALIDARG);
        State().RequireEditableTransaction();
        // Held over creation and naming, so that no other thread finds the item under this lock
        // without its title. `CreateItem` takes the lock again on the same thread, so it must stay
        // re-entrant.
        const CEditableLibrary library(State());
        // Asked before the creation, so that a refusal leaves no new item behind.
        Require(library->contents.GetItemTreeType(destination) != e_lItemTree_ArtistLink, E_UNEXPECTED);
        Check(CreateItem(type, destination, position, created));
        library->properties.SetItemText(*created, e_lItemFringe_Title, TextView(title));
    });
}

HRESULT CkoDeviceFormatTolvo::CreateReferenceItem(ItemId source, EKivItem type, ItemId destination,
                                                  EKivPutPosition position, ItemId* created) {
    return Traced(Untraced("CkoDeviceFormatTolvo::CreateReferenceItem"), [&] {
        Require(created, E_INVALIDARG);
        State().RequireEditableTransaction();
        *created = 0;
        *created = CreateTrackReference(*CEditableLibrary(State()), source, type, {destination, position});
    });
}

HRESULT CkoDeviceFormatTolvo::MoveItem(ItemId destination, EKivPutPosition position, ULONG count, const ItemId* sources,
                                       HRESULT** results) {
    return Traced(Untraced("CkoDeviceFormatTolvo::MoveItem"), [&] {
        Require(sources && results, E_INVALIDARG);
        // Without a medium this call answers E_FAIL; `RequireIdleTransaction` makes the same test
        // but would answer E_KIV_MEDIUMNOTFOUND, so this line must come first.
        Require(SUCCEEDED(State().CanGetContentsInfo()), E_FAIL);
        // Stricter than for the other edits: a registered transfer or delete refuses a move as
        // well.
        State().RequireIdleTransaction();
        return HandOut(MoveItems(*CEditableLibrary(State()), {destination, position}, {sources, count}), results);
    });
}

HRESULT CkoDeviceFormatTolvo::DeleteItem(ULONG count, const ItemId* items, HRESULT** results) {
    return Traced(Untraced("CkoDeviceFormatTolvo::DeleteItem"), [&] {
        Require(items && results, E_INVALIDARG);
        State().RequireEditableTransaction();
        const CLockedLibrary library(State());
        // For a count of 0 `*results` is not written, but the library must still be loaded, as the
        // line above has already asked for it.
        return count == 0 ? S_OK : HandOut(DeleteItems(*library, {items, count}), results);
    });
}
