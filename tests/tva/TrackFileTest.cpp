#include "sim/converters/Registration.h"
#include "tests/tva/TrackFixture.h"

#include <future>
#include <random>

using namespace Tpd::TVA;
using namespace track;

namespace {

using TrackFile = CTrackTest;

TEST(TrackFilePath, NamesTheFolderByTheHighByte) {
    EXPECT_EQ(CQadTvaFile::MakeTrackFilePath(0), LR"(\TVRAUDIO\10F00\10000000.TVA)");
    EXPECT_EQ(CQadTvaFile::MakeTrackFilePath(0xFFFF), LR"(\TVRAUDIO\10FFF\1000FFFF.TVA)");
    EXPECT_EQ(CQadTvaFile::MakeTrackFilePath(L'W', 0x1FF), LR"(W:\TVRAUDIO\10F01\100001FF.TVA)");
}

TEST_F(TrackFile, AFailedOpenLeavesNeitherFileNorLock) {
    EXPECT_HR(m_file.OpenFile(m_path, kRead, EPathLock::Hold), 0x80070002);
    EXPECT_HR(CQadTvaFile().OpenFile(m_path, kRead), 0x80070002);
    EXPECT_HR(m_file.UnlockFile(), E_FAIL);
    EXPECT_HR(m_file.UpdateFile(), E_FAIL);
    EXPECT_EQ(m_file.GetDuration(), 0);
    EXPECT_OK(m_file.DeleteFile());
}

TEST_F(TrackFile, AFailedCloseIsAnsweredAndGivesTheFileUp) {
    Open(Track({}));
    STvaAudioHead header = m_file.GetAudioHeader();
    header.Set(STvaAudioHead::DHSize, 193);
    EXPECT_OK(m_file.SetAudioHeader(header));
    EXPECT_HR(m_file.CloseFile(), E_INVALIDARG);
    EXPECT_FALSE(m_file.IsOpen());
    EXPECT_EQ(ReadAllBytes(m_path), Track({}));
}

TEST_F(TrackFile, DurationsFollowTheCodec) {
    const struct {
        const char* codecWord;
        std::size_t dataSize;
        ULONG duration;
    } cases[] = {
        {"00 00 20 30", 1000000, 60487},                                    // QB3 at 132 kb/s
        {"00 02 20 18", 192 * 441, 10240}, {"01 00 28 17", 500000, 120975}, // QBX
        {"04 00 29 00", 1411200, 8000},                                     // linear PCM
        {"03 80 D9 40", 100, 215000},                                       // the header's own figure
        {"00 02 20 11", 1000, 0},                                           // QB3 at a rate without a frame size
        {"04 00 2B 00", 1000, 0},                                           // linear PCM without a bit length
        {"06 00 00 01", 1000, 0},                                           // no such codec
    };
    for (const auto& audio : cases) {
        SCOPED_TRACE(audio.codecWord);
        Open(Joined({Header(audio.codecWord), Bytes(audio.dataSize)}), kRead);
        EXPECT_EQ(m_file.GetDuration(), audio.duration);
        Get(0x40006, audio.duration == 0 ? E_FAIL : S_OK);
    }
    Get(0x40001, E_FAIL);
}

TEST_F(TrackFile, RecalculatesOnlyTheFieldsThatAreSet) {
    const struct {
        const char *codecWord, *before, *after;
    } cases[] = {
        {"00 00 20 30", "00000001 00000001", "0000EC47 00000A2D"},
        {"01 00 28 2F", "00000000 00000001", "00000000 00000A2D"},
        {"01 00 28 2F", "00000001 00000000", "0001D88F 00000000"},
        {"00 02 20 11", "00000000 00000000", "00000000 00000000"},
        {"04 00 29 00", "00000001 00000001", "00000001 00000001"},
    };
    for (const auto& audio : cases) {
        Open(Joined({Header(audio.codecWord, audio.before), Bytes(1000000)}));
        EXPECT_OK(m_file.RecalculateTotalTime());
        Bytes header = Closed();
        header.resize(96);
        EXPECT_EQ(header, Header(audio.codecWord, audio.after));
    }
}

TEST_F(TrackFile, TheRelativeVolumeKeepsItsSign) {
    Open(Track({}));
    EXPECT_OK(Put(0x40005, {CVariant::FromLong(300)}));
    EXPECT_EQ(Get(0x40005)[0].ulVal, 0x2C);
    EXPECT_OK(Put(0x40005, {CVariant::FromLong(-3)}));
    EXPECT_HR(Put(0x40005, {Text(L"loud")}), DISP_E_TYPEMISMATCH);
    EXPECT_HR(Put(0x40005, {}), E_POINTER);
    EXPECT_HR(Put(0x40003, {CVariant::FromLong(1)}), E_FAIL);
    EXPECT_EQ(Kiv(e_lItemAudio_RelativeVolume).lVal, -3);
    EXPECT_EQ(Closed().at(1024 + 47), 0xFD);
}

/// Copies the open track to a new file as a transfer does, short of completing it.
class Transfer : public CTrackTest {
protected:
    void SetUp() override {
        Open(Track({Frame("POPM", Hex("01 02")), TextFrame("TIT2", L"title")}), kRead);
        m_copy.emplace();
        ASSERT_OK(m_copy->OpenFile(m_copyPath, kCreate, EPathLock::Hold));
        ASSERT_OK(m_copy->CopyMetadataPart(m_file));
        ASSERT_OK(m_copy->SetAudioHeader(m_file.GetAudioHeader()));
        ASSERT_OK(m_copy->NormalizeToGrouping());
        ASSERT_OK(m_copy->UpdateFile(false));
        Bytes audio(m_file.GetAudioDataSize());
        ASSERT_OK(m_file.ReadAudioData(0, audio));
        ASSERT_OK(m_copy->SetAudioDataSize(audio.size()));
        ASSERT_OK(m_copy->WriteAudioData(0, audio));
    }

