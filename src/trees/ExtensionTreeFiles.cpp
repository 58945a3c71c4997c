// A tree's two files: writing them, and building the tree from them.
#include "foundation/Trace.h"
#include "platform/ScopeExit.h"
#include "trees/ExtensionTreeHelper.h"
#include "trees/model/Comparison.h"
#include "trees/model/GroupRecord.h"
#include "trees/model/PicturesByTitle.h"

#include <unordered_set>

std::optional<CRecordRun> ReadGroupRecords(CKivFormatFringeGrpFile& file, std::span<const SGroupRecord> groups) {
    // The records of the groups must be there. Opening a missing file would create it.
    if (!groups.empty() && !file.IsOpen()) {
        Check(file.OpenWithoutCreating());
    }
    if (!(groups.empty() ? file.HasFileHeader() : file.ReadFileHeader())) {
        Require(groups.empty(), E_KIV_BADFORMAT);
        return std::nullopt;
    }
    CBaseBlock block = file.ReadBlock();
    Require(block.IsConsistent(CFringeItem::kSize) && CKivFormatFringeFile::HoldsInformationRecords(block),
            E_KIV_BADFORMAT);
    const std::size_t highest = groups.empty() ? 0 : std::ranges::max(groups, {}, &SGroupRecord::number).number;
    // And all that the file counts: the pictures of a record that no group names are recorded all the same.
    CRecordRun records = block.ReadChildBlocks(0, std::max<std::size_t>(highest, block.GetChildCount()));
    // Those that the child count counts must all be there. A commit writes a new group's record before it counts it,
    // so one behind the count may be whole, or may never have been written: then it is not there, or holds nothing.
    Require(records.Count() >= std::min<std::size_t>(highest, block.GetChildCount()), E_KIV_BADFORMAT);
    std::size_t kept = records.Count();
    while (kept > block.GetChildCount() && records.At<CFringeItem>(kept - 1).IsBlank()) {
        --kept;
    }
    records.Resize(kept);
    // A record that is not there at all is the reader's to take or refuse.
    for (const SGroupRecord& group : groups) {
        if (const auto record = records.Find<CFringeItem>(group.number - std::size_t{1}); record) {
            Require(record->HoldsDeclaredFrames(), E_KIV_BADFORMAT);
        }
    }
    return records;
}

std::optional<CRecordRun> PrepareGroupFringeFile(CKivFormatFringeGrpFile& file, std::span<const SGroupRecord> groups,
                                                 CRecordedFiles& recorded) {
    std::optional<CRecordRun> records = ReadGroupRecords(file, groups);
    if (records) {
        recorded.AddPictures(*records);
    }
    return records;
}

void CExtensionTreeHelper::MakeTreeFile() {
    STreeRecords records = MakeTreeBlocks(m_context, m_root);
    records.freeGroupNumbers.assign(GetFreeGroupNumbers().begin(), GetFreeGroupNumbers().end());
    // A tree whose groups do not follow from its tracks, a playlist say, is recorded nowhere else.
    const auto send = IsBuildableLayout() ? CKivFormatFile::ESend::InRuns : CKivFormatFile::ESend::AsOneRun;
    CKivFormatTreeFile(m_context.deviceId, GetTreeNumber()).Write(m_context.engine.GetFileVersion(), records, send);
}

void CExtensionTreeHelper::MakeGroupFringeFile() {
    const WORD frames = GetGroupFringeFrameCount();
    CKivFormatFringeGrpFile file(m_context.deviceId, GetTreeNumber());
    if (!file.ReadFileHeader() ||
        (CanRenewGroupFringeFile() && file.ReadBlock().GetChildSize() < CFringeItem::SizeWith(frames))) {
        for (const ItemId group : m_contents.GetDescendantItems(m_root, e_lItem_Container)) {
            MarkChanged(group);
        }
        MakeGroupFringeFileAnew(file);
    }

    std::map<WORD, ItemId> groups;
    for (const ItemId group : m_changedGroups) {
        if (!m_contents.HasItem(group) || m_contents.GetItemType(group) != e_lItem_Container) {
            continue;
        }
        if (m_properties.UlongOr(group, e_lItemRight_GroupDescriptorNumber, 0) == 0) {
            AssignGroupNumber(group);
        }
        groups.emplace(m_properties.GetOneItemProperty(group, e_lItemRight_GroupDescriptorNumber), group);
    }
    file.WriteRecords(frames, groups, [&](CRecordRun& run, std::size_t n, ItemId group) {
        const auto record = run.At<CFringeGroupItem>(n);
        WriteGroupHead(m_properties, record, group, std::max(run.At<CFringeItem>(0).GetFrameCount(), frames));
        MakeGroupFringeItem(record, group);
    });
}

