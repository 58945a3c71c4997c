#pragma once

#include "database/FringeFile.h"
#include "trees/model/GroupNumbers.h"
#include "trees/model/GroupPictures.h"
#include "trees/model/TreeRecords.h"

/// How a container shows to the host, as its `e_lItemInfo_SecondItemType`.
enum ESecondItemType : LONG { e_SecondItem_Root = 0, e_SecondItem_Default = 1, e_SecondItem_Container = 4 };

/// A tree that has a tree file and a group information file of its own. Its items live in the medium contents, below a
/// root container that it creates there; the object keeps the rest: number, layout, group numbers and what changed.
/// Failures are thrown.
class CExtensionTreeHelper {
public:
    CExtensionTreeHelper(const CExtensionTreeHelper&) = delete;
    CExtensionTreeHelper& operator=(const CExtensionTreeHelper&) = delete;
    /// Deletes the tree's items, unless they were detached.
    virtual ~CExtensionTreeHelper();

    // What it is: ExtensionTreeHelper.cpp

    ETreeType GetTreeKind() const { return m_kind; }
    bool IsPlaylist() const { return m_kind == e_TreeType_Playlist; }
    /// E_UNEXPECTED until it has one.
    TreeNumber GetTreeNumber() const;
    void SetTreeNumber(TreeNumber number) { m_number = number; }
    /// The title that a new root gets. A title read from the player goes to the root alone.
    const std::wstring& GetTitle() const { return m_title; }
    /// Whether the tree had a row when the tree list was read.
    bool IsModified() const { return m_modified; }
    void SetModified() { m_modified = true; }
    void ClearModified() { m_modified = false; }

    const STreeLayout& GetLayout() const { return m_layout; }
    void SetLayout(const STreeLayout& layout) { m_layout = layout; }
    bool HasSameLayout(const STreeLayout& layout) const { return m_layout == layout; }
    /// Whether the groups follow from the tracks' properties in a way that we know.
    virtual bool IsBuildableLayout() const { return false; }

    void SetFringeFrames(const FringeFrames& frames) { m_fringeFrames = frames; }
    std::size_t GetFringeFrameCount() const;
    bool HasFringeFrame(FourCC frame) const;
    bool SupportsGroupPictures() const;

    virtual bool AcceptsTransferredTrack() const { return true; }
    virtual bool AcceptsRebuiltTrack() const { return true; }
    /// Whether the tracks give all that the group records hold, so that a tree filed anew loses nothing of them.
    virtual bool GroupsFollowFromTracks() const { return false; }
    /// Whether each group read is one that filing its tracks would give: titled with their key. Asks nothing of the
    /// files; right after the reading, whose notes it lets go.
    virtual bool HoldsGroupsOfItsKeys() { return true; }

    void CreateTree();
    /// Empties the tree. This form also drops the root and the layout.
    virtual void ResetTree();
    /// Deletes all below the root.
    void ClearTree();
    /// For a tree whose items are gone already, or go with the contents.
    void DetachItems() { m_keepItems = true; }

    /// 0 without a root.
    ItemId GetRootItemId() const { return m_root; }
    bool ContainsItem(ItemId item) const;
    /// Whether the item stays when it is left empty.
    virtual bool IsFixedItem(ItemId item) const { return item == m_root; }
    ULONG GetTrackEntryCount() const { return CountBelowRoot(e_lItem_Component); }
    ULONG GetGroupEntryCount() const { return CountBelowRoot(e_lItem_Container); }
    /// As of the last `UpdateTreeCounts`.
    WORD GetTreeDepth() const { return m_depth; }

    // Its groups and tracks: ExtensionTreeGroups.cpp

    /// Files a track of the basic group tree where it belongs. Answers the reference, or 0 when the tree has no place.
    virtual ItemId AddTrack(ItemId track);
    std::vector<ItemId> GetTrackReferences(ItemId track) const;
    /// Removes all references to the track.
    void RemoveTrack(ItemId track);
    /// Files a track anew after one of its properties changed. Its new groups inherit the pictures of its old ones.
    void RefileTrack(ItemId track);

