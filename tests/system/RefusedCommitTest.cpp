// A commit writes its files in place, one after another, and undoes nothing. A block that must grow for an edit, with
// another block right behind it, refuses the commit: before anything is written, so that the medium keeps the library
// that it had, and the edits wait for a commit that can take them.
#include "tests/support/RawBytes.h"
#include "tests/system/EditingHost.h"

#include <functional>

using testing::IsEmpty;

namespace {

constexpr HRESULT kBadFormat = 0x8004E017;

// A file's header, each entry of its block table and each block's header have this size.
constexpr DWORD kHeaderSize = 16;
constexpr SField<BYTE> kBlockCount{8};

/// Rock(One) by Ann, with the player's trees by artist, album and genre, and no playlist.
class RefusedCommit : public CEditingHostTest {
protected:
    RefusedCommit() {
        AddTrack(CreateGroup(L"Rock"), L"One");
        Check(Save());
        m_committed = AllFiles();
    }

    /// The groups, the playlists and the tree by artist.
    std::wstring Library() const {
        return Outline(Root()) + L' ' + Outline(Root(e_lItemTree_PlayList)) + L' ' +
               Outline(Children(Root(e_lItemTree_DataBase)).at(0));
    }

    static SField<DWORD> EntryOffset(std::size_t index) { return {kHeaderSize + index * kHeaderSize + 4}; }
    static SField<DWORD> EntrySize(std::size_t index) { return {kHeaderSize + index * kHeaderSize + 8}; }

    /// Its last block, cut to the records that it holds, with another block right behind: it cannot grow where it lies.
    static Bytes WithBlockBehind(const Bytes& file) {
        const CByteReader stored(file);
        const BYTE count = stored.Get(kBlockCount);
        const DWORD tableEnd = kHeaderSize * (1 + count);
        const DWORD last = stored.Get(EntryOffset(count - 1));
        for (BYTE index = 0; index < count; ++index) {
            Require(stored.Get(EntryOffset(index)) <= last, E_INVALIDARG);
        }
        const auto size = static_cast<DWORD>(kHeaderSize + std::size_t{stored.Get(SField<WORD>{last + 4})} *
                                                               stored.Get(SField<WORD>{last + 6}));
        Bytes laidOut = Joined({Copied(ByteView(file).first(tableEnd)), Hex("'XTRA' 00*12"),
                                Copied(ByteView(file).subspan(tableEnd, last + size - tableEnd)),
                                Hex("'XTRA' 0000 0010 0000 0000 00*4")});
        const CByteWriter header(laidOut);
        header.Set(kBlockCount, static_cast<BYTE>(count + 1));
        for (BYTE index = 0; index < count; ++index) {
            header.Set(EntryOffset(index), stored.Get(EntryOffset(index)) + kHeaderSize);
        }
        header.Set(EntrySize(count - 1), size);
        header.Set(EntryOffset(count), last + kHeaderSize + size);
        header.Set(EntrySize(count), kHeaderSize);
        return laidOut;
    }

    /// Without the block behind, as it was before.
    static Bytes WithoutBlockBehind(const Bytes& file) {
        const CByteReader stored(file);
        const BYTE count = stored.Get(kBlockCount) - 1;
        const DWORD tableEnd = kHeaderSize * (2 + count);
        Bytes alone = Joined({Copied(ByteView(file).first(tableEnd - kHeaderSize)),
                              Copied(ByteView(file).subspan(tableEnd, stored.Get(EntryOffset(count)) - tableEnd))});
        const CByteWriter header(alone);
        header.Set(kBlockCount, count);
        for (BYTE index = 0; index < count; ++index) {
            header.Set(EntryOffset(index), stored.Get(EntryOffset(index)) - kHeaderSize);
        }
        return alone;
    }

