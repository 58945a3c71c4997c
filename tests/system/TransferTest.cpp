/*
 * Copies sound files into a simulated player's library and checks the result codes, the item trees
 * and the files on the player, for whole copies as for failed, cancelled and unplugged ones. Start
 * hands a request to the manager, which runs the transfer in the background and refuses a second
 * one meanwhile; End waits for it and collects its result; Copy does both. The property pack goes
 * with every request of a test, so tags once set stay for later copies. Connect reads the library
 * again from the player, after which the tests fetch their item ids anew.
 */
#include "platform/Text.h"
#include "sim/converters/ScriptedConverters.h"
#include "tests/support/RawBytes.h"
#include "tests/support/SourceFiles.h"
#include "tests/system/Host.h"

using sim::EIo;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

constexpr const wchar_t* kFirstTrack = L"\\TVRAUDIO\\10F00\\10000001.TVA";
/// "TVR_TRACK" 07 in the tag of a track file.
const Bytes kTrackFrame07 =
    Hex("'TXXX' 00000019 0000 02  0054 0056 0052 005F 0054 0052 0041 0043 004B 0000  0030 0037");

class Transfer : public CHostTest {
protected:
    explicit Transfer(const sim::SPlayerOptions& options = {}) : CHostTest(options) {
        WriteAllBytes(m_wav, WavFile(m_samples));
        Connect();
        m_group = CreateGroup(L"G");
        Check(m_manager->CreatePropertyPack(&m_tags));
    }

    void Tag(LONG id, const CVariant& value) const { Check(m_tags->SetPropertyValues(id, 1, &value)); }

    // The destination defaults to the group G, through an empty optional because a default
    // argument cannot name a member. The handle starts at -1, so that a start that succeeds is
    // seen to have written 0, the handle that End uses.
    HRESULT Start(const std::wstring& path, std::optional<ItemId> destination = {},
                  EKivPutPosition position = e_lPosition_Inside) const {
        const SKivTransferRequest_ request{path.c_str(), destination.value_or(m_group), position, 0, 0, m_tags.Get()};
        LONG handle = -1;
        const HRESULT result = m_manager->StartTransferOperation(Id(), &request, &handle);
        EXPECT_TRUE(FAILED(result) || handle == 0);
        return result;
    }

