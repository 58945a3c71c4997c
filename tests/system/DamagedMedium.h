// A committed medium that holds something of every kind, for tests that damage its files from outside.
#pragma once

#include "platform/Text.h"
#include "tests/system/EditingHost.h"

#include <optional>

/// Rock(One,Two), Jazz(Three), Folk(Live(Four,Five)): tracks 1 to 5 in groups 1 to 4, of three artists, albums and
/// genres. Rock has a picture, the playlist Mix holds Four, One and Five, the player keeps a change log and asks for a
/// browse tree by artist and album, and the medium has a name.
class CDamagedMediumTest : public CEditingHostTest {
protected:
    /// `playersFrames`: what the player asks its tree's group records to hold.
    explicit CDamagedMediumTest(std::vector<FourCC> playersFrames = {"TIT2"_4cc})
        : CDamagedMediumTest(std::vector{PlayersTree(std::move(playersFrames))}) {}
    /// `browseFlows`: the trees that the player asks for; with none, the medium has the album, artist and genre trees.
    explicit CDamagedMediumTest(std::vector<sim::SBrowseFlow> browseFlows)
        : CEditingHostTest({.keepsChangeLog = true, .browseFlows = std::move(browseFlows)}) {
        const ItemId rock = CreateGroup(L"Rock");
        const ItemId jazz = CreateGroup(L"Jazz");
        const ItemId live = AddGroup(CreateGroup(L"Folk"), L"Live");
        const ItemId one = AddSong(rock, L"One", L"Ann", L"Alpha", L"Pop");
        AddSong(rock, L"Two", L"Bob", L"Beta", L"Soul");
        AddSong(jazz, L"Three", L"Ann", L"Beta", L"Pop");
        const ItemId four = AddSong(live, L"Four", L"Cy", L"Gamma", L"Folk");
        const ItemId five = AddSong(live, L"Five", L"Bob", L"Alpha", L"Soul");
        const ItemId mix = AddGroup(AddPlaylistTree(), L"Mix");
        for (const ItemId track : {four, one, five}) {
            AddReference(mix, track);
        }
        Check(SetPicture(rock));
        Check(SetMedium(e_lMediumProperty_MediumName, L"Shelf"));
        Check(Save());
        m_committed = AllFiles();
    }

    /// The browse tree that the player asks for.
    static sim::SBrowseFlow PlayersTree(std::vector<FourCC> frames = {"TIT2"_4cc}) {
        return {L"By artist and album", {"TPE1"_4cc, "TALB"_4cc}, 0, {}, std::move(frames)};
    }

    ItemId AddSong(ItemId group, const wchar_t* title, const wchar_t* artist, const wchar_t* album,
                   const wchar_t* genre) const {
        const ItemId track = AddTrack(group, title, 1, artist);
        Check(Set(track, e_lItemFringe_AlbumTitle, album));
        Check(Set(track, e_lItemFringe_Genre, genre));
        return track;
    }

    // Where the records of 01TREEnn.DAT lie: its group block's counts and records, then its track block's.
    static constexpr std::size_t kGroupCount = 0x34;
    static constexpr std::size_t kGroupsInUse = 0x3A;
    static std::size_t GroupEntry(std::size_t index) { return 0x40 + index * 8; } // number, level, first track
    static constexpr std::size_t kTrackCount = 0x4044;
    static constexpr std::size_t kTracksInUse = 0x404A;
    static std::size_t TrackEntry(std::size_t index) { return 0x4050 + index * 2; }

    /// Puts the committed files back, and no other, once the manager has gone.
    void RestoreCommitted() { Restore(m_committed); }

    void Patch(const std::wstring& name, std::size_t offset, const Bytes& bytes) const {
        Bytes file = Database(name);
        Require(offset + bytes.size() <= file.size(), E_INVALIDARG);
        std::ranges::copy(bytes, file.begin() + static_cast<std::ptrdiff_t>(offset));
        m_player.Write(DatabasePath(name), file);
    }
    void Invert(const std::wstring& name, std::size_t offset, std::size_t count) const {
        Bytes file = Database(name);
        Require(offset + count <= file.size(), E_INVALIDARG);
        for (std::size_t i = offset; i < offset + count; ++i) {
            file[i] = static_cast<BYTE>(~file[i]);
        }
        m_player.Write(DatabasePath(name), file);
    }
    /// Cuts the file to `size` bytes, or deletes it.
    void Cut(const std::wstring& name, std::optional<std::size_t> size) const {
        if (size) {
            Bytes bytes = Database(name);
            bytes.resize(*size);
            m_player.Write(DatabasePath(name), bytes);
        } else {
            m_player.Remove(DatabasePath(name));
        }
    }

    bool IsLegal() const { return MediumProperty(e_lMediumProperty_FormatLegal).boolVal != VARIANT_FALSE; }

    /// What GetDeviceFileList answers.
    std::pair<HRESULT, std::vector<std::wstring>> StrayFiles() const {
        CTaskArray<BSTR> paths;
        const HRESULT result = m_manager->GetDeviceFileList(Id(), paths.PutCount(), paths.Put());
        return {result, {paths.begin(), paths.end()}};
    }

    /// Every tree that the host sees, by its kind.
    std::wstring Everything() const {
        return L"Groups[" + Outline(Root()) + L"] Lists[" + Outline(Root(e_lItemTree_PlayList)) + L"] Browse[" +
               Outline(Root(e_lItemTree_DataBase)) + L"]";
    }

    static constexpr const wchar_t* kGroups = L"Rock(One,Two),Jazz(Three),Folk(Live(Four,Five))";
    static constexpr const wchar_t* kLists = L"Lists(Mix(Four,One,Five))";
    /// What Everything() shows of the undamaged medium. The player's own tree files its groups as they came.
    static constexpr const wchar_t* kEverything =
        L"Groups[Rock(One,Two),Jazz(Three),Folk(Live(Four,Five))] Lists[Lists(Mix(Four,One,Five))] "
        L"Browse[(Ann(One,Three),Bob(Five,Two),Cy(Four)),(Alpha(One,Five),Beta(Two,Three),Gamma(Four)),"
        L"(Folk(Four),Pop(One,Three),Soul(Five,Two)),"
        L"By artist and album(Ann(Alpha(One),Beta(Three)),Bob(Beta(Two),Alpha(Five)),Cy(Gamma(Four)))]";

    FileContents m_committed;
};