    FileContents m_committed;
};

TEST_F(RefusedCommit, ByABlockThatCannotGrowWritesNothingAndKeepsTheEdits) {
    struct SCase {
        const char* what;
        const wchar_t* file;
        std::function<void(ItemId rock)> edit;
        const wchar_t* edited; // the library with the edit
    };
    const auto newPlaylist = [&](ItemId) { AddGroup(AddPlaylistTree(), L"Mix"); };
    const SCase cases[] = {
        {"a new track's record", L"04CNTINF", [&](ItemId rock) { AddTrack(rock, L"Two"); },
         L"Rock(Uno,Two)  Ann(Two,Uno)"},
        {"a new group's record", L"03GINF01", [&](ItemId) { CreateGroup(L"Jazz"); }, L"Rock(Uno),Jazz  Ann(Uno)"},
        {"a new artist's record in the tree by artist", L"03GINF02",
         [&](ItemId rock) { AddTrack(rock, L"Two", 1, L"Bob"); }, L"Rock(Uno,Two)  Ann(Uno),Bob(Two)"},
        {"the new playlist tree's row in the tree list", L"00GTRLST", newPlaylist, L"Rock(Uno) Lists(Mix) Ann(Uno)"},
        {"the new playlist tree's record", L"02TREINF", newPlaylist, L"Rock(Uno) Lists(Mix) Ann(Uno)"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Restore(m_committed);
        m_player.Write(DatabasePath(c.file), WithBlockBehind(Database(c.file)));
        Connect();
        ASSERT_EQ(Library(), L"Rock(One)  Ann(One)");
        const ItemId rock = Children(Root()).at(0);

        // An edit that the block holds already is written.
        EXPECT_OK(Set(Children(rock).at(0), e_lItemFringe_Title, L"Uno"));
        EXPECT_OK(Save());

        c.edit(rock);
        const FileContents edited = AllFiles(); // with a new track's audio file
        EXPECT_HR(Save(), kBadFormat);
        EXPECT_HR(Save(), kBadFormat);
        EXPECT_THAT(ChangedSince(edited), IsEmpty());
        EXPECT_EQ(Library(), c.edited);

        // Where the block has room again, the same edits are committed.
        m_player.Write(DatabasePath(c.file), WithoutBlockBehind(Database(c.file)));
        EXPECT_OK(Save());
        Connect();
        EXPECT_EQ(Library(), c.edited);
    }
}

TEST_F(RefusedCommit, ByPlaylistRecordsTooSmallForTheirFramesWritesNothing) {
    AddGroup(AddPlaylistTree(), L"Mix");
    ASSERT_OK(Save());
    // Records of the title alone, as another writer may leave them: the load reads them, but each commit that writes
    // the playlists' records would find them too small for the frames that it writes.
    constexpr DWORD kBlock = 0x20;
    constexpr WORD kTitleOnly = kHeaderSize + 128;
    const Bytes file = Database(L"03GINF22");
    const CByteReader stored(file);
    const WORD count = stored.Get(SField<WORD>{kBlock + 4});
    const WORD size = stored.Get(SField<WORD>{kBlock + 6});
    Bytes shrunk = Copied(ByteView(file).first(kBlock + kHeaderSize));
    for (WORD record = 0; record < count; ++record) {
        Append(shrunk, ByteView(file).subspan(kBlock + kHeaderSize + std::size_t{record} * size, kTitleOnly));
        CByteWriter(shrunk).Set(SField<WORD>{shrunk.size() - kTitleOnly + 12}, WORD{1});
    }
    CByteWriter(shrunk).Set(EntrySize(0), static_cast<DWORD>(kHeaderSize + count * kTitleOnly));
    CByteWriter(shrunk).Set(SField<WORD>{kBlock + 6}, kTitleOnly);
    m_player.Write(DatabasePath(L"03GINF22"), shrunk);
    Connect();
    ASSERT_EQ(Library(), L"Rock(One) Lists(Mix) Ann(One)");

    EXPECT_OK(Set(Children(Children(Root()).at(0)).at(0), e_lItemFringe_Title, L"Uno"));
    const FileContents edited = AllFiles();
    EXPECT_HR(Save(), kBadFormat);
    EXPECT_THAT(ChangedSince(edited), IsEmpty());
    EXPECT_EQ(Library(), L"Rock(Uno) Lists(Mix) Ann(Uno)");
}

} // namespace