    /// The transfer's own result.
    HRESULT End() const {
        // Progress is 100 for a failed transfer too. The calls' own results are checked here,
        // apart from the transfer's, which starts as S_FALSE so that one never written is not
        // taken for S_OK.
        EXPECT_OK(m_manager->WaitEndForTransferOperation(Id(), 0, 30'000));
        EXPECT_EQ(Progress(0), 100);
        HRESULT result = S_FALSE;
        EXPECT_OK(m_manager->EndTransferOperation(Id(), 0, &result));
        return result;
    }

    template <class... Arguments>
    HRESULT Copy(const Arguments&... arguments) const {
        EXPECT_OK(Start(arguments...));
        return End();
    }

    // Usable only before the first successful copy, and only with G as the whole library. The
    // title looked for is the one in the tag of tagged.mp3.
    void ExpectNoTrace() const {
        EXPECT_EQ(Outline(Root()), L"G");
        EXPECT_THAT(Outline(Root(e_lItemTree_DataBase)), Not(HasSubstr(L"春の海")));
        EXPECT_THAT(m_player.Files(), Not(testing::Contains(testing::EndsWith(L".TVA"))));
    }

    /// The MP3 file with no tag but this track number.
    std::wstring NumberedMp3(std::string_view number) const {
        const Bytes mp3 = ReadAllBytes(m_mp3);
        // The tag is its 10-byte header and the size that stands in bytes 6 to 9: 00 00 02 01
        // means 2 * 128 + 1 = 257, so the sound begins at byte 267.
        const std::size_t oldTag = 10 + (mp3[6] << 21 | mp3[7] << 14 | mp3[8] << 7 | mp3[9]); // seven bits to a byte
        Bytes frame = Hex("'TRCK'");
        AppendNumber<DWORD, std::endian::big>(frame, static_cast<DWORD>(1 + number.size()));
        Append(frame, Hex("0000 00"));
        Append(frame, AsBytes(number));
        Bytes tag = Hex("'ID3' 03 00 00");
        // For 07/12 the frame has 4 + 4 + 3 + 5 = 16 bytes; from 128 on, the plain number and the
        // seven-bit form would differ.
        AppendNumber<DWORD, std::endian::big>(tag, static_cast<DWORD>(frame.size())); // small enough to be the same
        const std::wstring path = m_pc / "numbered.mp3";
        WriteAllBytes(path, Joined({tag, frame, Copied(ByteView(mp3).subspan(oldTag))}));
        return path;
    }

    /// Of each track, as texts; empty where it has none.
    std::vector<std::wstring> TrackNumbers(ItemId group) const {
        std::vector<std::wstring> texts;
        for (const ItemId track : Children(group)) {
            const CVariant number = Property(track, e_lItemFringe_OriginalTrackNumber);
            texts.emplace_back(number.vt == VT_BSTR ? BstrView(number.bstrVal) : L"");
        }
        return texts;
    }

    const CTempFolder m_pc;
    // Three seconds at 176400 bytes a second, hence the duration of 3000 milliseconds that a test
    // below expects.
    const Bytes m_samples = Noise(3 * 176400);
    const std::wstring m_wav = m_pc / "noise.wav";
    const std::wstring m_mp3 = sim::BesideProgram(L"tagged.mp3");
    ComPtr<IKivTvrPropertyPack> m_tags;
    ItemId m_group = 0;
};

TEST_F(Transfer, NeverOverwritesAFileThatTheDatabaseDoesNotName) {
    const Bytes unknown = Hex("'kq3' 03 00 00 00 00 00 00");
    m_player.Write(kFirstTrack, unknown);
    Connect(); // the file is now a stray, whose number the library counts as free
    m_group = CreateGroup(L"G");
    ASSERT_OK(Copy(m_wav));
    Commit();

    EXPECT_EQ(m_player.Read(kFirstTrack), unknown);
    EXPECT_TRUE(AsText(m_player.Read(L"\\TVRAUDIO\\10F00\\10000002.TVA")).ends_with(AsText(m_samples)));
}

TEST_F(Transfer, ANewManagerFindsTheTracksInEveryTree) {
    ASSERT_OK(Copy(m_mp3));
    const ItemId mp3 = Children(m_group).at(0);
    // Set after the first copy, so that the MP3 keeps the tags of its own file.
    Tag(0x1207, CVariant::FromText(L"Noise"));
    Tag(0x1210, CVariant::FromText(L"Nobody"));
    Tag(0x120C, CVariant::FromText(L"Static"));
    Tag(0x1208, CVariant::FromText(L"Folk"));
    ASSERT_OK(Copy(m_wav, mp3, e_lPosition_Fore));
    const std::wstring deviceFile = m_pc / "copy.tva";
    // The first track's file, copied back as a source, must arrive byte for byte, although the
    // request also carries the tags set above.
    WriteAllBytes(deviceFile, m_player.Read(kFirstTrack));
    ASSERT_OK(Copy(deviceFile, CreateGroup(L"H")));
    Commit();

    EXPECT_TRUE(AsText(m_player.Read(L"\\TVRAUDIO\\10F00\\10000002.TVA")).ends_with(AsText(m_samples)));
    EXPECT_TRUE(m_player.Read(L"\\TVRAUDIO\\10F00\\10000003.TVA") == m_player.Read(kFirstTrack));

    Connect();
    EXPECT_EQ(Outline(Root()), L"G(Noise,春の海),H(春の海)");
    const std::wstring browse = Outline(Root(e_lItemTree_DataBase));
    for (const wchar_t* branch :
         {L"Nobody(Noise)", L"宮城(春の海,春の海)", L"Static(Noise)", L"Koto(春の海,春の海)", L"Folk("}) {
        EXPECT_THAT(browse, HasSubstr(branch));
    }
    const ItemId group = Children(Root()).at(0);
    const auto duration = [&](ItemId item) { return Property(item, e_lItemAudio_Duration).cyVal.int64; };
    EXPECT_EQ(duration(Children(group).at(0)), 3000);
    EXPECT_EQ(Property(Children(group).at(1), e_lItemAudio_BitRate).ulVal, 128000);
    EXPECT_EQ(duration(group), 3000 + duration(Children(group).at(1)));
}

TEST_F(Transfer, ARequestThatCannotBeMetStartsNothing) {
    EXPECT_HR(Start(m_pc / "a.txt"), 0x8004E000);
    EXPECT_HR(Start(m_pc / "missing.wav"), 0x8004E000);
    EXPECT_HR(Copy(m_mp3, Root()), E_FAIL);
    Tag(4662, CVariant::FromText(L"199"));
    EXPECT_HR(Start(m_mp3), E_INVALIDARG);
    ExpectNoTrace();
}

TEST_F(Transfer, ASourceThatCannotBeReadLeavesNoTrace) {
    const Bytes mp3 = ReadAllBytes(m_mp3);
    const std::wstring cut = m_pc / "cut.mp3";
    WriteAllBytes(cut, ByteView(mp3).first(mp3.size() - 200));
    EXPECT_HR(Copy(cut), E_FAIL);
    // A missing MP3 file is noticed only once the transfer runs, unlike the missing WAV file of
    // the test above.
    EXPECT_HR(Copy(std::wstring(m_pc / "missing.mp3")), 0x8004E008);
    ExpectNoTrace();
    EXPECT_OK(Copy(m_mp3));
}

TEST_F(Transfer, AFailingPlayerGivesItsOwnCodeAndKeepsNothing) {
    constexpr std::pair<DWORD, ULONG> kCases[] = {{ERROR_DISK_FULL, 0x8004E018},
                                                  {ERROR_HANDLE_DISK_FULL, 0x8004E018},
                                                  {ERROR_WRITE_PROTECT, 0x8004E022},
                                                  {ERROR_WRITE_FAULT, 0x8004E00D},
                                                  {ERROR_CRC, 0x80004005}};
    for (const auto& [error, result] : kCases) {
        m_player.Io().Reset();
        m_player.Io().Fail({.kind = EIo::Write, .path = L".TVA"}, error);
        EXPECT_HR(Copy(m_mp3), result) << error;
    }
    m_player.Io().Reset();
    // Room for the samples alone, but the track file also holds what comes before them, so the
    // copy runs out of space.
    m_player.SetFreeSpace(m_samples.size());
    EXPECT_HR(Copy(m_wav), 0x8004E018);
    ExpectNoTrace();
}

TEST_F(Transfer, TheHostMayReadWhileItRunsAndCancelIt) {
    sim::CScriptedConverters converters;
    converters.script = {.properties = {{0x1207, CVariant::FromText(L"春の海")}},
                         .header = Hex("'KQ3' 01 0060 FFFF 00*24 0300D910")};
    // A source that would take a quarter of an hour.
    converters.script.blocks.assign(100'000, Bytes(1));
    // At 10 milliseconds a call, 100,000 blocks read one by one take 1000 seconds or more, long
    // enough for the checks below to meet a running transfer.
    converters.script.onCall = [](const std::string&) {
        SleepEx(10, FALSE);
        return S_OK;
    };
    ASSERT_OK(Start(m_mp3));
    ASSERT_TRUE(Eventually([&] { return converters.Calls().size() > 10; }));
    EXPECT_EQ(BstrView(Property(m_group, e_lItemFringe_Title).bstrVal), L"G");
    EXPECT_HR(m_manager->WaitEndForTransferOperation(Id(), 0, 0), E_PENDING);
    EXPECT_HR(m_manager->EndTransferOperation(Id(), 0, nullptr), E_PENDING);
    EXPECT_HR(Start(m_mp3), 0x8004E007);
    EXPECT_OK(m_manager->CancelOperation(Id(), 0));
    ExpectNoTrace();
}

TEST_F(Transfer, ACancelAtAnyMomentLeavesTheWholeTrackOrNothing) {
    std::size_t arrived = 0;
    for (DWORD delay = 0; delay < 20; ++delay) {
        ASSERT_OK(Start(m_wav));
        m_manager->WaitEndForTransferOperation(Id(), 0, delay);
        if (const HRESULT cancelled = m_manager->CancelOperation(Id(), 0); cancelled != S_OK) {
            EXPECT_HR(cancelled, E_FAIL);
            EXPECT_OK(End());
            ++arrived;
        }
        // A cancelled round adds neither an item nor a file, a finished one adds one of each.
        EXPECT_EQ(Children(m_group).size(), arrived);
        EXPECT_EQ(std::ranges::count_if(m_player.Files(), [](const auto& path) { return path.ends_with(L".TVA"); }),
                  arrived);
    }
}

TEST_F(Transfer, ACancelAfterTheEndIsRefused) {
    ASSERT_OK(Start(m_mp3));
    ASSERT_OK(m_manager->WaitEndForTransferOperation(Id(), 0, INFINITE));
    EXPECT_HR(m_manager->CancelOperation(Id(), 0), E_FAIL);
    // An unknown handle is refused without ending transfer 0, which End still collects.
    EXPECT_HR(m_manager->EndTransferOperation(Id(), 1, nullptr), E_INVALIDARG);
    EXPECT_OK(End());
    EXPECT_EQ(Outline(Root()), L"G(春の海)");
}

TEST_F(Transfer, AnUnplugInMidCopyKeepsTheLibraryAsItWas) {
    ASSERT_OK(Copy(m_mp3));
    Commit();
    ASSERT_OK(m_manager->StartTransaction(Id()));
    m_player.Io().Before({EIo::Write, 3, L".TVA"}, [&](const std::wstring&) { m_player.Unplug(); });
    ASSERT_OK(Start(m_wav));
    m_manager->WaitEndForTransferOperation(Id(), 0, 30'000);
    // The failure may come from the call or from the transfer's result, which starts as S_OK so
    // that only a code really written counts.
    HRESULT result = S_OK;
    EXPECT_TRUE(FAILED(m_manager->EndTransferOperation(Id(), 0, &result)) || FAILED(result));
    EXPECT_TRUE(Eventually([&] { return m_player.OpenHandleCount() == 0; }));

    m_player.Plug();
    Connect();
    EXPECT_EQ(Outline(Root()), L"G(春の海)");
    EXPECT_OK(Copy(m_wav, Children(Root()).at(0)));
}

TEST_F(Transfer, ASourcesTrackNumberKeepsTheDigitsThatThePlayersFileCanHold) {
    for (const char* number : {"07/12", "12", "-1"}) {
        ASSERT_OK(Copy(NumberedMp3(number)));
    }
    // Only the digits at the start are kept: 07/12 gives 07. As -1 begins with none, it shows as 0
    // until the library is read again, when the number is missing.
    EXPECT_THAT(TrackNumbers(m_group), ElementsAre(L"07", L"12", L"0"));
    Commit();
    EXPECT_THAT(std::string(AsText(m_player.Read(kFirstTrack))), HasSubstr(std::string(AsText(kTrackFrame07))));

    Connect();
    EXPECT_THAT(TrackNumbers(Children(Root()).at(0)), ElementsAre(L"07", L"12", L""));
}

TEST_F(Transfer, ACdTrackNumberIsTheNumberThatTheSourcesTextBeginsWith) {
    ASSERT_OK(Copy(NumberedMp3("07/12")));
    EXPECT_EQ(Property(Children(m_group).at(0), e_lItemInfo_CdTrackNumber).ulVal, 7);
    Commit();
    ASSERT_OK(m_manager->StartTransaction(Id()));
    // A track file of the player's own kind is copied with its tag as it is.
    const std::string numbered(AsText(m_player.Read(kFirstTrack)));
    // The frame ends with two UTF-16 characters of two bytes each, so size - 4 is where 07 begins.
    // Each replacement also has two characters, which leaves the sizes in the tag right.
    const std::size_t at = numbered.find(AsText(kTrackFrame07)) + kTrackFrame07.size() - 4;
    // A sign or a space before the digit makes the number 0, though the text itself is kept.
    for (const auto& [text, hex] : {std::pair("-1", "002D 0031"), {" 5", "0020 0035"}, {"+3", "002B 0033"}}) {
        const std::wstring file = m_pc / (std::string(text) + ".tva");
        WriteAllBytes(file, Patched(Copied(AsBytes(numbered)), at, hex));
        ASSERT_OK(Copy(file));
        const ItemId track = Children(m_group).back();
        EXPECT_EQ(TrackNumbers(m_group).back(), ToWide(text));
        const CVariant number = Property(track, e_lItemInfo_CdTrackNumber);
        EXPECT_EQ(number.vt, VT_UI4);
        EXPECT_EQ(number.ulVal, 0) << text;
    }
}

class TransferWithBrowseFlow : public Transfer {
protected:
    // A key that the database does not hold, so that the tree reads it from the track's file.
    TransferWithBrowseFlow() : Transfer({.browseFlows = {{L"Tempo", {"TBPM"_4cc}, "TIT2"_4cc}}}) {}
};

// The key is read from the file that the transfer is adding. Were that read to wait for the
// transfer's end, the wait in End would time out after 30 seconds.
TEST_F(TransferWithBrowseFlow, DoesNotWaitForItself) {
    EXPECT_OK(Copy(m_mp3));
    EXPECT_THAT(Outline(Root(e_lItemTree_DataBase)), HasSubstr(L"Tempo("));
}

} // namespace