void CExtensionTreeHelper::MakeGroupFringeFileAnew(CKivFormatFringeGrpFile& file) const {
    file.CreateNewFile(m_context.engine.GetFileVersion(), GetGroupFringeFrameCount());
    file.CutBehindBlocks();
}

void CExtensionTreeHelper::MakeGroupFringeItem(CFringeGroupItem record, ItemId group) const {
    WriteFrames(m_contents, record, group, std::span(kFullGroupFrames).first(GetGroupFringeFrameCount()));
}

namespace {

template <class Step>
auto OrMismatch(Step&& step) {
    std::invoke_result_t<Step> result{};
    Require(SUCCEEDED(Guarded([&] { result = step(); })), E_KIV_TREEMISMATCH);
    return result;
}

} // namespace

CExtensionTreeHelper::ELostFiles CExtensionTreeHelper::ReadFiles(const CTrackMap& tracks) {
    ForgetGroups();
    std::optional<STreeRecords> records;
    ValueList emptiedGroupsPictures;
    const HRESULT read = Guarded([&] {
        records = InitIndexClasses(m_context, GetTreeNumber());
        if (records) {
            RequireWholeTree(*records);
            if (AcceptsRebuiltTrack()) {
                RequireTracksFiledOnce(*records);
            }
            emptiedGroupsPictures = LeaveOutDeletedTracks(*records, tracks);
        }
    });
    if (read == E_KIV_BADFORMAT) {
        // Its records do not add up: where the tracks tell where each belongs, the tree is filed anew from them.
        Require(AcceptsRebuiltTrack(), E_KIV_BADFORMAT);
        return ELostFiles::TreeFile;
    }
    Require(SUCCEEDED(read), E_KIV_TREEMISMATCH);
    if (!records) {
        return ELostFiles::TreeFile;
    }
    std::optional<bool> hasGroupFile;
    const HRESULT cached = Guarded([&] { hasGroupFile = CacheRecords(*records, tracks); });
    if (FAILED(cached) && AcceptsRebuiltTrack()) {
        // A file that holds no more than the tracks give is made anew with the tree. So is one that lacks records of
        // groups that the tree file names, as a commit cut short between the two leaves them: a rebuilt group keeps
        // the pictures of the record of its title.
        const EGroupFile groupFile = ExamineGroupFile(records->groups);
        if (groupFile == EGroupFile::LacksRecords || (groupFile == EGroupFile::Lost && GroupsFollowFromTracks())) {
            ClearTree();
            ForgetGroups();
            return ELostFiles::TreeFile;
        }
    }
    Require(SUCCEEDED(cached), E_KIV_TREEMISMATCH);
    if (AcceptsRebuiltTrack() && !HoldsGroupsOfItsKeys()) {
        // Each file is whole, but together they do not add up: no later filing would find its groups.
        ClearTree();
        ForgetGroups();
        return ELostFiles::TreeFile;
    }
    // Only for a tree taken as it was read: one filed anew may give those pictures to a group of the same title.
    m_pictures.DeleteStoredPictures(emptiedGroupsPictures);
    return *hasGroupFile ? ELostFiles::None : ELostFiles::GroupFile;
}

CExtensionTreeHelper::EGroupFile CExtensionTreeHelper::ExamineGroupFile(std::span<const SGroupRecord> groups) const {
    // Asked again, since a read that fails looks like a file that ends too soon; and only after a failure, so that a
    // sound load asks nothing more.
    CKivFormatFringeGrpFile file(m_context.deviceId, GetTreeNumber());
    std::optional<CRecordRun> records;
    if (!file.IsExist() || !file.ReadFileHeader() ||
        Guarded([&] { records = ReadGroupRecords(file, groups); }) == E_KIV_BADFORMAT) {
        return EGroupFile::Lost;
    }
    const bool lacksRecords = records && std::ranges::any_of(groups, [&](const SGroupRecord& group) {
                                  return !records->Find<CFringeItem>(group.number - std::size_t{1});
                              });
    return lacksRecords ? EGroupFile::LacksRecords : EGroupFile::Other;
}

