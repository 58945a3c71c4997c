#include "engine/load/Caching.h"

#include "engine/commit/BasicTreeFiles.h"
#include "engine/commit/TreeInformation.h"
#include "engine/library/TrackFileSearch.h"
#include "engine/load/BadFormat.h"
#include "engine/load/InfoRecords.h"
#include "engine/load/TreeList.h"

namespace {

constexpr LONG kGroupChildLimit = 4096;

struct SBasicItems {
    std::vector<SNumberedItem> groups;
    std::vector<SNumberedItem> tracks;
};

SBasicItems CacheGroupLevels(CLibrary& library, const STreeRecords& records) {
    SBasicItems items;
    const auto makeGroup = [&](ItemId parent, WORD number, std::optional<std::span<const WORD>> tracks) {
        Require(!tracks || !tracks->empty(), E_FAIL);
        const ItemId group =
            library.contents.CreateItem(e_lItem_Container, parent, e_lPosition_Inside, kGroupChildLimit);
        library.properties.SetItemUlong(group, e_lItemRight_GroupDescriptorNumber, number);
        items.groups.push_back({number, group});
        for (const WORD trackNumber : tracks.value_or(std::span<const WORD>())) {
            const ItemId track = library.contents.CreateItem(e_lItem_Component, group, e_lPosition_Inside, 0);
            library.properties.SetItemUlong(track, e_lItemRight_TrackDescriptorNumber, trackNumber);
            items.tracks.push_back({trackNumber, track});
        }
        return group;
    };
    WalkTreeRecords(records, library.basicTree.GetRootItemId(), makeGroup);
    return items;
}

/// A file that holds records which the tree needs must not be created: a new one would hide them.
HRESULT OpenInformationFile(CKivFormatFile& file, bool recordsNeeded) {
    return recordsNeeded ? file.OpenWithoutCreating() : file.Open(false);
}

void CacheInfoRecords(CLibrary& library, const STreeRecords& records, const SBasicItems& items) {
    constexpr const char* kCannotRead = "#ERROR# Reading fringes from Group Fringe file is failed. [0x%08X]";
    CRecordRun groupRecords;
    CKivFormatFringeGrpFile groupFile(library.context.deviceId, kBasicTreeNumber);
    CKivFormatFringeTrkFile trackFile(library.context.deviceId);
    CBaseBlock trackBlock(trackFile);
    OrBadFormat(
        [&] {
            Check(OpenInformationFile(groupFile, !records.groups.empty()),
                  "CKivFormatFringeGrpFile::Init( %lS ) failed. [0x%08X]",
                  CKivFormatFringeGrpFile::MakeFilePath(kBasicTreeNumber));
            groupRecords =
                PrepareGroupFringeFile(library.context, groupFile, library.mode.GroupFrameCount(), records.groups);
            Check(OpenInformationFile(trackFile, !records.tracks.empty()),
                  "#ERROR# ファイルの初期化に失敗。（コンテンツフリンジファイル）");
            if (!trackFile.ReadFileHeader()) {
                Require(records.tracks.empty(), E_KIV_BADFORMAT);
                trackFile.CreateNewFile(library.GetFileVersion());
            }
            trackFile.ReadBlockForWriting(trackBlock, 0);
            Require(trackBlock.IsConsistent(CFringeItem::kSize), E_KIV_BADFORMAT);
        },
        kCannotRead);

    for (const SNumberedItem& group : items.groups) {
        CacheGroupInfo(library, groupRecords, group);
    }
    CacheTrackInfo(library, trackBlock, items.tracks);
}

/// Whether the player holds a track that 04CNTINF.DAT records: the audio file of a track whose record is there. A
/// deleted track's record stays until its number is used again, while its audio file goes at once, and a new or erased
/// player has none; so the audio file tells a track that is there. Where the records are lost as well, any track's
/// audio file does. A file that the load would refuse may hold any.
bool RecordsATrack(const CLibrary& library) {
    CKivFormatFringeTrkFile file(library.context.deviceId);
    ULONG records = ULONG_MAX;
    if (file.IsExist() && file.ReadFileHeader()) {
        const CBaseBlock block = file.ReadBlock();
        Require(block.IsConsistent(CFringeItem::kSize), E_KIV_BADFORMAT);
        records = block.GetChildCount();
    }
    // A search of each folder, rather than a question for each of up to 65,535 records.
    bool found = false;
    HRESULT searched = S_OK;
    VisitTrackFiles(library.player, searched, [&](const STrackFile& track) {
        found = track.number != 0 && track.number <= records && track.IsAtOwnPlace();
        return !found;
    });
    if (FAILED(searched)) {
        // Nothing is found only in an audio folder that is not there.
        const std::wstring folder(kAudioFolder.substr(0, kAudioFolder.size() - 1));
        LONG attributes = 0;
        Require(
            FAILED(library.player.Protocol().GetFileAttribute(library.player.DeviceId(), folder.c_str(), &attributes)),
            searched);
    }
    return found;
}

STreeRecords ReadBasicTree(CLibrary& library) {
    if (std::optional<STreeRecords> records = InitIndexClasses(library.context, kBasicTreeNumber)) {
        return std::move(*records);
    }
    // A new tree would show the tracks as gone, and their audio files as strays to be deleted.
    Require(!RecordsATrack(library), E_KIV_BADFORMAT);
    CKivFormatTreeFile(library.context.deviceId, kBasicTreeNumber).CreateNewFile(library.GetFileVersion());
    return {};
}

TrackMap CacheBasicTree(CLibrary& library) {
    STreeRecords records;
    OrBadFormat([&] { records = ReadBasicTree(library); },
                "#ERROR# Reading tree structure from Group Tree Management file is failed. [0x%08X]");
    SBasicItems items;
    OrBadFormat([&] { items = CacheGroupLevels(library, records); },
                "#ERROR# Parsing or caching tree structure is failed. [0x%08X]");
    for (const WORD number : records.freeTrackNumbers) {
        library.trackNumbers.Free(number);
    }
    library.RefreshUnusedNumbers();
    CacheInfoRecords(library, records, items);

    TrackMap tracks(items.tracks.size());
    for (const SNumberedItem& track : items.tracks) {
        tracks.emplace(track.number, track.item);
    }
    return tracks;
}

} // namespace

void CacheToMediumContents(CLibrary& library) {
    const CFunctionLog scope("CkoDeviceFormatTolvo::CacheToMediumContents");
    const TrackMap tracks = CacheBasicTree(library);

    bool createdFiles = false;
    for (CExtensionTreeHelper& tree : library.trees.All()) {
        const HRESULT cached = Guarded([&] { createdFiles |= tree.CacheToMediumContents(tracks); });
        LogIfFailed(cached, "#ERROR# m_mapExtTrees[%d]->CacheToMediumContents() is failed.", tree.GetTreeNumber());
        Check(cached, "#ERROR# [0x%08X]");
    }
    Guarded([&] { CreateRequestedBrowseFlows(library, &tracks); }); // most players ask for none, by refusing
    // Where the load made a shared file or a tree's files anew, the shared files get what the trees hold.
    const CGroupTreeManager& read = library.treeManager;
    if (createdFiles || read.MadeListAnew()) {
        RestoreTreeList(library);
    }
    if (read.MadeInformationAnew()) {
        RestoreTreeInformation(library);
    } else if (createdFiles || read.LacksInformation()) {
        UpdateTreeFringeTitle(library);
    }
}
