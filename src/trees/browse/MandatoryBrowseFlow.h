// The three browse trees that every database has. Each is one level deep.
#pragma once

#include "trees/browse/ExtensionTreeHelperDatabase.h"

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
    /// None where the track's record has lost its key, which then tells nothing of where the track belongs.
    std::optional<std::wstring_view> KnownKey(ItemId track, std::size_t level) const override;
    /// Files the track under `key`, in the order of `sortProperty`. A missing text counts as empty.
    ItemId AddTrackBy(ItemId track, std::wstring_view key, EKivItemProperty sortProperty, ULONG flags);

private:
    const EKivItemProperty m_keyProperty; // the key frame's, which each of these trees keeps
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
};

class CBfMandatoryGenreTree final : public CMandatoryBrowseFlow {
public:
    static constexpr TreeNumber kNumber = 4;

    explicit CBfMandatoryGenreTree(const STreeContext& context) : CMandatoryBrowseFlow(context, "TCON"_4cc) {}
    ItemId AddTrack(ItemId track) override;
};
