#include "engine/load/Caching.h"

#include "engine/commit/ExtensionTreeFiles.h"
#include "engine/commit/TreeInformation.h"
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

void CacheInfoRecords(CLibrary& library, const STreeRecords& records, const SBasicItems& items) {
    constexpr const char* kCannotRead = "#ERROR# Reading fringes from Group Fringe file is failed. [0x%08X]";
    CRecordRun groupRecords;
    CKivFormatFringeGrpFile groupFile(library.context.deviceId, kBasicTreeNumber);
    CKivFormatFringeTrkFile trackFile(library.context.deviceId);
    CBaseBlock trackBlock(trackFile);
    OrBadFormat(
        [&] {
            Check(groupFile.Open(false), "CKivFormatFringeGrpFile::Init( %lS ) failed. [0x%08X]",
                  CKivFormatFringeGrpFile::MakeFilePath(kBasicTreeNumber));
            groupRecords =
                PrepareGroupFringeFile(library.context, groupFile, library.mode.GroupFrameCount(), records.groups);
            Check(trackFile.Open(false), "#ERROR# ファイルの初期化に失敗。（コンテンツフリンジファイル）");
            if (!trackFile.ReadFileHeader()) {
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

TrackMap CacheBasicTree(CLibrary& library) {
    STreeRecords records;
    OrBadFormat([&] { records = InitIndexClasses(library.context, kBasicTreeNumber).value(); },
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
    if (createdFiles) {
        UpdateExtTreeListFile(library);
        UpdateTreeFringeTitle(library);
    }
}