void CExtensionTreeHelper::MakeLostFilesAnew(ELostFiles lost, const CTrackMap& tracks) {
    switch (lost) {
    case ELostFiles::None:
        return;
    case ELostFiles::GroupFile: {
        CKivFormatFringeGrpFile file(m_context.deviceId, GetTreeNumber());
        MakeGroupFringeFileAnew(file);
        return;
    }
    case ELostFiles::TreeFile: {
        // A tree read with another layout holds groups that the filing must not find.
        ClearTree();
        ForgetGroups();
        FileTracksAnew(tracks);
        UpdateTreeCounts();
        MakeTreeFile();
        if (AcceptsRebuiltTrack()) {
            // Its groups are numbered anew, so that the records which the group file holds are no longer theirs: they
            // would give a group the pictures of another. Only the titles tell whose the pictures were.
            KeepPicturesByTitle();
            CKivFormatFringeGrpFile file(m_context.deviceId, GetTreeNumber());
            MakeGroupFringeFileAnew(file);
        }
        MakeGroupFringeFile();
        const STreeRecords records = MakeTreeBlocks(m_context, m_root);
        // Read back as from a sound file, so that nothing refers to the groups that the filing made.
        ClearTree();
        ForgetGroups();
        OrMismatch([&] { return CacheRecords(records, tracks); });
        return;
    }
    }
}

void CExtensionTreeHelper::KeepPicturesByTitle() {
    std::optional<CPicturesByTitle> recorded;
    // A group file that cannot be read is made anew all the same.
    if (FAILED(Guarded([&] { recorded.emplace(m_context.deviceId, GetTreeNumber(), m_context.recordedFiles); })) ||
        recorded->IsEmpty()) {
        return;
    }
    std::unordered_map<std::wstring, std::vector<ItemId>> groupsByKey;
    for (const ItemId group : m_contents.GetDescendantItems(m_root, e_lItem_Container)) {
        groupsByKey[GroupKey(m_properties, group)].push_back(group);
    }
    bool kept = false;
    for (const auto& [key, groups] : groupsByKey) {
        // A picture whose file has gone belongs to a group that was deleted, whose record stayed.
        if (const ValueList* pictures = groups.size() == 1 ? recorded->Find(key) : nullptr;
            pictures && m_pictures.AreOnPlayer(*pictures)) {
            Check(m_contents.SetItemProperty(groups.front(), e_lItemFringe_ImageFilePath, *pictures));
            kept = true;
        }
    }
    if (!kept) {
        return;
    }
    // Until the player asks for its frames, the tree has those that its records need.
    for (const FourCC frame : {kFirstPictureFrame, kFurtherPicturesFrame}) {
        if (!HasFringeFrame(frame)) {
            const std::size_t count = GetFringeFrameCount();
            Require(count < m_fringeFrames.size(), E_FAIL);
            m_fringeFrames.at(count) = frame;
        }
    }
}

bool CExtensionTreeHelper::CacheToMediumContents(const CTrackMap& tracks) {
    const ELostFiles lost = ReadFiles(tracks);
    MakeLostFilesAnew(lost, tracks);
    return lost == ELostFiles::TreeFile;
}

void CExtensionTreeHelper::FileTracksAnew(const CTrackMap& tracks) {
    if (!AcceptsRebuiltTrack()) {
        return;
    }
    // In the order of their numbers, which is the order in which they came.
    m_filingFromRecords = true;
    const CScopeExit filed([&] { m_filingFromRecords = false; });
    for (const auto& [number, track] : tracks.InOrder()) {
        AddTrack(track);
    }
}

bool CExtensionTreeHelper::CacheRecords(const STreeRecords& records, const CTrackMap& tracks) {
    CKivFormatFringeGrpFile file(m_context.deviceId, GetTreeNumber());
    std::optional<CRecordRun> prepared = ReadGroupRecords(file, records.groups);
    CRecordRun information = prepared ? std::move(*prepared) : CRecordRun(); // none is needed without groups
    // Each group's pictures are recorded as it is made, and then those of the records that no group names. Where the
    // reading fails, all that the records name are: a tree filed anew keeps only some of them.
    CScopeExit recordAll([&] { Guarded([&] { m_context.recordedFiles.AddPictures(information); }); });
    std::multiset<WORD> used;
    bool untitled = false;
    WalkTreeRecords(records, m_root, [&](ItemId parent, WORD number, std::optional<std::span<const WORD>> numbers) {
        untitled = untitled || !information.Find<CFringeItem>(number - std::size_t{1});
        const ItemId group = MakeGroupToMediumContents(parent, number, information);
        m_context.recordedFiles.AddPictures(m_contents.FindItemProperty(group, e_lItemFringe_ImageFilePath));
        NoteReadGroup(group, parent);
        used.insert(number);
        if (numbers) {
            MakeTrackToMediumContents(group, *numbers, tracks);
        }
        return group;
    });
    recordAll.Dismiss();
    m_context.recordedFiles.AddPictures(information, records.groups);
    m_groupNumbers.Refill(used);
    if (untitled) {
        UpdateTreeCounts(); // the play times of the groups without records
    }
    return prepared.has_value();
}