    /// For a group that is about to be deleted.
    void ReleaseGroupNumber(ItemId group);
    const std::set<WORD>& GetFreeGroupNumbers() const { return m_groupNumbers.Freed(); }
    /// The groups whose records the next write renews. The root has no record, and is never among them.
    const std::set<ItemId>& GetChangedItems() const { return m_changedGroups; }
    void MarkChanged(ItemId group);
    void ClearChangedItems() { m_changedGroups.clear(); }

    /// Works out the depth, the free group numbers and the play times anew. A group that holds tracks, or nothing,
    /// plays for as long as its tracks; one that holds only groups keeps its time. A group whose time this changes is
    /// marked changed, so that its record follows; the tree's is the sum over all its groups, a saturated one too.
    void UpdateTreeCounts();
    DWORD GetTotalPlayTime() const;
    /// The play time that the tree's record in the tree information file holds, as this process last read or wrote it;
    /// none where that is not known.
    std::optional<DWORD> GetRecordedPlayTime() const { return m_recordedPlayTime; }
    void SetRecordedPlayTime(std::optional<DWORD> playTime) { m_recordedPlayTime = playTime; }
    /// Gives each group the play time of its own tracks, and marks it changed.
    void RecalculatePlayTime();

    CGroupPictures& Pictures() { return m_pictures; }
    /// A group's pictures as the host sees them. A lone empty value is no picture.
    CGroupPictures::Texts ResolvePicturePaths(ItemId group) const;

    // Its files: ExtensionTreeFiles.cpp

    void MakeTreeFile();
    /// Writes the records of the changed groups.
    virtual void MakeGroupFringeFile();
    virtual WORD GetGroupFringeFrameCount() const { return 1; }
    /// Whether the group information file can be written anew when its records are too small.
    virtual bool CanRenewGroupFringeFile() const { return false; }

    /// Which of its files the reading found lost: missing, or ending inside its header. A tree file is lost too where
    /// its records do not add up, name a track that the basic group tree does not hold, or give groups that are not
    /// the keys of their tracks, in a tree that the tracks can be filed into anew; and so is a lost group file where
    /// the tracks give all that it holds.
    enum class ELostFiles { None, GroupFile, TreeFile };
    /// Builds the items from the files, and writes nothing. A tree whose file is lost stays empty; a group file can be
    /// lost only where the tree has no groups, whose records a new file would hide. A tree file whose records do not
    /// add up, in a tree that cannot be filed anew, is E_KIV_BADFORMAT.
    virtual ELostFiles ReadFiles(const CTrackMap& tracks);
    /// Makes anew what the reading found lost, and builds the items again from the new files. A tree file takes the
    /// tracks that a rebuild files into the tree, since an empty one would hide them.
    void MakeLostFilesAnew(ELostFiles lost, const CTrackMap& tracks);
    /// Both, for a tree that nothing else may prove malformed. True when the tree file was lost, and has been written
    /// anew.
    bool CacheToMediumContents(const CTrackMap& tracks);

protected:
    CExtensionTreeHelper(const STreeContext& context, ETreeType kind, const FringeFrames& frames);

    /// The child limit of the tree's groups.
    virtual LONG GetMaxChildTracks() const = 0;
    /// As the reading of the files makes each group and files each track, in the order of the records: for what a tree
    /// asks of its groups once all are read, without going over every item again.
    virtual void NoteReadGroup(ItemId /*group*/, ItemId /*parent*/) {}
    virtual void NoteReadTrack(const CTrackMap& /*tracks*/, WORD /*number*/) {}
    /// While the tree is filed anew at load. The tracks' records have all been read then, and the filing compares what
    /// the medium contents hold: a track's audio file is read at most once, where the tree needs what no record holds.
    bool IsFilingFromRecords() const { return m_filingFromRecords; }
    virtual ESecondItemType GetRootItemType() const { return e_SecondItem_Root; }
    /// Deletes the root with all below it, and forgets the groups.
    void DeleteRootItem();
    /// Forgets all that the object keeps about its groups.
    virtual void ForgetGroups();

    /// A numbered group without play time, marked changed.
    ItemId CreateGroup(SPlace place, std::wstring_view title);
    /// The same for one that shows to the host as a default container.
    ItemId CreateGroupItem(SPlace place, std::wstring_view title);
    void AssignGroupNumber(ItemId group);
    std::size_t GroupCount() const { return m_groupNumbers.GroupCount(); }

