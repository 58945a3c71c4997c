// What a host sees of a player that it has not changed.
#include "sim/player/DatabaseWriter.h"
#include "tests/support/RawBytes.h"
#include "tests/system/Host.h"

#include <thread>

using sim::EIo;
using sim::EMode;
using testing::ElementsAre;
using testing::EndsWith;
using testing::IsEmpty;

namespace {

constexpr const wchar_t* kTreeList = L"\\TVRAUDIO\\00GTRLST.DAT";
constexpr const wchar_t* kBasicTree = L"\\TVRAUDIO\\01TREE01.DAT";
constexpr const wchar_t* kGroupInfo = L"\\TVRAUDIO\\03GINF01.DAT";
constexpr const wchar_t* kTrackInfo = L"\\TVRAUDIO\\04CNTINF.DAT";
// The outline of SmallLibrary's groups: children stand in brackets after their parent, in stored
// order, which is why Five comes before Two and a group without tracks has no brackets.
constexpr const wchar_t* kGroups = L"Rock(Five,Two,Live(春)),Empty,Jazz(Four)";

/// Numbers with gaps and out of order; track 3 has been deleted.
stored::SDatabase SmallLibrary() {
    // The part after the semicolon is a path below TVRAUDIO, so picture(L"P0") ends in
    // 20P04\1G0004P0.JPG. Two pictures can share one text, parted by "||".
    const auto picture = [](const std::wstring& which) { return L"480640;20P04\\1G0004" + which + L".JPG"; };
    stored::SDatabase database;
    database.tracks = {{L"春", L"宮城", L"Koto", L"Folk", L"Miyagi", 61'000},
                       {L"Two", L"Ann", L"First", L"Pop", L"", 2000, 0x04002900, 0x0001},
                       {L"Deleted"},
                       {L"Four", L"Bob", L"First", L"Pop"},
                       {L"Five", L"Ann", L"Second", L"Folk"}};
    // The number after the track list is the nesting level: Live has 2 and so belongs to Rock, the
    // level 1 group before it. Rock's 3000 is the sum of its own tracks, 1000 + 2000, without
    // Live's 61000. The closing 3 is the deleted track's number, which is the next one offered to
    // a host.
    database.trees[1] = {
        stored::eBasic,
        L"My player",
        {{4, L"Rock", {5, 2}, 1, 3000, L"Various", L"Loud", picture(L"P0"), picture(L"01") + L"||" + picture(L"02")},
         {1, L"Live", {1}, 2, 61'000},
         {6, L"Empty"},
         {2, L"Jazz", {4}, 1, 1000}},
        {},
        {3}};
    stored::AddBrowseTrees(database);
    // Track 4 stands in the list twice, so that tests can tell an entry from the track it refers
    // to. The revision 0x0102 reads as 258, which would come out as 513 with its bytes swapped.
    database.trees[0x22] = {stored::ePlaylists,
                            L"Lists",
                            {{.number = 1, .title = L"Mix", .tracks = {4, 1, 4}, .syncId = 77, .revision = 0x0102}}};
    return database;
}

// Adds questions to the connected player and direct edits of its files. The inherited constructors
// let a derived fixture choose the settings of the simulated player.
class Load : public CHostTest {
protected:
    using CHostTest::CHostTest;

    bool IsLegal() const { return MediumProperty(e_lMediumProperty_FormatLegal).boolVal != VARIANT_FALSE; }

    /// The property's own result, then its values as texts.
    std::pair<SResultCode, std::vector<std::wstring>> Answer(ItemId item, EKivItemProperty id) const {
        CTaskRecord<SKivItemPropertyInfo_> property;
        // Check covers the call as a whole. The result of the single property stays in the record
        // and is returned, so a test can expect a property to fail.
        Check(m_manager->GetItemProperty(Id(), item, 1, &id, property.Put()));
        std::vector<std::wstring> texts;
        for (const VARIANT& value : ValuesOf(*property)) {
            // A currency value counts in ten-thousandths, so converting 61000 to text would give
            // 6.1; the raw integer is taken instead. Booleans become "1" or "0", because the usual
            // conversion would turn true into -1.
            texts.emplace_back(value.vt == VT_CY ? std::to_wstring(value.cyVal.int64)
                               : value.vt == VT_BOOL
                                   ? std::to_wstring(value.boolVal != VARIANT_FALSE)
                                   : std::wstring(BstrView(CVariant::Converted(value, VT_BSTR).bstrVal)));
        }
        return {{property->m_hrResult}, texts};
    }

    // Walks down one child index per step, counted from 0: {2, 0} is the first child of the third
    // child. An index past the end throws, and an empty list gives back the item itself.
    ItemId At(ItemId item, std::initializer_list<std::size_t> indexes) const {
        for (const std::size_t index : indexes) {
            item = Children(item).at(index);
        }
        return item;
    }

    // Compares just the files in the given map, so a file created since then goes unnoticed here.
    void ExpectUnchanged(const FileContents& files) const {
        for (const auto& [path, bytes] : files) {
            EXPECT_TRUE(m_player.Read(path) == bytes) << std::filesystem::path(path);
        }
    }

    // Reads the whole file, replaces the bytes at the offset and writes the file back, so it must
    // come after stored::Write and before the Connect that is to see the change.
    void Patch(const wchar_t* path, std::size_t offset, std::string_view hex) const {
        m_player.Write(path, Patched(m_player.Read(path), offset, hex));
    }

    /// Turns to the player on that drive, once it is listed and loaded.
    void Select(char drive) {
        // Each try points m_id at a candidate before asking about it, and any_of stops at the
        // first match, so m_id ends on the wanted player. The result of StartTransaction is
        // ignored because a transaction may be open already; reaching the root is what shows that
        // the library is loaded.
        Require(Eventually([&] {
                    CTaskArray<BSTR> ids;
                    Check(m_manager->GetDeviceList(ids.PutCount(), ids.Put()));
                    return std::ranges::any_of(ids, [&](BSTR id) {
                        CTaskRecord<SKivDeviceInfo_> info;
                        m_id = CBstr::Copy(id);
                        return SUCCEEDED(m_manager->GetDeviceInfo(id, info.Put())) &&
                               std::toupper(info->m_cDriveLetter) == drive &&
                               (m_manager->StartTransaction(id), SUCCEEDED(Guarded([&] { Root(); })));
                    });
                }),
                E_KIV_DEVICENOTFOUND);
    }
};

class LoadGrouping : public Load {
protected:
    // The setting is written after the simulated player is built but before a test body connects,
    // which is when it has to be in place.
    LoadGrouping() : Load({.mode = EMode::Grouping}) { sim::SetPlugInSetting(L"CheckoutModel", DWORD{0}); }
};

class LoadRequested : public Load {
protected:
    // The flow names two ID3 frames, TPE1 for the artist and TALB for the album, as the levels of
    // an additional browse tree.
    LoadRequested()
        : Load({.keepsChangeLog = true, .browseFlows = {{L"By artist and album", {"TPE1"_4cc, "TALB"_4cc}}}}) {}
};

TEST_F(Load, ABlankPlayerGetsAnEmptyDatabase) {
    Connect();
    EXPECT_TRUE(IsLegal());
    EXPECT_EQ(MediumProperty(e_lMediumProperty_BehaviorType).lVal, 2);
    EXPECT_THAT(Children(Root()), IsEmpty());
    EXPECT_THAT(Children(Root(e_lItemTree_PlayList)), IsEmpty());
    // The three browse trees for artists, albums and genres exist even without a track.
    EXPECT_EQ(Children(Root(e_lItemTree_DataBase)).size(), 3);

    // An empty track file is 48 bytes long. Its block starts at 0x20, with the child count 0 at
    // 0x24 and the record size 0x0290 at 0x26, so the first record would begin at 0x30.
    EXPECT_EQ(m_player.Read(kTrackInfo),
              Hex("'CNIF' 0101 0000 01 00*7  'CNFB' 00000020 00000010 00*4  'CNFB' 0000 0290 00*8"));
    for (const wchar_t* path : {kTreeList, kBasicTree, L"\\TVRAUDIO\\02TREINF.DAT", kGroupInfo}) {
        EXPECT_EQ(CByteReader(m_player.Read(path)).Get(SField<WORD>{4}), 0x0101) << std::filesystem::path(path);
    }

    // The second load reads what the first one wrote and must accept it.
    Connect();
    EXPECT_TRUE(IsLegal());
}

TEST_F(LoadGrouping, ABlankPlayerGetsTheVersionOfItsMode) {
    Connect();
    EXPECT_TRUE(IsLegal());
    EXPECT_EQ(MediumProperty(e_lMediumProperty_BehaviorType).lVal, 4);
    // Without this check, the loop below would pass on a player that got no files at all.
    EXPECT_GE(AllFiles().size(), 5);
    for (const auto& [path, bytes] : AllFiles()) {
        EXPECT_EQ(CByteReader(bytes).Get(SField<WORD>{4}), 0x0200) << std::filesystem::path(path);
    }
}

TEST_F(LoadRequested, ABlankPlayerGetsTheBrowseTreeThatItAsksForOnce) {
    // The first load creates the tree and the second finds it stored. A fifth tree would mean that
    // the request had been carried out again.
    for (int load = 0; load < 2; ++load) {
        Connect();
        EXPECT_TRUE(IsLegal());
        const std::vector<ItemId> trees = Children(Root(e_lItemTree_DataBase));
        ASSERT_EQ(trees.size(), 4);
        EXPECT_THAT(Answer(trees.back(), e_lItemFringe_Title).second, ElementsAre(L"By artist and album"));
    }
    EXPECT_TRUE(m_player.Has(L"\\TVRAUDIO\\01TREE2D.DAT"));
}

TEST_F(LoadRequested, APlayerWithTracksDoesNot) {
    // The player asks for the same browse tree as in the test before, but it already holds tracks,
    // so just the three stored trees appear.
    stored::Write(m_player, SmallLibrary());
    Connect();
    EXPECT_TRUE(IsLegal());
    EXPECT_EQ(Children(Root(e_lItemTree_DataBase)).size(), 3);
}

TEST_F(Load, ShowsEveryTreeAndWritesNothing) {
    stored::Write(m_player, SmallLibrary());
    Connect();
    EXPECT_TRUE(IsLegal());
    EXPECT_EQ(Outline(Root()), kGroups);
    EXPECT_EQ(Outline(Root(e_lItemTree_PlayList)), L"Lists(Mix(Four,春,Four))");
    EXPECT_EQ(Outline(Root(e_lItemTree_DataBase)), L"Artists(Ann(Five,Two),Bob(Four),宮城(春)),"
                                                   L"Albums(First(Two,Four),Koto(春),Second(Five)),"
                                                   L"Genres(Folk(Five,春),Pop(Two,Four))");
    EXPECT_EQ(BstrView(MediumProperty(e_lMediumProperty_MediumName).bstrVal), L"My player");
    EXPECT_EQ(MediumProperty(e_lMediumProperty_ExpectedTrackDescriptorNumber).ulVal, 3);

    ItemId original = 0;
    // The third playlist entry is the second appearance of track 4. Its original is the track in
    // Jazz, the third group.
    EXPECT_OK(m_manager->GetOriginalItem(Id(), At(Root(e_lItemTree_PlayList), {0, 0, 2}), &original));
    EXPECT_EQ(original, At(Root(), {2, 0}));
    CTaskArray<ItemId> references;
    EXPECT_OK(m_manager->GetReferenceItems(Id(), original, references.PutCount(), references.Put()));
    // Track 4 is referred to twice by Mix and once each by the artist, album and genre trees: 2 +
    // 3 = 5.
    EXPECT_EQ(references.size(), 5);

    EXPECT_OK(m_manager->EndTransaction(Id()));
    // Asked after the transaction has ended, so that a write put off until then would be seen too.
    EXPECT_THAT(m_player.Io().Paths(EIo::Write), IsEmpty());
    EXPECT_EQ(m_player.OpenHandleCount(), 0);
}

TEST_F(Load, RecordsBecomeProperties) {
    stored::SDatabase database = SmallLibrary();
    // Index 4 is track number 5, the first in Rock. Its title is one character over the 60 that
    // the property returns.
    database.tracks[4].title = std::wstring(61, L'x');
    stored::Write(m_player, database);
    Connect();
    const ItemId rock = At(Root(), {0});
    const ItemId pcm = At(rock, {1});
    const ItemId mp3 = At(rock, {2, 0});
    const ItemId mix = At(Root(e_lItemTree_PlayList), {0, 0});
    // Expected values are texts, as Answer gives them. The artist tree's duration of 65000 adds up
    // tracks 1, 2, 4 and 5, 61000 + 2000 + 1000 + 1000, and leaves out the deleted track. An entry
    // with a result code expects no values.
    const struct {
        ItemId item;
        EKivItemProperty id;
        std::vector<std::wstring> values;
        DWORD result = S_OK;
    } cases[] = {
        {mp3, e_lItemFringe_Artist, {L"宮城"}},
        {mp3, e_lItemFringe_AlbumTitle, {L"Koto"}},
        {mp3, e_lItemFringe_Genre, {L"Folk"}},
        {mp3, e_lItemFringe_Sort_Artist, {L"Miyagi"}},
        {mp3, e_lItemAudio_Duration, {L"61000"}},
        {mp3, e_lItemAudio_Codec, {std::to_wstring(e_lCodec_MPEG1L3)}},
        {mp3, e_lItemAudio_BitRate, {L"128000"}},
        {mp3, e_lItemAudio_SamplingRate, {std::to_wstring(e_lSamplingRate_44_1)}},
        {mp3, e_lItemAudio_NumberOfChannelsx100, {L"200"}},
        {mp3, e_lItemAudio_FileFormat, {std::to_wstring(e_lFileFormat_TVB)}},
        {mp3, e_lItemRight_TrackDescriptorNumber, {L"1"}},
        {mp3, e_lItemRight_E_ID, {L"65535"}},
        {mp3, e_lItemInfo_FilePath, {L"E:\\TVRAUDIO\\10F00\\10000001.TVA"}},
        {mp3, e_lItemInfo_FileName, {L"10000001.TVA"}},
        {pcm, e_lItemAudio_Codec, {std::to_wstring(e_lCodec_PCM)}},
        {pcm, e_lItemAudio_Emphasis, {L"0"}},
        {pcm, e_lItemAudio_FileFormat, {std::to_wstring(e_lFileFormat_TVA)}},
        {At(rock, {0}), e_lItemFringe_Title, {std::wstring(60, L'x')}},
        {rock, e_lItemFringe_Artist, {L"Various"}},
        {rock, e_lItemFringe_Genre, {L"Loud"}},
        {rock, e_lItemAudio_Duration, {L"3000"}},
        {rock, e_lItemFringe_AlbumTitle, {}, 0x8004E000},
        {mix, e_lItemInfo_PlaylistSyncId, {L"77"}},
        {mix, e_lItemInfo_PlaylistRevision, {L"258"}},
        {mix, e_lItemInfo_PlaylistType, {L"1"}},
        {At(mix, {1}), e_lItemFringe_Artist, {L"宮城"}},
        {At(Root(e_lItemTree_DataBase), {0}), e_lItemAudio_Duration, {L"65000"}},
        {At(Root(e_lItemTree_DataBase), {0, 0}), e_lItemFringe_ImageFilePath, {}, 0x8004E000},
    };
    for (const auto& [item, id, values, result] : cases) {
        EXPECT_EQ(Answer(item, id), std::pair(SResultCode{static_cast<HRESULT>(result)}, values)) << std::hex << id;
    }
    // The group's own picture comes first, then the two that share one text, split at "||".
    EXPECT_THAT(Answer(rock, e_lItemFringe_ImageFilePath).second,
                ElementsAre(L"E:\\TVRAUDIO\\20P04\\1G0004P0.JPG", EndsWith(L"01.JPG"), EndsWith(L"02.JPG")));
}

TEST_F(Load, TheAudioFileFillsInWhatTheRecordLacks) {
    stored::Write(m_player, SmallLibrary());
    // The tag size 0x76 is 118: three text frames of 15 bytes, one TXXX frame of 26 and 47 bytes
    // of padding. With the 10-byte tag header and the 96-byte (0x60) audio header, the file has
    // the 224 bytes that the size property reports. The byte FD is -3 as a signed number, the
    // relative volume.
    m_player.Write(L"\\TVRAUDIO\\10F00\\10000004.TVA",
                   Hex("'kq3' 0300 00 00000076"
                       "'TIT2' 00000005 0000 00 'File'  'TCOM' 00000005 0000 00 'Bach'  'TCOM' 00000005 0000 00 'Byrd'"
                       "'TXXX' 00000010 0000 00 'TVR_TRACK' 00 '07/12' 00*47"
                       "'KQ3' 00 0060 FFFF 00*24 0300D910 00*11 FD 00*48"));
    Connect();
    const ItemId track = At(Root(), {2, 0});
    EXPECT_THAT(Answer(track, e_lItemFringe_Composer).second, ElementsAre(L"Bach"));
    EXPECT_THAT(Answer(track, e_lItemAudio_RelativeVolume).second, ElementsAre(L"-3"));
    EXPECT_THAT(Answer(track, e_lItemAudio_DataSizeOnMedium).second, ElementsAre(L"224"));
    EXPECT_THAT(Answer(track, e_lItemInfo_CdTrackNumber).second, ElementsAre(L"7"));
    // The file's tag says 'File', but the record has a title and wins. The file supplies just what
    // the record has no value for.
    EXPECT_THAT(Answer(track, e_lItemFringe_Title).second, ElementsAre(L"Four"));
    EXPECT_THAT(Answer(track, e_lItemAudio_Duration).second, ElementsAre(L"1000"));

    // The audio file has been read by now, so even a property that it doesn't hold is answered
    // without opening it again.
    m_player.Io().Reset();
    EXPECT_HR(Answer(track, e_lItemFringe_Lyricist).first.code, 0x8004E001);
    EXPECT_EQ(m_player.Io().Count(EIo::Open), 0);
}

TEST_F(Load, EveryLinkOfTheArtistComesFromTheAudioFileAndGoesBack) {
    constexpr const wchar_t* kFile = L"\\TVRAUDIO\\10F00\\10000004.TVA";
    constexpr const char* kLinks = "'WOAR' 00000002 0000 'u1'  'WOAR' 00000002 0000 'u2'";
    stored::Write(m_player, SmallLibrary());
    // The tag size 0x36 is 54: two link frames of 12 bytes and two composer frames of 15. Unlike
    // the text frames, the link frames have no encoding byte before their text.
    m_player.Write(kFile, Hex(std::string("'kq3' 0300 00 00000036") + kLinks +
                              "'TCOM' 00000005 0000 00 'Bach'  'TCOM' 00000005 0000 00 'Byrd'"
                              "'KQ3' 00 0060 FFFF 00*24 0300D910 00*60"));
    Connect();
    const ItemId track = At(Root(), {2, 0});
    EXPECT_EQ(Answer(track, e_lItemFringe_Url_Artist),
              std::pair(SResultCode{S_OK}, std::vector<std::wstring>{L"u1", L"u2"}));
    EXPECT_THAT(Answer(track, e_lItemFringe_Composer).second, ElementsAre(L"Bach")); // one frame is written back

    // A host that hands the links back as it read them, with an edit of its own.
    CTaskRecord<SKivItemPropertyInfo_> links;
    EKivItemProperty id = e_lItemFringe_Url_Artist;
    Check(m_manager->GetItemProperty(Id(), track, 1, &id, links.Put()));
    CVariant title = CVariant::FromText(L"Vier");
    // The first edit borrows the values still owned by links, which therefore has to outlive the
    // call.
    SKivItemPropertyInfo_ edits[] = {{id, E_FAIL, links->m_ulCount, links->m_pvaValue},
                                     {e_lItemFringe_Title, E_FAIL, 1, &title}};
    EXPECT_OK(m_manager->SetItemProperty(Id(), track, 2, edits));
    Commit();
    // Looks for both link frames side by side and byte for byte, so losing the second one or
    // merging the two would fail.
    EXPECT_THAT(std::string(AsText(m_player.Read(kFile))), testing::HasSubstr(std::string(AsText(Hex(kLinks)))));
}

TEST_F(Load, ACdTrackNumberIsTheNumberThatTheFilesTextBeginsWith) {
    // Just digits at the very start count: "07/12" gives 7, while a sign or a space in front gives
    // 0. An empty text gives no value at all, which is not the same as 0.
    const struct {
        std::string_view text;
        SResultCode result;
        std::vector<std::wstring> number;
    } cases[] = {
        {"07/12", {S_OK}, {L"7"}}, {"-1", {S_OK}, {L"0"}},    {" 5", {S_OK}, {L"0"}},
        {"+3", {S_OK}, {L"0"}},    {"", {E_KIV_NOVALUE}, {}},
    };
    for (const auto& [text, result, number] : cases) {
        Bytes frame = Hex("'TXXX'");
        // The 11 bytes before the text are the encoding byte, the nine letters of TVR_TRACK and
        // the closing zero. For "07/12" the frame size is 11 + 5 = 16, stored with the high byte
        // first.
        AppendNumber<DWORD, std::endian::big>(frame, static_cast<DWORD>(11 + text.size()));
        Append(frame, Joined({Hex("0000 00 'TVR_TRACK' 00"), Copied(AsBytes(text))}));
        Bytes file = Hex("'kq3' 0300 00");
        AppendNumber<DWORD, std::endian::big>(file, static_cast<DWORD>(frame.size()));
        Append(file, Joined({frame, Hex("'KQ3' 00 0060 FFFF 00*24 0300D910 00*60")}));
        stored::Write(m_player, SmallLibrary());
        m_player.Write(L"\\TVRAUDIO\\10F00\\10000004.TVA", file);
        Connect();
        EXPECT_EQ(Answer(At(Root(), {2, 0}), e_lItemInfo_CdTrackNumber), std::pair(result, number)) << text;
    }
}

TEST_F(Load, AMalformedDatabaseIsShownAsEmptyAndLeftAlone) {
    // Group rows of eight bytes start at 0x40, with the position of the group's first track four
    // bytes in. So 0x5C is 0x40 + 3 * 8 + 4, the fourth group, and position 9 lies past the four
    // tracks that the groups hold. At 0x3A, 5 is one more than the four stored groups.
    const struct {
        const char* what;
        const wchar_t* path;
        std::size_t offset;
        const char* bytes;
    } cases[] = {
        {"another file's id", kTreeList, 0, "'XXXX'"},
        {"a second basic tree", kTreeList, 0xA0 + 4 * 80 + 2, "0001"},
        {"an unknown kind of tree", kTreeList, 0xA0 + 4 * 80 + 2, "0009"},
        {"no group block", kBasicTree, 0x10, "'XXXX'"},
        {"more groups than the area holds", kBasicTree, 0x34, "7FFF 0008 0000 7FFF"},
        {"more groups in use than stored", kBasicTree, 0x3A, "0005"},
        {"short group rows", kBasicTree, 0x36, "0002"},
        {"group number 0", kBasicTree, 0x40, "0000"},
        {"first tracks that run backwards", kBasicTree, 0x44, "0004"},
        {"a first track behind the last", kBasicTree, 0x5C, "0009"},
        {"track number 0", kBasicTree, 0x70, "0000"},
        {"a track without a record", kBasicTree, 0x70, "0100"},
        {"no group records", kGroupInfo, 0x10, "'XXXX'"},
        {"no track records", kTrackInfo, 0x10, "'XXXX'"},
        {"short track records", kTrackInfo, 0x26, "0008"},
        {"an unknown codec", kTrackInfo, 0x34, "7F"},
    };
    for (const auto& [what, path, offset, bytes] : cases) {
        SCOPED_TRACE(what);
        // Writes the library anew for each case, so that one patch doesn't carry over into the
        // next.
        stored::Write(m_player, SmallLibrary());
        Patch(path, offset, bytes);
        // Taken after the patch: the malformed files themselves must survive the load, not be
        // replaced by an empty database.
        const auto before = AllFiles();
        Connect();
        EXPECT_FALSE(IsLegal());
        EXPECT_EQ(Outline(Root()), L"");
        ExpectUnchanged(before);
    }
}

TEST_F(Load, ARecordThatIsCutShortIsMalformed) {
    stored::Write(m_player, SmallLibrary());
    Bytes records = m_player.Read(kTrackInfo);
    // One byte less leaves the last record incomplete although the count still includes it.
    records.pop_back();
    m_player.Write(kTrackInfo, records);
    Connect();
    EXPECT_FALSE(IsLegal());
}

TEST_F(Load, WhatAnInterruptedCommitLeavesIsLegal) {
    stored::SDatabase database = SmallLibrary();
    database.trees[1].freeTracks = {0, 3};
    stored::Write(m_player, database);
    // The count says 2 although the groups refer to tracks up to number 5. The load still shows
    // the whole library, and the 0 among the free tracks is passed over, so the next number
    // offered is 3.
    Patch(kTrackInfo, 0x24, "0002"); // the child count
    Connect();
    EXPECT_TRUE(IsLegal());
    EXPECT_EQ(Outline(Root()), kGroups);
    EXPECT_EQ(MediumProperty(e_lMediumProperty_ExpectedTrackDescriptorNumber).ulVal, 3);
}

TEST_F(Load, NoFailedReadCostsAFileOrPassesForAnEmptyLibrary) {
    stored::Write(m_player, SmallLibrary());
    const auto before = AllFiles();
    for (const EIo kind : {EIo::Read, EIo::Open, EIo::OpenForWriting, EIo::Query}) {
        // Fails the first call of a kind, then the second and so on, until a load finishes without
        // reaching the chosen call. The test for n == 1 is needed because the fault count is still
        // 0 from the last load of the kind before.
        for (int n = 1; n == 1 || m_player.Io().FaultCount() != 0; ++n) {
            SCOPED_TRACE(testing::Message() << "call " << n << " of kind " << static_cast<int>(kind));
            // The old manager goes first, so that its closing calls neither use up the fault nor
            // shift the count of the next load.
            m_manager.Reset();
            m_player.Io().Reset();
            m_player.Io().Fail({kind, n, L".DAT"});
            Connect();
            // A load may fail and show nothing, or succeed and show every group. A legal but empty
            // library would invite a host to overwrite the real one.
            EXPECT_EQ(Outline(Root()), IsLegal() ? kGroups : L"");
            ExpectUnchanged(before);
            // Stops at the first failing call, whose number and kind the trace names, instead of
            // repeating the failure for those that follow.
            ASSERT_FALSE(HasFailure());
        }
    }
}

TEST_F(Load, ALargeLibraryIsReadInRuns) {
    stored::Write(m_player, stored::LargeLibrary(5000));
    Connect();
    EXPECT_TRUE(IsLegal());
    // The last track of the last group: 99 * 50 + 49 + 1 = 5000.
    EXPECT_THAT(Answer(At(Root(), {99, 49}), e_lItemFringe_Title).second, ElementsAre(L"The song numbered 05000"));
    EXPECT_EQ(Children(At(Root(e_lItemTree_DataBase), {1})).size(), 500);
    // One read per record would take at least 5000 calls, so staying below 200 shows that many
    // records are fetched together.
    EXPECT_LT(m_player.Io().Count(EIo::Read), 200);
}

TEST_F(Load, ReadsNeedATransaction) {
    stored::Write(m_player, SmallLibrary());
    Connect();
    ItemId item = Root();
    LONGLONG used = 0;
    LONGLONG free = 0;
    LONGLONG total = 0;
    // Connect has left a transaction open, so starting another is refused, with the same code that
    // the calls below give once it has ended.
    EXPECT_HR(m_manager->StartTransaction(Id()), 0x8004E007);
    EXPECT_HR(m_manager->GetParentItem(Id(), item, nullptr), E_INVALIDARG);
    EXPECT_HR(m_manager->GetParentItem(Id(), 0x7FFFFFF0, &item), E_FAIL);
    EXPECT_OK(m_manager->GetMediumCapacity(Id(), &used, &free, &total));
    EXPECT_EQ(free, m_player.FreeSpace());
    // The simulated drive holds 32 GiB, and the used and free parts have to add up to exactly
    // that.
    EXPECT_EQ(used + free, 32LL << 30);

    EXPECT_OK(m_manager->EndTransaction(Id()));
    EXPECT_HR(m_manager->EndTransaction(Id()), 0x8004E007);
    EXPECT_HR(m_manager->GetRootItem(Id(), e_lItemTree_Group, &item), 0x8004E007);
    EXPECT_HR(m_manager->GetMediumCapacity(Id(), &used, &free, &total), 0x8004E007);
}

TEST_F(Load, ReadsWaitForTheEndOfAnOperationButCheckTheirArgumentsFirst) {
    stored::Write(m_player, SmallLibrary());
    Connect();
    const ItemId rock = At(Root(), {0});
    const ItemId five = At(rock, {0});
    LONG operation = 0;
    // An operation that has been started but neither run nor cancelled is enough to hold off the
    // reads below.
    ASSERT_OK(m_manager->StartDeleteOperation(Id(), five, &operation));

    // An arbitrary marker put into the outputs beforehand, so that a refused call that writes to
    // them is noticed.
    constexpr ItemId kUnwritten = 77;
    ItemId item = kUnwritten;
    ULONG count = kUnwritten;
    ULONG first = 1;
    ItemId* items = nullptr;
    auto tree = static_cast<EKivItemTree>(kUnwritten);
    IKivManager6& host = *m_manager.Get();
    const BSTR id = Id();
    // Each entry calls one read method, with a null output when given false. The lambdas write to
    // the variables above, which is how the later checks see whether anything was touched.
    const std::pair<const char*, std::function<HRESULT(bool)>> reads[] = {
        {"GetParentItem", [&](bool out) { return host.GetParentItem(id, five, out ? &item : nullptr); }},
        {"GetOriginalItem", [&](bool out) { return host.GetOriginalItem(id, five, out ? &item : nullptr); }},
        {"GetReferenceItems",
         [&](bool out) { return host.GetReferenceItems(id, five, &count, out ? &items : nullptr); }},
        {"GetChildItemCount", [&](bool out) { return host.GetChildItemCount(id, rock, out ? &count : nullptr); }},
        {"GetChildItems", [&](bool out) { return host.GetChildItems(id, rock, 1, out ? &first : nullptr, &items); }},
        {"GetItemTreeType", [&](bool out) { return host.GetItemTreeType(id, five, out ? &tree : nullptr); }},
    };
    for (const auto& [method, read] : reads) {
        // Both calls are made while the operation is open, so getting E_INVALIDARG for the null
        // output shows that the arguments are checked before the state.
        EXPECT_HR(read(false), E_INVALIDARG) << method;
        EXPECT_HR(read(true), 0x8004E007) << method;
    }
    EXPECT_EQ(item, kUnwritten);
    EXPECT_EQ(count, kUnwritten);
    EXPECT_EQ(items, nullptr);
    EXPECT_EQ(tree, kUnwritten);

    ASSERT_OK(m_manager->CancelOperation(Id(), operation));
    // After the cancel, the first read works again, and the track that was to be deleted still has
    // its parent.
    EXPECT_OK(reads[0].second(true));
    EXPECT_EQ(item, rock);
}

TEST_F(Load, ACapacityThatTheDriveCannotTellIsZeroAndARefusedOneIsLeft) {
    Connect();
    m_player.Io().Fail({EIo::FreeSpace});
    // Filled with 7 to tell two kinds of failure apart: a drive that can't answer leaves zeros,
    // while a call refused for want of a transaction leaves the values as they were.
    LONGLONG sizes[] = {7, 7, 7};
    EXPECT_HR(m_manager->GetMediumCapacity(Id(), &sizes[0], &sizes[1], &sizes[2]), 0x8004E009);
    EXPECT_THAT(sizes, ElementsAre(0, 0, 0));

    ASSERT_OK(m_manager->EndTransaction(Id()));
    std::ranges::fill(sizes, 7);
    EXPECT_HR(m_manager->GetMediumCapacity(Id(), &sizes[0], &sizes[1], &sizes[2]), 0x8004E007);
    EXPECT_THAT(sizes, ElementsAre(7, 7, 7));
}

TEST_F(Load, APlayerDescribesItself) {
    sim::SetPlugInSetting(L"DeviceCapabilityExtension", Hex("00 30 00"));
    Connect();
    CTaskRecord<SKivDeviceCaps_> caps;
    ASSERT_OK(m_manager->GetDeviceCaps(Id(), caps.Put()));
    EXPECT_EQ(caps->m_lDeviceFeatures, 0x7D400C03);
    CTaskArray<SKivAudioType_> types;
    EXPECT_OK(m_manager->GetMediumExpectedAudioTypes(Id(), types.PutCount(), types.Put()));
    EXPECT_EQ(types.size(), 14 + 5);

    CTaskArray<ULONG> functions;
    EXPECT_OK(m_manager->GetSupportedFunctions(Id(), functions.PutCount(), functions.Put()));
    EXPECT_THAT(std::vector(functions.begin(), functions.end()),
                ElementsAre(0xF0001, 0xF0002, 0xF0003, 0xF0004, 0xF0005, 0xF0006));
    // The last of the three isn't among the supported functions. The call then returns S_FALSE and
    // each record carries its own result, so the first two still have their texts.
    const ULONG asked[] = {0xF0005, 0xF0006, 0xF0007};
    CTaskArray<SKivMediumPropertyInfo_> texts;
    ASSERT_HR(m_manager->GetDeviceInfoStrings(Id(), 3, asked, texts.Put(3)), S_FALSE);
    EXPECT_EQ(BstrView(ValuesOf(texts[0]).front().bstrVal), L"EU");
    EXPECT_EQ(BstrView(ValuesOf(texts[1]).front().bstrVal), L"0123456789ABCDEF");
    EXPECT_HR(texts[2].m_hrResult, 0x8000FFFF);
    EXPECT_HR(m_manager->GetFunctionStatus(Id(), 3, texts.data()), S_FALSE);
    EXPECT_HR(texts[0].m_hrResult, 0x8004E003);
    EXPECT_HR(texts[2].m_hrResult, 0x8004E000);

    // When the player refuses this command, the list of functions is empty but the call succeeds;
    // the refusal shows up in the result of each text asked for.
    m_player.Scsi().Refuse("DEVINFO");
    Connect();
    EXPECT_OK(m_manager->GetSupportedFunctions(Id(), functions.PutCount(), functions.Put()));
    EXPECT_TRUE(functions.empty());
    ASSERT_HR(m_manager->GetDeviceInfoStrings(Id(), 1, asked, texts.Put(1)), S_FALSE);
    EXPECT_HR(texts[0].m_hrResult, 0x8004E026);
}

TEST_F(Load, TwoPlayersKeepTheirLibrariesApartAsTheyComeAndGo) {
    stored::Write(m_player, SmallLibrary());
    // Prepared while unplugged, so that its first appearance already comes with a library.
    sim::CSimulatedPlayer second({.drive = 'F', .plugged = false});
    stored::Write(second, stored::LargeLibrary(1));
    Connect();
    second.Plug();
    Select('F');
    EXPECT_EQ(Outline(Root()), L"Artist 0000(The song numbered 00001)");
    EXPECT_THAT(Answer(At(Root(), {0, 0}), e_lItemInfo_FilePath).second, ElementsAre(testing::StartsWith(L"F:")));

    second.Unplug();
    // m_id still names the player that has gone, so reaching its root must fail until another one
    // is selected.
    EXPECT_TRUE(Eventually([&] { return Guarded([&] { Root(); }) == E_KIV_DEVICENOTFOUND; }));
    Select('E');
    EXPECT_EQ(Outline(Root()), kGroups);

    // The library changes while the player is away. Finding two tracks afterwards shows that the
    // files are read again and not remembered from the first visit.
    stored::Write(second, stored::LargeLibrary(2));
    second.Plug();
    Select('F');
    EXPECT_EQ(Children(At(Root(), {0})).size(), 2);
    // The second player is a local and is destroyed before the fixture's members, so the manager
    // has to let go of it first.
    m_manager.Reset();
}

TEST_F(Load, APlayerUnpluggedDuringItsLoadIsWholeWhenItReturns) {
    m_player.Unplug();
    stored::Write(m_player, SmallLibrary());
    const auto before = AllFiles();
    m_manager = StartedManager();
    {
        // Holds the load at its first read of the track file, so that the player is surely
        // unplugged in the middle of loading. The block limits the gate's life, so the load isn't
        // held while the test waits for the device list to empty.
        const sim::CIoGate gate = m_player.Io().Hold({EIo::Read, 1, L"04CNTINF"});
        m_player.Plug();
        ASSERT_TRUE(gate.WaitUntilReached());
        m_player.Unplug();
    }
    ASSERT_TRUE(Eventually([&] {
        CTaskArray<BSTR> ids;
        return SUCCEEDED(m_manager->GetDeviceList(ids.PutCount(), ids.Put())) && ids.empty();
    }));
    ExpectUnchanged(before);

    m_player.Plug();
    Select('E');
    EXPECT_EQ(Outline(Root()), kGroups);
}

TEST_F(Load, TheLastReleaseWaitsForTheLoad) {
    stored::Write(m_player, SmallLibrary());
    const sim::CIoGate gate = m_player.Io().Hold({EIo::Read, 1, L"04CNTINF"});
    m_manager = StartedManager();
    ASSERT_TRUE(gate.WaitUntilReached());
    // The gate is opened from another thread because Reset blocks this one until the load ends;
    // opening it after Reset on the same thread would wait forever.
    const std::jthread releaser([&] { gate.Release(); });
    m_manager.Reset();
    // Once the release returns, no file may still be open and the library must agree to be
    // unloaded, so nothing of the load may go on in the background.
    EXPECT_EQ(m_player.OpenHandleCount(), 0);
    EXPECT_OK(CanUnloadNow());
}

TEST_F(Load, RawFileAndCommandCallsReachThePlayer) {
    Connect();
    ASSERT_OK(m_manager->EndTransaction(Id()));
    m_player.Write(L"\\NOTES\\A.TXT", Hex("'hello'"));
    const CBstr path(L"\\NOTES\\A.TXT");
    LONG file = 0;
    const auto open = [&] {
        return m_manager->CreateFile(Id(), path.Get(), e_lFileAccess_ReadOnly, e_lFileOpen_OpenExisting, &file);
    };
    // File calls need an accession, which is a session apart from a transaction, so the same call
    // fails here and succeeds after StartAccession.
    EXPECT_HR(open(), 0x8004E007);

    ASSERT_OK(m_manager->StartAccession(Id()));
    ASSERT_OK(open());
    CTaskArray<BYTE> data;
    // Moving to offset 1 makes the four bytes read "ello" and not "hell", which shows that the
    // position is honoured.
    EXPECT_OK(m_manager->SetPosition(Id(), file, 1, e_lFileOrigin_Begin));
    EXPECT_OK(m_manager->ReadFile(Id(), file, 4, data.PutCount(), data.Put()));
    EXPECT_EQ(AsText({data.data(), data.size()}), "ello");
    EXPECT_OK(m_manager->CloseFile(Id(), file));
    EXPECT_OK(m_manager->DeleteFile(Id(), path.Get()));
    EXPECT_FALSE(m_player.Has(path.View()));

    // A SCSI INQUIRY: opcode 0x12 with the allocation length 0x38 = 56, which matches the buffer
    // size passed below. The vendor name starts at byte 8 of the reply.
    Bytes inquiry = Hex("12 00 00 00 38 00*7");
    LONG sense[3] = {};
    ASSERT_OK(m_manager->ExecCommandIn(Id(), 12, inquiry.data(), 56, data.Put(56), &sense[0], &sense[1], &sense[2]));
    EXPECT_EQ(AsText({data.data() + 8, 5}), "VELMO");
    Bytes unknown = Hex("1B 00*11");
    EXPECT_TRUE(FAILED(m_manager->ExecCommand(Id(), 12, unknown.data(), &sense[0], &sense[1], &sense[2])));
    // The sense key 5 is an illegal request and 0x20 with 0 an invalid operation code, so the
    // player's own reason reaches the host along with the failed result.
    EXPECT_THAT(sense, ElementsAre(5, 0x20, 0));
    EXPECT_OK(m_manager->EndAccession(Id()));
}

} // namespace