    std::wstring m_copyPath = (m_folder / "10F01" / "10000105.TVA").wstring();
    std::optional<CQadTransferTvaFile> m_copy;
};

TEST_F(Transfer, AReaderWaitsForTheWriterAndFindsTheCompleteTrack) {
    std::wstring name = m_copyPath;
    std::ranges::replace_if(
        name, [](wchar_t unit) { return unit == L'\\' || unit == L':'; }, L'_');
    const CHandle semaphore(OpenSemaphoreW(SYNCHRONIZE, FALSE, name.c_str()));
    EXPECT_EQ(WaitForSingleObject(semaphore.Get(), 0), WAIT_TIMEOUT);

    auto reader = std::async(std::launch::async, [&] { return CQadTvaFile().OpenFile(m_copyPath, kRead); });
    EXPECT_EQ(reader.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    EXPECT_OK(m_copy->UpdateFile(true));
    EXPECT_OK(m_copy->CloseFile());
    EXPECT_OK(reader.get());
    EXPECT_EQ(ReadAllBytes(m_copyPath), Track({TextFrame("TIT2", L"title"), Frame("POPM", Hex("01 02"))}));
}

TEST_F(Transfer, AnAbandonedDestinationIsNeverMarkedComplete) {
    m_copy.reset();
    EXPECT_EQ(ReadAllBytes(m_copyPath).at(1024), 0);
    EXPECT_HR(CQadTvaFile().OpenFile(m_copyPath, kRead), E_UNEXPECTED);
}

TEST_F(Transfer, DeletingFreesThePath) {
    EXPECT_OK(m_copy->DeleteFile());
    EXPECT_HR(CQadTvaFile().OpenFile(m_copyPath, kRead), 0x80070002);
}

Bytes Damaged(Bytes bytes, std::size_t frameBytes, std::mt19937& random) {
    constexpr BYTE kAwkward[] = {0x00, 0x01, 0x02, 0x03, 0x7F, 0x80, 0xFF, '#', '9'};
    for (auto hits = random() % 6; hits > 0; --hits) {
        const std::size_t at = random() % 4 == 0 ? 1024 + random() % 52 : random() % frameBytes;
        bytes[at] = random() % 2 == 0 ? kAwkward[random() % std::size(kAwkward)] : static_cast<BYTE>(random());
    }
    if (random() % 6 == 0) {
        bytes.resize(random() % bytes.size());
    }
    return bytes;
}

TEST_F(TrackFile, DamagedFilesGiveResultCodesAndKeepTheirAudio) {
    sim::RegisterConverters();
    const Bytes frames = Joined({Frame("TIT2", Hex("01 FF FE 't' 00")), UserFrame(L"TVR_TRACK", L"3"),
                                 UserFrame(L"TVR_TRLDA", L"2008/12/31 23:59:59"), Frame("WOAR", Hex("'u'")),
                                 Frame("WXXX", Hex("00 'TVR_AWMAR1' 00 'u'")), ObjectFrame(L"TVR_FTHBL1", "AA BB"),
                                 UserFrame(L"TVR_FPRTH1", L"p"), ObjectFrame(L"USR_PRLXQ", "01")});
    const char* codecWords[] = {"00 00 20 30", "01 00 28 17", "03 80 D9 40", "04 00 29 00", "22 12 00 00"};
    std::mt19937 random(20090107);
    int edited = 0;
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const Bytes damaged =
            Damaged(Joined({Tag({frames}), Header(codecWords[round % 5]), kAudio}), 10 + frames.size(), random);
        WriteAllBytes(m_path, damaged);
        if (const HRESULT opened = m_file.OpenFile(m_path, kEdit); FAILED(opened)) {
            ASSERT_THAT(opened, testing::AnyOf(E_UNEXPECTED, E_FAIL));
            ASSERT_EQ(ReadAllBytes(m_path), damaged);
            continue;
        }
        for (const EKivItemProperty id : {e_lItemFringe_Title, e_lItemFringe_ReleaseDate, e_lItemFringe_Url_Artist,
                                          e_lItemFringe_CoverArtThumbnailData, e_lItemFringe_SoundProfile,
                                          e_lItemAudio_Duration, e_lItemAudio_SamplingRate, e_lItemRight_ContentID}) {
            SKivItemPropertyInfo_ property{id};
            const HRESULT result = m_file.GetKivProperty(property);
            ASSERT_THAT(result, testing::AnyOf(S_OK, E_FAIL, E_INVALIDARG, E_KIV_NOVALUE));
            ASSERT_EQ(property.m_ulCount != 0, result == S_OK);
            FreeContents(property);
        }
        Bytes audio(m_file.GetAudioDataSize());
        ASSERT_OK(m_file.ReadAudioData(0, audio));
        const std::wstring composer(round % 2 == 0 ? 5 : 600, L'c');
        ASSERT_OK(Put(0x10016, {Text(composer)}));
        ASSERT_OK(m_file.UpdateFile());
        const Bytes written = Closed();
        ASSERT_TRUE(std::equal(audio.rbegin(), audio.rend(), written.rbegin()));
        ASSERT_OK(m_file.OpenFile(m_path, kRead));
        ASSERT_THAT(Texts(0x10016), testing::ElementsAre(composer));
        ASSERT_OK(m_file.CloseFile());
        ++edited;
    }
    EXPECT_GT(edited, 200);
}

} // namespace
