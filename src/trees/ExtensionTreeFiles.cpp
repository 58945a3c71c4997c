// A tree's two files: writing them, and building the tree from them.
#include "foundation/Trace.h"
#include "platform/ScopeExit.h"
#include "trees/ExtensionTreeHelper.h"
#include "trees/model/Comparison.h"
#include "trees/model/GroupRecord.h"
#include "trees/model/PicturesByTitle.h"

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
    CRecordRun records =
        block.ReadChildBlocks(0, groups.empty() ? 0 : std::ranges::max(groups, {}, &SGroupRecord::number).number);
    // A record that is not there at all is the reader's to refuse.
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
        recorded.AddPictures(*records, groups);
    }
    return records;
}

void CExtensionTreeHelper::MakeTreeFile() {
    STreeRecords records = MakeTreeBlocks(m_context, m_root);
    records.freeGroupNumbers.assign(GetFreeGroupNumbers().begin(), GetFreeGroupNumbers().end());
    CKivFormatTreeFile(m_context.deviceId, GetTreeNumber()).Write(m_context.engine.GetFileVersion(), records);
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

CExtensionTreeHelper::ELostFiles CExtensionTreeHelper::ReadFiles(const TrackMap& tracks) {
    ForgetGroups();
    std::optional<STreeRecords> records;
    const HRESULT read = Guarded([&] {
        records = InitIndexClasses(m_context, GetTreeNumber());
        if (records) {
            RequireWholeTree(*records);
            RequireKnownTracks(*records, tracks);
            if (AcceptsRebuiltTrack()) {
                RequireTracksFiledOnce(*records);
            }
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
    if (FAILED(cached) && GroupsFollowFromTracks() && IsLostGroupFile(records->groups)) {
        // It holds no more than the tracks give, so it is made anew with the tree.
        ClearTree();
        ForgetGroups();
        return ELostFiles::TreeFile;
    }
    Require(SUCCEEDED(cached), E_KIV_TREEMISMATCH);
    if (AcceptsRebuiltTrack() && !HoldsGroupsOfItsKeys()) {
        // Each file is whole, but together they do not add up: no later filing would find its groups.
        ClearTree();
        ForgetGroups();
        return ELostFiles::TreeFile;
    }
    return *hasGroupFile ? ELostFiles::None : ELostFiles::GroupFile;
}

bool CExtensionTreeHelper::IsLostGroupFile(std::span<const SGroupRecord> groups) const {
    // Asked again, since a read that fails looks like a file that ends too soon; and only after a failure, so that a
    // sound load asks nothing more.
    CKivFormatFringeGrpFile file(m_context.deviceId, GetTreeNumber());
    return !file.IsExist() || !file.ReadFileHeader() ||
           Guarded([&] { ReadGroupRecords(file, groups); }) == E_KIV_BADFORMAT;
}

void CExtensionTreeHelper::MakeLostFilesAnew(ELostFiles lost, const TrackMap& tracks) {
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

bool CExtensionTreeHelper::CacheToMediumContents(const TrackMap& tracks) {
    const ELostFiles lost = ReadFiles(tracks);
    MakeLostFilesAnew(lost, tracks);
    return lost == ELostFiles::TreeFile;
}

void CExtensionTreeHelper::FileTracksAnew(const TrackMap& tracks) {
    if (!AcceptsRebuiltTrack()) {
        return;
    }
    // In the order of their numbers, which is the order in which they came.
    std::vector<std::pair<WORD, ItemId>> byNumber(tracks.begin(), tracks.end());
    std::ranges::sort(byNumber);
    m_filingFromRecords = true;
    const CScopeExit filed([&] { m_filingFromRecords = false; });
    for (const auto& [number, track] : byNumber) {
        AddTrack(track);
    }
}

bool CExtensionTreeHelper::CacheRecords(const STreeRecords& records, const TrackMap& tracks) {
    CKivFormatFringeGrpFile file(m_context.deviceId, GetTreeNumber());
    std::optional<CRecordRun> prepared = PrepareGroupFringeFile(file, records.groups, m_context.recordedFiles);
    CRecordRun information = prepared ? std::move(*prepared) : CRecordRun(); // none is needed without groups
    std::multiset<WORD> used;
    WalkTreeRecords(records, m_root, [&](ItemId parent, WORD number, std::optional<std::span<const WORD>> numbers) {
        const ItemId group = MakeGroupToMediumContents(parent, number, information);
        NoteReadGroup(group, parent);
        used.insert(number);
        if (numbers) {
            MakeTrackToMediumContents(group, *numbers, tracks);
        }
        return group;
    });
    m_groupNumbers.Refill(used);
    return prepared.has_value();
}

ItemId CExtensionTreeHelper::MakeGroupToMediumContents(ItemId parent, WORD number, CRecordRun& information) {
    Require(number != 0, E_FAIL);
    const auto record = information.At<CFringeGroupItem>(number - 1);
    const ItemId group = m_contents.CreateItem(e_lItem_Container, parent, e_lPosition_Inside, GetMaxChildTracks());
    m_properties.SetItemUlong(group, e_lItemRight_GroupDescriptorNumber, number);
    m_properties.SetItemLong(group, e_lItemInfo_SecondTreeType, m_kind);
    m_properties.SetItemLong(group, e_lItemInfo_SecondItemType, e_SecondItem_Container);
    ReadFrames(m_properties, record, group, std::array{kTitleFrame, kSortKeyFrame});
    ReadGroupHead(m_contents, record, group);
    SetOthersGroup(group);
    return group;
}

void CExtensionTreeHelper::RequireKnownTracks(const STreeRecords& records, const TrackMap& tracks) const {
    const auto unknown = std::ranges::find_if(records.tracks, [&](WORD number) { return !tracks.contains(number); });
    if (unknown != records.tracks.end()) {
        const CFunctionLog scope(Untraced("CExtensionTreeHelper::MakeTrackToMediumContents"));
        AppendLogText(
            "#ERROR# 拡張グループツリーに存在して基本グループツリーに存在しない。TreeItem=0x%08x : xCFNo=0x%04x",
            m_root, *unknown);
        // A track that the basic group tree counts as free may be one that it lost, which no tree filed anew from it
        // would hold: the medium is then malformed, whatever tree names it.
        Fail(m_context.engine.IsFreeTrackNumber(*unknown) ? E_KIV_TREEMISMATCH : E_KIV_BADFORMAT);
    }
}

void CExtensionTreeHelper::MakeTrackToMediumContents(ItemId group, std::span<const WORD> numbers,
                                                     const TrackMap& tracks) {
    for (const WORD number : numbers) {
        const ItemId track = tracks.at(number);
        CreateReferenceItem(track, {group, e_lPosition_Inside}); // the play times come from the files
        NoteReadTrack(track);
    }
}
