// Puts a database on a simulated player, after docs/formats.md. It shares no code with src/database, so that a fault
// there cannot hide itself, and it checks nothing, so that a test can describe a malformed database too.
#pragma once

#include "sim/player/SimulatedPlayer.h"

#include <map>

namespace stored {

inline constexpr DWORD kMp3At128 = 0x0300D910; // 44.1 kHz, joint stereo

struct STrack {
    std::wstring title;
    std::wstring artist;
    std::wstring album;
    std::wstring genre;
    std::wstring sortArtist;
    DWORD duration = 1000;
    DWORD codec = kMp3At128;
    WORD eId = 0xFFFF;
};

struct SGroup {
    WORD number = 0;
    std::wstring title;
    std::vector<WORD> tracks;
    BYTE level = 1;
    DWORD duration = 0;
    // Stored only in tree 1 and in playlists.
    std::wstring artist;
    std::wstring genre;
    std::wstring picture;
    std::wstring furtherPictures;
    DWORD syncId = 0;
    DWORD revision = 0;
};

enum ETreeKind : WORD { eBasic = 1, ePlaylists, eBrowse, eVersatile };

struct STree {
    ETreeKind kind = eBasic;
    std::wstring title;
    std::vector<SGroup> groups;    // depth first
    std::vector<FourCC> keyFrames; // one for each level
    std::vector<WORD> freeTracks;
};

struct SDatabase {
    WORD version = 0x0101;
    std::vector<STrack> tracks;  // track n is element n - 1
    std::map<WORD, STree> trees; // by number
};

/// Files every track that tree 1 lists in trees 2 to 4: by artist, by album and by genre.
void AddBrowseTrees(SDatabase& database);

/// 10 tracks to an album, 50 to an artist and to a basic group, 20 genres; with the browse trees.
SDatabase LargeLibrary(WORD trackCount);

/// The `.DAT` files only: no audio files.
void Write(const sim::CSimulatedPlayer& player, const SDatabase& database);

} // namespace stored
