// The three browse trees that every database has. Each is one level deep.
#pragma once

#include "trees/browse/ExtensionTreeHelperDatabase.h"

#include <map>

class CMandatoryBrowseFlow : public CExtensionTreeHelperDatabase {
public:
    bool IsBuildableLayout() const override { return true; }
    /// A group's record holds its title alone, which is the text that its tracks are filed under.
    bool GroupsFollowFromTracks() const override { return true; }
    /// Keeps the root and the layout.
    void ResetTree() override;

protected:
    CMandatoryBrowseFlow(const STreeContext& context, FourCC keyFrame);

    /// The text that the track is filed under. A missing text counts as empty.
    std::wstring KeyOf(ItemId track) const;
    /// The same for a filing. A track whose record lost its key, as a record written part way does, takes it from its
    /// audio file where the tree is filed anew.
    std::wstring FiledKeyOf(ItemId track) const;
    /// None where the track's record has lost its key, which then tells nothing of where the track belongs.
    std::optional<std::wstring_view> KnownKey(ItemId track, std::size_t level) const override;
    /// As the load noted it from the track's record, where it did.
    KeyDigest KnownKeyDigest(const CTrackMap& tracks, WORD number, std::size_t level) const override;
    /// Files the track under `key`, in the order of `sortProperty`. A missing text counts as empty.
    ItemId AddTrackBy(ItemId track, std::wstring_view key, EKivItemProperty sortProperty, ULONG flags);

private:
    const EKivItemProperty m_keyProperty; // the key frame's, which each of these trees keeps
    const std::size_t m_digestedKey;      // the key frame's index in kDigestedKeyFrames
};

class CBfMandatoryArtistTree final : public CMandatoryBrowseFlow {
public:
    static constexpr TreeNumber kNumber = 2;

    explicit CBfMandatoryArtistTree(const STreeContext& context) : CMandatoryBrowseFlow(context, "TPE1"_4cc) {}
    ItemId AddTrack(ItemId track) override;
};

class CBfMandatoryAlbumTree final : public CMandatoryBrowseFlow {
public:
    static constexpr TreeNumber kNumber = 3;

    explicit CBfMandatoryAlbumTree(const STreeContext& context) : CMandatoryBrowseFlow(context, "TALB"_4cc) {}
    ItemId AddTrack(ItemId track) override;

private:
    /// While the tree is filed anew at load: false where the folder of the track's audio file is not there. A file
    /// that cannot be opened costs many times one that can, in the records of its failure.
    bool MayHaveAudioFile(ItemId track);

    std::map<WORD, bool> m_audioFolders; // whether it is there, by its number; known only while filed anew
};

class CBfMandatoryGenreTree final : public CMandatoryBrowseFlow {
public:
    static constexpr TreeNumber kNumber = 4;

    explicit CBfMandatoryGenreTree(const STreeContext& context) : CMandatoryBrowseFlow(context, "TCON"_4cc) {}
    ItemId AddTrack(ItemId track) override;
};
