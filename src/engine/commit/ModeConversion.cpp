#include "engine/commit/ModeConversion.h"

#include "database/WholeWrite.h"
#include "engine/commit/BasicTreeFiles.h"
#include "engine/commit/ExtensionTreeFiles.h"
#include "engine/commit/InfoRecordWriter.h"
#include "engine/commit/TreeInformation.h"
#include "foundation/Trace.h"
#include "platform/Table.h"

namespace {

/// Gives a file the version of the current mode. One that is missing, or ends inside its header, is made anew by
/// `remake`, with all that the library holds for it: an empty one would hide what the other files record.
template <class File, class Remake>
void Restamp(const CLibrary& library, File&& file, Remake&& remake) {
    if (file.ReadFileHeader()) {
        file.SetVersion(library.GetFileVersion());
        file.WriteFileHeader();
    } else {
        remake();
    }
}

template <class File, class... Arguments>
void Renew(const CLibrary& library, File&& file, Arguments... arguments) {
    file.CreateNewFile(library.GetFileVersion(), arguments...);
    file.CutBehindBlocks();
}

void RestampExtensionGroupFiles(const CLibrary& library) {
    for (CExtensionTreeHelper& tree : library.trees.All()) {
        // It makes a missing file anew with the records of all groups.
        Restamp(library, CKivFormatFringeGrpFile(library.player.DeviceId(), tree.GetTreeNumber()),
                [&] { tree.MakeGroupFringeFile(); });
    }
}

void RestampTreeList(CLibrary& library) {
    const bool logs = library.mode.Get() == e_KivApiBehavior_Grouping;
    CKivFormatTreeListFile file(library.player.DeviceId());
    if (file.ReadFileHeader()) {
        CBaseBlock system = Logged([&] { return CBaseBlock(file, file.kSystemBlockId, E_KIV_TREEMISMATCH); },
                                   logs ? "#ERROR# グループツリーリストファイルが異常" : nullptr);
        system.SetFlag(CKivFormatTreeListFile::SystemFlagOf(library.GetFileVersion()));
        Logged([&] { system.WriteBlockHeader(); },
               logs ? "#ERROR# グループツリーリストファイル更新失敗 %08x" : nullptr);
    }
    Logged(
        [&] {
            Restamp(library, file, [&] {
                file.CreateNewFile(library.GetFileVersion());
                RestoreTreeList(library);
            });
        },
        logs ? "#ERROR# グループツリーリストファイル更新失敗 %08x" : nullptr);
}

/// These two modes have the same records.
void ChangeBetweenCiCoAndGrouping(CLibrary& library) {
    const LPCWSTR deviceId = library.player.DeviceId();
    RestampTreeList(library);
    Restamp(library, CKivFormatTreeFile(deviceId, kBasicTreeNumber), [&] { MakeGroupTreeFile(library); });
    UpdateExtensionTrees(library);
    CKivFormatFringeTreeFile information(deviceId);
    Restamp(library, information, [&] {
        information.CreateNewFile(library.GetFileVersion());
        RestoreTreeInformation(library);
    });
    // Both make a missing file anew with the records of all items.
    Restamp(library, CKivFormatFringeGrpFile(deviceId, kBasicTreeNumber), [&] { UpdateGroupFringe(library); });
    RestampExtensionGroupFiles(library);
    Restamp(library, CKivFormatFringeTrkFile(deviceId), [&] { Check(UpdateTrackFringe(library)); });
}

/// Each file that is made anew gets its contents back at once, and is written only once it is whole: until then the
/// medium holds the old one. The tree list, whose version makes the next load convert the database, comes last, so that
/// a player unplugged part way is converted again by the next load.
void ChangeBehaviorTypeNormalToCiCo(CLibrary& library) {
    const LPCWSTR deviceId = library.player.DeviceId();
    CWholeWrite list(CKivFormatTreeListFile{deviceId});
    Renew(library, CKivFormatTreeListFile(deviceId));
    library.treeManager.UpdateTreeListFile(DepthOf(MakeTreeBlocks(library.context, library.basicTree.GetRootItemId())));
    Restamp(library, CKivFormatTreeFile(deviceId, kBasicTreeNumber), [&] { MakeGroupTreeFile(library); });

    CWholeWrite information(CKivFormatFringeTreeFile{deviceId});
    Renew(library, CKivFormatFringeTreeFile(deviceId));
    UpdateTreeFringeMediaName(library);
    UpdateTreeFringePlayTime(library);

    CWholeWrite tracks(CKivFormatFringeTrkFile{deviceId});
    MarkAllModified(library, e_lItem_Component);
    Renew(library, CKivFormatFringeTrkFile(deviceId));
    Check(UpdateTrackFringe(library));
    tracks.Finish();

    library.AddMandatoryTrees();
    UpdateExtensionTrees(library);

    CWholeWrite groups(CKivFormatFringeGrpFile{deviceId, kBasicTreeNumber});
    MarkAllModified(library, e_lItem_Container);
    Renew(library, CKivFormatFringeGrpFile(deviceId, kBasicTreeNumber), library.mode.GroupFrameCount());
    UpdateGroupFringe(library);
    groups.Finish();
    RestampExtensionGroupFiles(library);
    information.Finish();
    list.Finish();
}

struct SConversion {
    EKivApiBehavior from;
    EKivApiBehavior to;
    void (*convert)(CLibrary&);
    const char* trace;
    const char* record;
};

constexpr SConversion kConversions[] = {
    {e_KivApiBehavior_Normal, e_KivApiBehavior_CheckInCheckOut, ChangeBehaviorTypeNormalToCiCo,
     "Halberon with QHDD 0.90 モード\t→ Ci/Co モード",
     "#INFO# 動作モード変更発生：QUBRA HDD with 0.90 モード → Ci/Co モード"},
    {e_KivApiBehavior_CheckInCheckOut, e_KivApiBehavior_Grouping, ChangeBetweenCiCoAndGrouping,
     "Ci/Co モード\t\t→ Grouping モード", "#INFO# 動作モード変更発生：Ci/Co モード → Grouping モード"},
    {e_KivApiBehavior_Grouping, e_KivApiBehavior_CheckInCheckOut, ChangeBetweenCiCoAndGrouping,
     "Grouping モード\t→ Ci/Co モード", "#INFO# 動作モード変更発生：Grouping モード → Ci/Co モード"},
};

} // namespace

HRESULT AppraiseCurrentBehaviorType(CLibrary& library) {
    return Traced("CkoDeviceFormatTolvo::AppraiseCurrentBehaviorType", [&] {
        if (library.mode.IsEditAllowedInMode() || !library.IsFormatLegal()) {
            return S_OK;
        }
        const EKivApiBehavior before = library.mode.Get();
        const HRESULT result = Guarded([&] {
            const SConversion* conversion = FindRow(kConversions, before, &SConversion::from);
            Require(conversion, E_FAIL);
            TraceLine(conversion->trace);
            AppendLogText(conversion->record);
            library.mode.Set(conversion->to);
            conversion->convert(library);
        });
        if (FAILED(result)) {
            TraceLine("Error: 動作モード変更に失敗。hr = 0x%08X", result);
            library.mode.Set(before);
        }
        return LogIfFailed(result, "#ERROR# 動作モード変更に失敗。hr = %08x");
    });
}
