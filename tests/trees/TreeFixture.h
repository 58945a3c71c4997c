// The real model and database files on a simulated player, under an engine that does no more than the trees ask for.
#pragma once

#include "tests/device/AccessedPlayer.h"
#include "tests/support/InfoFrame.h"
#include "trees/BasicGroupTree.h"
#include "tva/facade/QadTvaFile.h"

#include <map>

using Properties = std::vector<std::pair<EKivItemProperty, std::wstring>>;

inline constexpr EKivItemProperty kTitle = e_lItemFringe_Title;
inline constexpr EKivItemProperty kArtist = e_lItemFringe_Artist;
inline constexpr EKivItemProperty kAlbum = e_lItemFringe_AlbumTitle;
inline constexpr EKivItemProperty kGenre = e_lItemFringe_Genre;
inline constexpr EKivItemProperty kTrackNumber = e_lItemFringe_OriginalTrackNumber;
inline constexpr EKivItemProperty kPictures = e_lItemFringe_ImageFilePath;

/// An information record: the first 12 bytes of its head, and its frames.
Bytes Record(std::string_view head, const std::vector<Bytes>& frames);
/// An information file. The records all have one size.
Bytes InformationFile(std::string_view fileId, std::string_view blockId, const std::vector<Bytes>& records);
inline Bytes GroupFile(const std::vector<Bytes>& records) {
    return InformationFile("GPIF", "GPFB", records);
}
/// Records that hold a title and nothing else.
std::vector<Bytes> Titled(std::initializer_list<std::wstring_view> titles);

class CTreeTest : public testing::Test, private ITreeEngine {
protected:
    CTreeTest();

    /// With a root and a number, which is its own where a kind of tree has one.
    template <class Tree>
    Tree& NewTree(TreeNumber number = Tree::kNumber, const STreeLayout& layout = {}) {
        auto& tree = static_cast<Tree&>(*m_trees.emplace_back(std::make_unique<Tree>(m_context)));
        if (layout != STreeLayout{}) {
            tree.SetLayout(layout);
        }
        tree.CreateTree();
        tree.SetTreeNumber(number);
        return tree;
    }

    /// A second tree, built from the files that `tree` writes.
    template <class Tree>
    Tree& WrittenAndReadBack(Tree& tree) {
        Commit(tree);
        Tree& read = NewTree<Tree>(tree.GetTreeNumber(), tree.GetLayout());
        EXPECT_FALSE(read.CacheToMediumContents(m_tracks));
        return read;
    }

    /// In the basic group tree. Tracks are numbered from 1.
    ItemId NewTrack(const Properties& properties = {}, LONGLONG playTime = 0);
    /// Files one new track for each text, which it holds as `id`.
    void FileTracks(CExtensionTreeHelper& tree, EKivItemProperty id, std::initializer_list<std::wstring> texts);
    static void Commit(CExtensionTreeHelper& tree);
    /// Puts a tree's two files on the player.
    void PutFiles(TreeNumber number, const STreeRecords& records, const std::vector<Bytes>& information);

    /// All below the root, as "A(1 2) B(C(3))": groups by their titles, tracks by their numbers.
    std::wstring Outline(const CExtensionTreeHelper& tree) const { return Outline(tree.GetRootItemId()); }
    std::wstring Outline(ItemId parent) const;
    /// The item at these positions below the root, each counted from 0.
    ItemId At(const CExtensionTreeHelper& tree, std::initializer_list<ULONG> path) const;
    ItemId Track(WORD number) const { return m_tracks.at(number); }
    LONGLONG PlayTimeOf(ItemId item) const { return m_properties.GetOneItemPropertyHyper(item, e_lItemAudio_Duration); }
    ULONG NumberOf(ItemId group) const {
        return m_properties.GetOneItemProperty(group, e_lItemRight_GroupDescriptorNumber);
    }

    std::vector<std::wstring> PicturesOf(ItemId group) const;
    void StorePictures(ItemId group, const std::vector<std::wstring>& values);

    CAccessedPlayer m_player;
    CQadMediumContents m_contents;
    CQadPropertyHelper m_properties{m_contents, e_lCharSet_UTF_16_BE};
    CRecordedFiles m_recordedFiles;
    STreeContext m_context;
    CBasicGroupTree m_basic{m_context};
    CTrackMap m_tracks;

    /// What the engine would find in a track's audio file.
    std::map<ItemId, Properties> m_onlyInFile;
    std::vector<ItemId> m_rebuilt;
    std::vector<ItemId> m_completed;
    std::vector<TreeNumber> m_cachedBrowseFlows;
    int m_halfWrittenTaken = 0;
    WORD m_trackRecordCount = MAXWORD; // as the load would find in 04CNTINF.DAT

private:
    WORD GetFileVersion() const override { return kVersionCheckInCheckOut; }
    HRESULT CompleteTrackInfo(ItemId track) override;
    HRESULT MakeADFFringeToMediumContents(ItemId track) override;
    HRESULT SetGroupPictures(ItemId group, std::span<const VARIANT> paths) override;
    void OnBrowseFlowCached(TreeNumber number) override { m_cachedBrowseFlows.push_back(number); }
    bool HasTrackFile(WORD number) const override { return m_player.Has(CQadTvaFile::MakeTrackFilePath(number)); }
    bool HasTrackRecord(WORD number) const override { return number <= m_trackRecordCount; }
    void OnHalfWrittenTaken() override { ++m_halfWrittenTaken; }

    ItemId m_trackGroup = 0;
    std::vector<std::unique_ptr<CExtensionTreeHelper>> m_trees;
};
