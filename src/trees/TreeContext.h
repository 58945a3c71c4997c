#pragma once

#include "database/TreeListFile.h"
#include "device/Drive.h"
#include "model/PropertyHelper.h"
#include "trees/model/RecordedFiles.h"

/// What the trees ask of the engine above them.
class ITreeEngine {
public:
    virtual ~ITreeEngine() = default;

    /// Of the files that the current database mode writes.
    virtual WORD GetFileVersion() const = 0;
    /// Reads a track's information record, if that has not happened yet.
    virtual HRESULT CompleteTrackInfo(ItemId track) = 0;
    /// Reads what only a track's audio file holds.
    virtual HRESULT MakeADFFringeToMediumContents(ItemId track) = 0;
    /// As if the host had set these picture files for the group.
    virtual HRESULT SetGroupPictures(ItemId group, std::span<const VARIANT> paths) = 0;
    /// An optional browse tree was read from its files, so the change log must know it.
    virtual void OnBrowseFlowCached(TreeNumber number) = 0;
    /// Whether the audio file of a track of this number is on the medium. Asked only of a track that the basic group
    /// tree does not hold, so that a sound load asks nothing. Throws where the drive cannot tell.
    virtual bool HasTrackFile(WORD number) const = 0;
    /// Whether the load found a record of a track of this number, as of a deleted one until its number is used again.
    virtual bool HasTrackRecord(WORD number) const = 0;
    /// A tree was read as a commit that was cut short meant it, which its files do not hold yet: the next commit
    /// writes it.
    virtual void OnHalfWrittenTaken() = 0;
};

/// What all trees of one medium share. It outlives them. The engine's database lock guards it, and the trees.
struct STreeContext {
    ITreeEngine& engine;
    CQadMediumContents& contents;
    const CQadPropertyHelper& properties;
    IKivFileSystem& protocol;
    std::wstring deviceId;
    SDrive drive;
    CRecordedFiles& recordedFiles;
};

/// A place in a tree, relative to an item.
struct SPlace {
    ItemId destination;
    EKivPutPosition position;
};

/// False when the track's audio file may yet hold the property.
inline bool HasItemProperties(const CQadPropertyHelper& properties, ItemId track, EKivItemProperty id) {
    return properties.Has(track, id) || properties.IsSet(track, e_lItemInfo_LoadCompletedFromAudioFile);
}

/// Looks into the track's audio file when the property is not known yet. A file that cannot be read adds nothing.
inline void FetchTrackProperty(const STreeContext& context, ItemId track, EKivItemProperty id) {
    if (!HasItemProperties(context.properties, track, id)) {
        context.engine.MakeADFFringeToMediumContents(track);
    }
}