ItemId CExtensionTreeHelper::MakeGroupToMediumContents(ItemId parent, WORD number, CRecordRun& information) {
    Require(number != 0, E_FAIL);
    const std::optional<CFringeGroupItem> record = information.Find<CFringeGroupItem>(number - 1);
    // A tree that can be filed anew is, rather than showing a group that its file names before its record is there.
    Require(record || !AcceptsRebuiltTrack(), E_FAIL);
    const ItemId group = m_contents.CreateItem(e_lItem_Container, parent, e_lPosition_Inside, GetMaxChildTracks());
    m_properties.SetItemUlong(group, e_lItemRight_GroupDescriptorNumber, number);
    m_properties.SetItemLong(group, e_lItemInfo_SecondTreeType, m_kind);
    m_properties.SetItemLong(group, e_lItemInfo_SecondItemType, e_SecondItem_Container);
    if (record) {
        ReadFrames(m_properties, *record, group, std::array{kTitleFrame, kSortKeyFrame});
        ReadGroupHead(m_contents, *record, group);
    } else {
        // A commit cut short after the tree file, before the group file: the group is shown untitled, with the play
        // time of its tracks, and the next commit writes its record.
        ReadBlankGroupRecord(m_properties, m_contents, group);
        MarkChanged(group);
        m_context.engine.OnHalfWrittenTaken();
    }
    SetOthersGroup(group);
    return group;
}

ValueList CExtensionTreeHelper::LeaveOutDeletedTracks(STreeRecords& records, const CTrackMap& tracks) const {
    const auto unknown = [&](WORD number) { return !tracks.contains(number); };
    if (std::ranges::none_of(records.tracks, unknown)) {
        return {};
    }
    for (const WORD number : records.tracks) {
        if (!unknown(number)) {
            continue;
        }
        const CFunctionLog scope(Untraced("CExtensionTreeHelper::MakeTrackToMediumContents"));
        AppendLogText(
            "#ERROR# 拡張グループツリーに存在して基本グループツリーに存在しない。TreeItem=0x%08x : xCFNo=0x%04x",
            m_root, number);
        // A deletion writes the basic group tree first and deletes the audio file at once, so a commit cut short
        // leaves this tree naming a track that is gone, whose record stays. One whose audio file is there the basic
        // group tree may have lost, which no tree filed anew from it would hold; and a number of neither is damage.
        Require(!m_context.engine.HasTrackFile(number), E_KIV_TREEMISMATCH);
        Require(m_context.engine.HasTrackRecord(number), E_KIV_BADFORMAT);
    }
    const EEmptiedGroups emptied = !AcceptsRebuiltTrack()       ? EEmptiedGroups::Stay
                                   : m_layout.keyFrames[1] == 0 ? EEmptiedGroups::Go
                                                                : EEmptiedGroups::GoButTheFirst;
    const std::vector<SGroupRecord> named = records.groups;
    LeaveOutTracks(records, unknown, emptied);
    ValueList pictures;
    if (records.groups.size() < named.size()) {
        // The pictures of the groups left out go with the deletion, which the next commit ends as it would have: until
        // then they are no strays. A group file that cannot be read is the reading's to refuse.
        Guarded([&] {
            CKivFormatFringeGrpFile file(m_context.deviceId, GetTreeNumber());
            std::optional<CRecordRun> stored = PrepareGroupFringeFile(file, named, m_context.recordedFiles);
            std::unordered_set<WORD> kept;
            for (const SGroupRecord& group : records.groups) {
                kept.insert(group.number);
            }
            for (const SGroupRecord& group : named) {
                const std::size_t index = group.number - std::size_t{1};
                const bool leftOut =
                    stored && group.number != 0 && index >= stored->GetIndex() && !kept.contains(group.number);
                if (const auto record =
                        leftOut ? stored->Find<CFringeGroupItem>(index - stored->GetIndex()) : std::nullopt) {
                    Guarded([&] { std::ranges::move(GroupPicturesOf(*record), std::back_inserter(pictures)); });
                }
            }
        });
    }
    // A tree that files every track by its keys, and lacks one now, named another number in its place: damage, which
    // a filing anew mends.
    Require(!AcceptsRebuiltTrack() ||
                std::unordered_set<WORD>(records.tracks.begin(), records.tracks.end()).size() == tracks.size(),
            E_KIV_BADFORMAT);
    m_context.engine.OnHalfWrittenTaken();
    return pictures;
}

void CExtensionTreeHelper::MakeTrackToMediumContents(ItemId group, std::span<const WORD> numbers,
                                                     const CTrackMap& tracks) {
    for (const WORD number : numbers) {
        const ItemId track = tracks.at(number);
        CreateReferenceItem(track, {group, e_lPosition_Inside}); // the play times come from the files
        NoteReadTrack(tracks, number);
    }
}
