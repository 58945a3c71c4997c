#include "engine/load/Caching.h"

#include "engine/commit/BasicTreeFiles.h"
#include "engine/commit/InPlaceCheck.h"
#include "engine/commit/TreeInformation.h"
#include "engine/library/TrackFileSearch.h"
#include "engine/load/BadFormat.h"
#include "engine/load/InfoRecords.h"
#include "engine/load/TreeList.h"

#include <functional>

namespace {

constexpr LONG kGroupChildLimit = 4096;

struct SBasicItems {
    std::vector<SNumberedItem> groups;
    std::vector<SNumberedItem> tracks;
};

SBasicItems CacheGroupLevels(CLibrary& library, const STreeRecords& records) {
    SBasicItems items;
    // Each track is an item of its own here, whose number names its audio file.
    RequireDistinctTracks(records);
    const auto makeGroup = [&](ItemId parent, WORD number, std::optional<std::span<const WORD>> tracks) {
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

/// Lost files, to be made anew only once all of the database has been read: a load that proves it malformed writes
/// nothing.
using FilesToMake = std::vector<std::function<void()>>;

/// Opens an information file of the basic group tree. False where it is lost, which it may be only where the tree
/// needs none of its records: a new file would hide them. Opening a missing file would create it.
template <class Opened>
bool OpenInformationFile(CKivFormatFile& file, bool recordsNeeded, Opened&& checkOpened) {
    if (!recordsNeeded && !file.IsExist()) {
        return false;
    }
    checkOpened(recordsNeeded ? file.OpenWithoutCreating() : file.Open(false));
    const bool readable = file.ReadFileHeader();
    Require(readable || !recordsNeeded, E_KIV_BADFORMAT);
    return readable;
}

/// Answers the tracks that had no record yet, and took all from their audio files. `tracks` takes their keys.
std::vector<ItemId> CacheInfoRecords(CLibrary& library, const STreeRecords& records, const SBasicItems& items,
                                     FilesToMake& anew, CTrackMap& tracks) {
    constexpr const char* kCannotRead = "#ERROR# Reading fringes from Group Fringe file is failed. [0x%08X]";
    const std::wstring& deviceId = library.context.deviceId;
    CRecordRun groupRecords;
    CKivFormatFringeGrpFile groupFile(deviceId, kBasicTreeNumber);
    CKivFormatFringeTrkFile trackFile(deviceId);
    CBaseBlock trackBlock(trackFile);
    OrBadFormat(
        [&] {
            if (OpenInformationFile(groupFile, !records.groups.empty(), [](HRESULT opened) {
                    Check(opened, "CKivFormatFringeGrpFile::Init( %lS ) failed. [0x%08X]",
                          CKivFormatFringeGrpFile::MakeFilePath(kBasicTreeNumber));
                })) {
                groupRecords = PrepareGroupFringeFile(groupFile, records.groups, library.recordedFiles).value();
            } else {
                anew.emplace_back([&library] {
                    CKivFormatFringeGrpFile(library.context.deviceId, kBasicTreeNumber)
                        .CreateNewFile(library.GetFileVersion(), library.mode.GroupFrameCount());
                });
            }
            if (OpenInformationFile(trackFile, !records.tracks.empty(), [](HRESULT opened) {
                    Check(opened, "#ERROR# ファイルの初期化に失敗。（コンテンツフリンジファイル）");
                })) {
                trackFile.ReadBlockForWriting(trackBlock, 0);
                Require(trackBlock.IsConsistent(CFringeItem::kSize) &&
                            CKivFormatFringeFile::HoldsInformationRecords(trackBlock),
                        E_KIV_BADFORMAT);
            } else {
                anew.emplace_back([&library] {
                    CKivFormatFringeTrkFile(library.context.deviceId).CreateNewFile(library.GetFileVersion());
                });
            }
        },
        kCannotRead);

    bool untitled = false;
    for (const SNumberedItem& group : items.groups) {
        untitled = CacheGroupInfo(library, groupRecords, group) || untitled;
    }
    library.trackRecordCount = trackBlock.GetChildCount();
    std::vector<ItemId> rebuilt = CacheTrackInfo(library, trackBlock, items.tracks, &tracks);
    if (untitled || !rebuilt.empty()) {
        // The records of the groups that a commit cut short did not reach count without the new items.
        library.basicTree.UpdateTreeCounts();
    }
    return rebuilt;
}

/// Whether the player holds a track that 04CNTINF.DAT records: the audio file of a track whose record is there. A
/// deleted track's record stays until its number is used again, while its audio file goes at once, and a new or erased
/// player has none; so the audio file tells a track that is there. Where the records are lost as well, any track's
/// audio file does. A file that the load would refuse may hold any.
bool RecordsATrack(const CLibrary& library) {
    CKivFormatFringeTrkFile file(library.context.deviceId);
    ULONG records = ULONG_MAX;
    if (file.HasFileHeader()) {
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

STreeRecords ReadBasicTree(CLibrary& library, FilesToMake& anew) {
    if (std::optional<STreeRecords> records = InitIndexClasses(library.context, kBasicTreeNumber)) {
        return std::move(*records);
    }
    // A new tree would show the tracks as gone, and their audio files as strays to be deleted.
    Require(!RecordsATrack(library), E_KIV_BADFORMAT);
    anew.emplace_back([&library] {
        CKivFormatTreeFile(library.context.deviceId, kBasicTreeNumber).CreateNewFile(library.GetFileVersion());
    });
    return {};
}

/// `rebuilt`: the tracks that had no record yet.
CTrackMap CacheBasicTree(CLibrary& library, FilesToMake& anew, std::vector<ItemId>& rebuilt) {
    STreeRecords records;
    OrBadFormat([&] { records = ReadBasicTree(library, anew); },
                "#ERROR# Reading tree structure from Group Tree Management file is failed. [0x%08X]");
    SBasicItems items;
    OrBadFormat([&] { items = CacheGroupLevels(library, records); },
                "#ERROR# Parsing or caching tree structure is failed. [0x%08X]");
    for (const WORD number : records.freeTrackNumbers) {
        library.trackNumbers.Free(number);
    }
    library.RefreshUnusedNumbers();
    CTrackMap tracks;
    for (const SNumberedItem& track : items.tracks) {
        tracks.emplace(track.number, track.item);
    }
    rebuilt = CacheInfoRecords(library, records, items, anew, tracks);
    return tracks;
}

/// A failure is logged with the tree's number.
template <class Step>
void CacheExtensionTree(const CExtensionTreeHelper& tree, Step&& step) {
    const HRESULT cached = Guarded(step);
    LogIfFailed(cached, "#ERROR# m_mapExtTrees[%d]->CacheToMediumContents() is failed.", tree.GetTreeNumber());
    Check(cached, "#ERROR# [0x%08X]");
}

/// Where the reading found one of the shared files lost, or made the files of a tree anew, the shared files get what
/// the trees hold.
void WriteSharedFiles(CLibrary& library, bool treeFilesAnew) {
    const CGroupTreeManager& read = library.treeManager;
    if (read.ListIsLost()) {
        CKivFormatTreeListFile(library.context.deviceId).CreateNewFile(library.GetFileVersion());
    }
    if (treeFilesAnew || read.ListIsLost()) {
        RestoreTreeList(library);
    }
    if (read.InformationIsLost()) {
        CKivFormatFringeTreeFile(library.context.deviceId).CreateNewFile(library.GetFileVersion());
        RestoreTreeInformation(library);
    } else if (treeFilesAnew || read.LacksInformation()) {
        if (read.LacksInformation()) {
            // A file cut within the basic group tree's record leaves the head of that record to the growth: it is
            // written whole, with the text that it holds.
            UpdateTreeFringePlayTime(library);
        }
        UpdateTreeFringeTitle(library);
    }
}

} // namespace

void CacheToMediumContents(CLibrary& library) {
    const CFunctionLog scope("CkoDeviceFormatTolvo::CacheToMediumContents");
    FilesToMake anew;
    std::vector<ItemId> rebuilt;
    CTrackMap tracks = CacheBasicTree(library, anew, rebuilt);
    struct SLostTree {
        CExtensionTreeHelper* tree;
        CExtensionTreeHelper::ELostFiles files;
    };
    std::vector<SLostTree> lostTrees;
    for (CExtensionTreeHelper& tree : library.trees.All()) {
        CacheExtensionTree(tree, [&] {
            if (const auto lost = tree.ReadFiles(tracks); lost != CExtensionTreeHelper::ELostFiles::None) {
                lostTrees.push_back({&tree, lost});
            }
        });
    }

    // Once every tree is read, the tracks' texts may change: a tree filed anew takes keys from audio files.
    tracks.ForgetKeys();

    // All has been read. What a commit cut short left is taken only where the next commit can write it: a file laid
    // out so that it would refuse that commit has been damaged, not cut.
    if (library.changes.HasAny(e_Change_HalfWrittenTaken)) {
        OrBadFormat([&] { RequireWritableInPlace(library); },
                    "#ERROR# The records that a commit left unwritten cannot be written in place. [0x%08X]");
    }
    std::ranges::for_each(anew, [](const std::function<void()>& make) { make(); });
    // The player's own trees take the frames that it asks for before any of their files is made anew.
    CExtensionTrees::List relaid;
    // Most players ask for none, by refusing.
    Guarded([&] { CreateRequestedBrowseFlows(library, &tracks, nullptr, &relaid); });
    // Filed anew by the layout that the player asks for, as a tree whose file is lost.
    for (CExtensionTreeHelper& tree : relaid) {
        const auto lost = std::ranges::find(lostTrees, &tree, &SLostTree::tree);
        if (lost == lostTrees.end()) {
            lostTrees.push_back({&tree, CExtensionTreeHelper::ELostFiles::TreeFile});
        } else {
            lost->files = CExtensionTreeHelper::ELostFiles::TreeFile;
        }
    }
    bool treeFilesAnew = false;
    for (const SLostTree& lost : lostTrees) {
        CacheExtensionTree(*lost.tree, [&] { lost.tree->MakeLostFilesAnew(lost.files, tracks); });
        treeFilesAnew |= lost.files == CExtensionTreeHelper::ELostFiles::TreeFile;
    }
    // A new track that the commit cut short wrote into none of these trees is filed as a transfer would have; the next
    // commit writes them.
    for (const ItemId track : rebuilt) {
        library.trees.AddTrackToExtTrees(track, ETrackOrigin::Rebuilt);
    }
    WriteSharedFiles(library, treeFilesAnew);
}
