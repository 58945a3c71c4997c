/*
 * Applies random edits to groups, tracks and a playlist, and compares the resulting outlines, play
 * times and audio file count with what plain containers predict. Edit draws a group and an action,
 * and hands changes to an existing track on to EditTrack. Both find items by position, so the
 * containers must keep the order of the player's children. Each round saves, reconnects about half
 * the time, and then has ExpectModel build the expected outlines through Listed.
 */
#include "tests/system/Sweep.h"

#include <set>

namespace {

using Titles = std::vector<std::wstring>;

// Brackets appear only when both parts have text: "First" with One and Two gives "First(One,Two)",
// an empty group gives its bare title, and an empty title gives the bare list.
std::wstring Listed(const std::wstring& title, const Titles& below) {
    std::wstring text;
    for (const std::wstring& entry : below) {
        text += (text.empty() ? L"" : L",") + entry;
    }
    return title.empty() || text.empty() ? title + text : title + L'(' + text + L')';
}

/// Makes each edit twice: through the DLL, and in a plain model in which a track is its title.
class RandomEdits : public CSweepTest {
protected:
    void Edit() {
        const std::size_t group = Below(m_groups.size());
        const ItemId groupItem = Children(Root())[group];
        Titles& tracks = m_groups[group].second;
        // In a group with tracks, 0 adds a group, 1 to 3 add a track and 4 to 9 edit one. In an
        // empty group, 1 to 4 delete it unless it is the last, so there is always a group to draw;
        // otherwise a track is added.
        const std::size_t choice = Below(10);
        if (choice == 0) {
            m_groups.emplace_back(NewTitle(), Titles());
            AddGroup(Root(), m_groups.back().first.c_str());
        } else if (tracks.empty() && choice < 5 && m_groups.size() > 1) {
            ASSERT_EQ(Delete({groupItem}), Results{S_OK});
            m_groups.erase(m_groups.begin() + static_cast<std::ptrdiff_t>(group));
        } else if (tracks.empty() || choice < 4) {
            const std::wstring& title = tracks.emplace_back(NewTitle());
            AddTrack(groupItem, title.c_str(), 1, (m_artists[title] = AnyArtist()).c_str());
        } else {
            const std::size_t index = Below(tracks.size());
            // The title is passed as a copy because EditTrack changes the very list that holds it.
            EditTrack(Children(groupItem)[index], std::wstring(tracks[index]), tracks);
        }
    }

    void EditTrack(ItemId item, const std::wstring& title, Titles& siblings) {
        switch (Below(6)) {
        case 0:
            DeleteTrack(item);
            std::erase(siblings, title);
            // Deleting a track also takes out every playlist entry that refers to it.
            std::erase(m_playlist, title);
            m_artists.erase(title);
            break;
        case 1: {
            const std::size_t group = Below(m_groups.size());
            ASSERT_EQ(Move({item}, Children(Root())[group]), Results{S_OK});
            // Erasing comes before appending because the target may be the same group; the track
            // then moves to its end instead of vanishing from the model.
            std::erase(siblings, title);
            m_groups[group].second.push_back(title);
            break;
        }
        case 2: {
            const std::wstring renamed = NewTitle();
            ASSERT_EQ(Set(item, e_lItemFringe_Title, renamed), S_OK);
            std::ranges::replace(siblings, title, renamed);
            std::ranges::replace(m_playlist, title, renamed);
            // Moves the artist to the new key, leaving no entry under the old title.
            m_artists[renamed] = m_artists.extract(title).mapped();
            break;
        }
        case 3:
            ASSERT_EQ(Set(item, e_lItemFringe_Artist, m_artists[title] = AnyArtist()), S_OK);
            break;
        case 4:
            if (!m_playlist.empty()) {
                // Deletes just the reference; the track stays in its group and in m_artists.
                ASSERT_EQ(Delete({Children(Playlist()).front()}), Results{S_OK});
                m_playlist.erase(m_playlist.begin());
            }
            break;
        default:
            AddReference(Playlist(), item);
            m_playlist.push_back(title);
        }
    }

    void ExpectModel() const {
        constexpr LONGLONG kTrackMs = 100;
        Titles groups;
        for (std::size_t i = 0; i < m_groups.size(); ++i) {
            groups.push_back(Listed(m_groups[i].first, m_groups[i].second));
            EXPECT_EQ(PlayTime(Children(Root()).at(i)), kTrackMs * std::ssize(m_groups[i].second));
        }
        EXPECT_EQ(Outline(Root()), Listed({}, groups));
        EXPECT_EQ(Outline(Playlist()), Listed({}, m_playlist));
        EXPECT_EQ(PlayTime(Playlist()), kTrackMs * std::ssize(m_playlist));

        // Both maps iterate in sorted order, so artists and the titles under each come out sorted,
        // and an artist without tracks does not appear.
        std::map<std::wstring, Titles> byArtist;
        for (const auto& [title, artist] : m_artists) {
            byArtist[artist].push_back(title);
        }
        Titles artists;
        for (const auto& [artist, titles] : byArtist) {
            artists.push_back(Listed(artist, titles));
        }
        EXPECT_EQ(Outline(Children(Root(e_lItemTree_DataBase)).front()), Listed({}, artists));
    }

    ItemId Playlist() const { return Children(Children(Root(e_lItemTree_PlayList)).front()).front(); }
    // These sort alike in the player's order and by code unit.
    std::wstring AnyArtist() { return {static_cast<wchar_t>(L'A' + Below(8)), L'z'}; }
    // The serial number keeps titles unique, which the model needs since it finds tracks by title.
    std::wstring NewTitle() { return static_cast<wchar_t>(L'A' + Below(26)) + std::to_wstring(++m_serial); }

    std::vector<std::pair<std::wstring, Titles>> m_groups{{L"First", {L"One", L"Two"}}, {L"Second", {L"Three"}}};
    std::map<std::wstring, std::wstring> m_artists{{L"One", L"Ann"}, {L"Two", L"Bob"}, {L"Three", L"Ann"}};
    Titles m_playlist{L"One"};
    int m_serial = 0;
};

TEST_F(RandomEdits, AgreeWithAModelAcrossCommitsAndReloads) {
    // A failed assertion inside Edit leaves only that function, so HasFailure is what stops
    // further rounds.
    for (int round = 0; round < 20 * m_length && !HasFailure(); ++round) {
        SCOPED_TRACE(round);
        for (std::size_t edits = Below(20) + 1; edits != 0; --edits) {
            Edit();
        }
        ASSERT_EQ(Save(), S_OK);
        if (Below(2) == 0) {
            Connect();
        }
        ExpectModel();
    }
    // One audio file per track must remain: playlist references add none, and deleted tracks leave
    // none behind.
    EXPECT_EQ(std::ranges::count_if(m_player.Files(), [](const std::wstring& path) { return path.ends_with(L".TVA"); }),
              std::ssize(m_artists));
}

} // namespace