    /// The bare reference.
    virtual ItemId CreateReferenceItem(ItemId track, SPlace place);
    /// The reference, with its play time added to its group and to the root.
    ItemId CreateTrackReference(ItemId track, SPlace place);
    virtual void RemoveReference(ItemId reference);
    void DeleteTreeItem(ItemId item);

    /// Is told of each group that is read from the files, in their order.
    virtual void SetOthersGroup(ItemId /*group*/) {}
    virtual void MakeGroupFringeItem(CFringeGroupItem record, ItemId group) const;

    const STreeContext& m_context;
    CQadMediumContents& m_contents;
    const CQadPropertyHelper& m_properties;
    STreeLayout m_layout;

private:
    struct SCounts {
        WORD depth = 0;
        ULONGLONG playTime = 0;
        std::multiset<WORD> groupNumbers;
    };

    ULONG CountBelowRoot(EKivItem type) const;
    void CountItems(ItemId item, WORD level, SCounts& counts);
    void RecountPlayTime(ItemId group, bool holdsGroups);
    /// None for a group that holds no track.
    std::optional<ULONGLONG> SumPlayTime(ItemId group) const;
    /// From the root's child down to the item's parent.
    std::vector<ItemId> CollectParentGroups(ItemId item) const;
    void FileTracksAnew(const CTrackMap& tracks);
    /// Gives each group filed anew the pictures of the record in the group file that has its title, where no other
    /// group and no other record with pictures has that title. Reads the group file before it is made anew; what any of
    /// its records names is no stray for as long as this load lasts.
    void KeepPicturesByTitle();
    /// Empty, with room for the tree's frames in each record.
    void MakeGroupFringeFileAnew(CKivFormatFringeGrpFile& file) const;
    /// False where the group file is lost.
    bool CacheRecords(const STreeRecords& records, const CTrackMap& tracks);
    /// After `CacheRecords` failed: whether the group file is lost (missing, ending inside its header, or holding
    /// records of `groups` that cannot be accounted for), or lacks a record of one of them.
    enum class EGroupFile { Lost, LacksRecords, Other };
    EGroupFile ExamineGroupFile(std::span<const SGroupRecord> groups) const;
    /// Leaves out, logged, each track that the basic group tree does not hold and whose audio file is gone while its
    /// record is there: the next commit writes the tree without it. E_KIV_TREEMISMATCH where its audio file is there,
    /// E_KIV_BADFORMAT where neither is. Answers the pictures that the records of the groups left out name.
    ValueList LeaveOutDeletedTracks(STreeRecords& records, const CTrackMap& tracks) const;
    ItemId MakeGroupToMediumContents(ItemId parent, WORD number, CRecordRun& information);
    void MakeTrackToMediumContents(ItemId group, std::span<const WORD> numbers, const CTrackMap& tracks);

    const ETreeType m_kind;
    const std::wstring m_title;
    std::optional<TreeNumber> m_number;
    FringeFrames m_fringeFrames;
    ItemId m_root = 0;
    WORD m_depth = 0;
    bool m_modified = false;
    bool m_keepItems = false;
    bool m_filingFromRecords = false;
    std::optional<DWORD> m_recordedPlayTime;
    CGroupNumbers m_groupNumbers;
    std::set<ItemId> m_changedGroups;
    CGroupPictures m_pictures;
};

/// The records of a group information file, up to the highest number among `groups`. Writes nothing. None where the
/// file is missing or ends inside its header, and so is lost: for the caller to make anew, where there are no groups;
/// where there are, it is E_KIV_BADFORMAT, since a new file would hide their records. So is a block whose records are
/// not information records, or a record of `groups` that declares more frames than it holds.
std::optional<CRecordRun> ReadGroupRecords(CKivFormatFringeGrpFile& file, std::span<const SGroupRecord> groups);
/// The same, and tells `recorded` what pictures the records of `groups` name.
std::optional<CRecordRun> PrepareGroupFringeFile(CKivFormatFringeGrpFile& file, std::span<const SGroupRecord> groups,
                                                 CRecordedFiles& recorded);
