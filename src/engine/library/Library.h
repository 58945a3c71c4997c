#pragma once

#include "engine/library/ChangeLog.h"
#include "engine/library/ChangeSet.h"
#include "engine/library/ExtensionTrees.h"
#include "engine/library/NumberPool.h"
#include "engine/player/DatabaseMode.h"
#include "trees/BasicGroupTree.h"
#include "trees/GroupTreeManager.h"

/// One medium's database in memory. It starts empty, with the basic group tree and the three mandatory browse trees;
/// load/ fills it, edit/ changes it and commit/ writes it. The engine's database lock guards it. Failures are thrown.
class CLibrary final : private ITreeEngine {
public:
    struct SDescriptorNumbers {
        std::vector<ULONG> groups;
        std::vector<ULONG> tracks;
    };

    /// `keepsChangeLog`: what the player has answered already about its change log, false before it was asked.
    CLibrary(const CPlayer& ownPlayer, CDatabaseMode& ownMode, bool keepsChangeLog);
    ~CLibrary() override;

    const CPlayer& player;
    CDatabaseMode& mode;

    CQadMediumContents contents;
    const CQadPropertyHelper properties;
    CRecordedFiles recordedFiles;
    const STreeContext context;
    CGroupTreeManager treeManager;
    CBasicGroupTree basicTree;
    CExtensionTrees trees;
    CChangeLog changeLog;

    CChangeSet changes;
    /// In 04CNTINF.DAT as the load found it.
    std::size_t trackRecordCount = 0;
    // Of the basic group tree.
    CNumberPool trackNumbers;
    CNumberPool groupNumbers;

    WORD GetFileVersion() const override { return mode.GetExpectedTreeListVersion(); }
    ULONG TrackNumber(ItemId track) const {
        return properties.GetOneItemProperty(track, e_lItemRight_TrackDescriptorNumber);
    }
    /// E_INVALIDARG for an item in no tree.
    CExtensionTreeHelper& FindItemTree(ItemId item);

    SDescriptorNumbers CollectDescriptorNumbers() const;
    /// Frees every number that no item carries.
    void RefreshUnusedNumbers();

    /// Whether the files were read without a format failure.
    bool IsFormatLegal() const;
    void SetFormatLegal(bool legal);

    void AddMandatoryTrees();
    void DeleteExtTrees();
    /// Leaves every tree empty, and forgets the numbers and the changes.
    void RemoveAllGroups();

private:
    HRESULT CompleteTrackInfo(ItemId track) override;
    HRESULT MakeADFFringeToMediumContents(ItemId track) override;
    HRESULT SetGroupPictures(ItemId group, std::span<const VARIANT> paths) override;
    void OnBrowseFlowCached(TreeNumber number) override { changeLog.FollowIfUnknown(number); }
    bool HasTrackFile(WORD number) const override;
    bool HasTrackRecord(WORD number) const override { return number != 0 && number <= trackRecordCount; }
    void OnHalfWrittenTaken() override { changes.RaiseHalfWrittenTaken(); }
};
