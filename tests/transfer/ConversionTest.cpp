// The conversion jobs, against scripted components.
#include "platform/Thread.h"
#include "sim/converters/ScriptedConverters.h"
#include "tests/support/SourceFiles.h"
#include "tests/transfer/TransferFixture.h"

using namespace track;
using sim::EIo;
using testing::Contains;
using testing::ElementsAre;
using testing::IsSupersetOf;
using testing::Not;

namespace {

// The header that the scripted broker gives by default, and so the one expected in the track when
// a test scripts no other.
const Bytes kMp3Header = AudioHeader("FFFF", "0300D910");
// The longest playing time that a header may carry, in milliseconds: 0x03938318 is 59999000, which
// is 999 minutes and 59 seconds. One millisecond more is refused.
constexpr const char* kLongest = "03938318";
constexpr const char* kTooLong = "03938319";

class Conversion : public CTransferTest {
protected:
    // The WAV source has to be a real file, since the choice of its job depends on the format
    // chunk inside it.
    Conversion() {
        m_script.header = kMp3Header;
        m_script.blocks = {Hex("01 02 03"), Hex("04")};
        WriteSource(L"a.wav", WavFile({}));
    }
    // The job belongs to the base class and would outlive the scripted components declared here,
    // so it is let go while they still exist.
    ~Conversion() override { m_job.reset(); }

    // Replaces the whole list and keeps the order given, so that a test can change one property
    // afterwards by its index.
    void Give(std::initializer_list<std::pair<ULONG, LONG>> numbers) {
        m_script.properties.clear();
        for (const auto& [id, number] : numbers) {
            m_script.properties.emplace_back(id, CVariant::FromLong(number));
        }
    }

    // A set that the job accepts, in the order format, sampling rate, channels, bits per sample.
    // The refusal table below counts on these places.
    void GiveWmaProperties() { Give({{0x1101, 0x2001}, {0x1110, 44100}, {0x110C, 2}, {0x111C, 16}}); }

    // Matches by prefix, so "init" would also stop "init2", and replaces whatever onCall held
    // before. The lambda copies both arguments because it runs long after this method has
    // returned.
    void FailCall(const std::string& start, HRESULT failure = E_ACCESSDENIED) {
        m_script.onCall = [=](const std::string& call) { return call.starts_with(start) ? failure : S_OK; };
    }

    // The composer stands before the title on purpose: a tag that is copied keeps this order,
    // while one that is written anew begins with the title.
    void WriteDeviceFile(const char* word, const char* codec) const {
        WriteSource(L"a.tva", Joined({Tag({TextFrame("TCOM", L"C"), TextFrame("TIT2", L"T")}), AudioHeader(word, codec),
                                      kAudio}));
    }

    // Must be declared before m_script, which is a reference into it.
    sim::CScriptedConverters m_converters;
    sim::SConverterScript& m_script = m_converters.script;
};

TEST_F(Conversion, AnMp3GetsItsTagsItsFinalHeaderAndItsAudio) {
    // The file's own title beats the host's "Loses", but its empty artist counts as missing and
    // lets the host's "Fills" through. Of "3/12" only the 3 is registered as the track number.
    m_script.properties = {{0x1213, Text(L"Composer")},
                           {0x1207, Text(L"曲")},
                           {0x1210, Text(L"")},
                           {0x1105, Text(L"3/12")},
                           {0x111A, CVariant::FromLong(1500)},
                           {0x1100, CVariant::FromLong(2)}};
    HostGives(0x1207, Text(L"Loses"));
    HostGives(0x1210, Text(L"Fills"));
    HostGives(0x112B, CVariant::FromLong(4));
    m_script.finalHeader = AudioHeader("FFFF", "0300D910", "000005DC 00000039");
    ASSERT_OK(Transfer(L"a.mp3"));

    // The source is opened and closed for its properties before the broker is made, and the final
    // header is asked for only after the last block.
    EXPECT_THAT(m_converters.Calls(), ElementsAre("TvrPcDs", "OpenPcFile(a.mp3, 1)", "ClosePcFile", "TvrMp3ToTv3Broker",
                                                  "init2(a.mp3, ABCD0000000000000000000000000000, 261, 0xFFFF)",
                                                  "readData", "readData", "final"));
    const STrackParts track = Track();
    EXPECT_TRUE(track.BeginsWith(Joined({TextFrame("TIT2", L"曲"), TextFrame("TPE1", L"Fills")})));
    EXPECT_TRUE(track.HasFrame(TextFrame("TLEN", L"1500")));
    EXPECT_EQ(track.header, m_script.finalHeader);
    EXPECT_EQ(track.audio, Hex("01 02 03 04"));
    // The 100 bytes beyond the tag are the header of 96 and the four bytes of audio.
    EXPECT_EQ(m_sizeAskedFor, track.tag.size() + 100);

    EXPECT_EQ(Described(m_job->GetRegisterDataBeforeTrans()),
              (std::map<EKivItemProperty, std::wstring>{{e_lItemFringe_Title, L"曲"},
                                                        {e_lItemFringe_Artist, L"Fills"},
                                                        {e_lItemFringe_Composer, L"Composer"},
                                                        {e_lItemFringe_OriginalTrackNumber, L"3"},
                                                        {e_lItemInfo_ManualRate, L"4"}}));
    // These values are known only once the copy is over. 65535 is the header's word 0xFFFF, and
    // the size on the medium is the very size that the host was asked to find room for.
    EXPECT_EQ(
        Described(m_job->GetRegisterDataAfterTrans()),
        (std::map<EKivItemProperty, std::wstring>{{e_lItemRight_E_ID, L"65535"},
                                                  {e_lItemInfo_FileFormatId, L"0"},
                                                  {e_lItemAudio_TvaCodecInfo, std::to_wstring(0x0300D910)},
                                                  {e_lItemAudio_NumberOfChannelsx100, L"200"},
                                                  {e_lItemAudio_QuantizationBitLength, L"16"},
                                                  {e_lItemAudio_FrameLengthForQUBRA3, L"0"},
                                                  {e_lItemAudio_FrameLengthForQUBRAX, L"0"},
                                                  {e_lItemAudio_Emphasis, L"0"},
                                                  {e_lItemAudio_Duration, L"1500"},
                                                  {e_lItemAudio_Codec, L"2048"},
                                                  {e_lItemAudio_SamplingRate, L"256"},
                                                  {e_lItemAudio_StereoCompression, L"4"},
                                                  {e_lItemAudio_BitRate, L"128000"},
                                                  {e_lItemRight_ContentsId_24, L"24 bytes"},
                                                  {e_lItemRight_ContentID, L"20 bytes"},
                                                  {e_lItemAudio_RelativeVolume, L"0"},
                                                  {e_lItemAudio_DataSizeOnMedium, std::to_wstring(m_sizeAskedFor)}}));
}

// Without 0x111A the length comes from 0x1100, which counts seconds, so 2 becomes 2000. In the
// test above both are given, and the exact 1500 wins.
TEST_F(Conversion, TheOtherMp3VariantHasItsOwnHeaderWordAndSecondsBecomeMilliseconds) {
    Give({{0x1100, 2}});
    ASSERT_OK(Transfer(L"a.mp3", 0x80000));
    EXPECT_THAT(m_converters.Calls(), Contains(testing::EndsWith(", 261, 0xFFFE)")));
    EXPECT_TRUE(Track().HasFrame(TextFrame("TLEN", L"2000")));
}

TEST_F(Conversion, AWavGetsItsPlayingTimeFromItsSize) {
    // The broker leaves the playing time as FFFFFFFF and the job has to fill it in. At 176400
    // bytes a second, the 176753 bytes below last 1000 ms and a little over 2 ms more, which gives
    // 1002 or 0x3EA.
    m_script.header = AudioHeader("FFFF", "04002900", "FFFFFFFF");
    m_script.blocks = {Bytes(176400), Bytes(353)};
    // Forty hex digits in mixed case reach the broker in upper case. The four digits used further
    // down are too few, and forty zeros take their place.
    HostGives(0x1206, Text(L"00112233445566778899aAbBcCdDeEfF01020304"));
    ASSERT_OK(Transfer(L"a.wav"));
    EXPECT_THAT(m_converters.Calls(), ElementsAre("TvrWavPcmToTvaBroker", "init(1411200, 4, 2, 0)",
                                                  "setSource(a.wav, 00112233445566778899AABBCCDDEEFF01020304)",
                                                  "readData", "readData", "end"));
    EXPECT_EQ(Track().header, AudioHeader("FFFF", "04002900", "000003EA"));
    EXPECT_EQ(Described(m_job->GetRegisterDataAfterTrans())[e_lItemAudio_Emphasis], L"0");

    HostGives(0x1206, Text(L"0011"));
    ASSERT_OK(Transfer(L"a.wav"));
    EXPECT_THAT(m_converters.Calls(), Contains("setSource(a.wav, " + std::string(40, '0') + ")"));
}

TEST_F(Conversion, AWmaMustBeOfAFormThatThePlayerPlays) {
    GiveWmaProperties();
    ASSERT_OK(Transfer(L"a.wma"));
    EXPECT_THAT(m_converters.Calls(),
                ElementsAre("TvrWmaFringe", "OpenPcFile(a.wma, 1)", "ClosePcFile", "TvrWmaToTvaWmaBroker",
                            "init(a.wma, 0xFFFF)", "readData", "readData"));
    EXPECT_EQ(Track().header, kMp3Header);
    // Each row replaces one property of the accepted set, named by its index. A null refusal means
    // that the transfer must succeed, as it does for a sampling rate of 0.
    constexpr std::tuple<std::size_t, LONG, const char*> kCases[] = {
        {0, 6, "nFormatId != tpcFormat_WindowsMedia"},
        {1, 48000, "nSamplingRate != 0 && nSamplingRate != 44100"},
        {1, 0, nullptr},
        {2, 1, "nChannel != 2"},
        {3, 8, "nBitsPerSample != 16 && nBitsPerSample != 24"},
        {3, 24, nullptr}};
    for (const auto& [property, value, refusal] : kCases) {
        GiveWmaProperties();
        // The number goes in as text, so the check must also read values that are not VT_I4.
        m_script.properties[property].second = Text(std::to_wstring(value));
        TakeErrorRecords();
        EXPECT_HR(Transfer(L"a.wma"), refusal ? 0x8004E000 : S_OK) << property << ' ' << value;
        if (refusal) {
            EXPECT_THAT(TakeErrorRecords(),
                        Contains(std::string("[CQadTransfer_Wma_to_TvbWma::CheckWmaProperty] ") + refusal));
        }
    }
}

TEST_F(Conversion, AnMp4MustHoldAKindOfAacThatThePlayerPlays) {
    // No properties are scripted yet, so the codec is unknown and the file is refused.
    EXPECT_HR(Transfer(L"a.m4a"), 0x8004E000);
    // Each codec has its own capability bit: 2 needs 0x800 and 24 needs 0x400. Codec 25 is refused
    // even with both bits set.
    constexpr std::tuple<LONG, ULONG, ULONG> kCases[] = {
        {2, 0x400, 0x8004E000}, {24, 0x800, 0x8004E000}, {25, 0xC00, 0x8004E000}, {2, 0x800, S_OK}, {24, 0x400, S_OK}};
    for (const auto& [codec, capabilities, result] : kCases) {
        // Only the calls of the last row are left for the comparison after the loop.
        m_converters.ForgetCalls();
        Give({{0x1102, codec}});
        EXPECT_HR(Transfer(L"a.m4a", capabilities), result) << codec;
    }
    EXPECT_THAT(m_converters.Calls(),
                ElementsAre("TvrPcMp4", "OpenPcFile(a.m4a, 1)", "ClosePcFile", "TvrMp4ToTvaAacBroker",
                            "init(a.m4a, 0xFFFF)", "readData", "readData", "final"));
}

TEST_F(Conversion, ADeviceFileTakesOneOfFourRoutes) {
    // A lossless codec word, followed eleven zero bytes later by F6 and then by the codec word of
    // the lossy core. Mode 1 takes out that core, here the one at 64000.
    constexpr const char* kQalOverQbx = "21110000 00*11 F6 0100282E";
    constexpr const char* kQalOverQb3 = "22120000 00*11 F6 00002030";
    struct SCase {
        const char* word;
        const char* codec;
        ULONG capabilities;
        ULONG mode;
        bool notGrouping;
        // The expected init call. Its bit rate and codec kind are those of the source or, in mode
        // 1, of the lossy core.
        const char* init;
        // In these rows the file is migrated when its word is FFFF and notGrouping is false. The
        // other rows stop after the last block.
        bool migrated;
        bool titleFirst;
    };
    constexpr SCase kCases[] = {
        {"FFFF", "00002030 00*11 F6", 0, 0, true, "init(a.tva, 132000, 1, 0x1, 0)", false, false},
        {"FFFF", "0100282E", 0, 0, false, "init(a.tva, 64000, 3, 0x1, 0)", true, true},
        {"0001", kQalOverQbx, 0, 1, false, "init(a.tva, 64000, 3, 0x1, 0)", false, true},
        {"FFFF", kQalOverQb3, 0, 1, false, "init(a.tva, 132000, 1, 0x1, 0)", true, true},
        {"FFFF", kQalOverQbx, 0x4000, 1, true, "init(a.tva, 64000, 3, 0xFFFF, 0)", false, true},
    };
    // The last byte, 04, stands at the place where the sources with F6 keep it, so the check below
    // can tell whose byte has reached the track.
    m_script.header = AudioHeader("0001", "00002030", "00*8 01020304");
    for (const SCase& row : kCases) {
        SCOPED_TRACE(&row - kCases);
        m_converters.ForgetCalls();
        WriteDeviceFile(row.word, row.codec);
        ASSERT_OK(Transfer(L"a.tva", row.capabilities, row.mode, row.notGrouping));
        std::vector<std::string> calls{"TvrTvaToTvaBroker", row.init, "readData", "readData"};
        if (row.migrated) {
            calls.insert(calls.end(), {"TvrPcKq3", "MigrateModel(10000105.TVA, 2, 0, 0, 0)"});
        }
        EXPECT_EQ(m_converters.Calls(), calls);
        // In mode 1 the source's F6 replaces the broker's 04. In mode 0 the broker's byte stays,
        // even in the first row, whose source has an F6 there too.
        EXPECT_EQ(Track().header, AudioHeader("0001", "00002030", row.mode == 1 ? "00*8 010203F6" : "00*8 01020304"));
        EXPECT_TRUE(Track().BeginsWith(row.titleFirst ? TextFrame("TIT2", L"T") : TextFrame("TCOM", L"C")));
        EXPECT_EQ(Track().audio, Hex("01 02 03 04"));
    }
    WriteDeviceFile("0001", "20100000");
    EXPECT_HR(Transfer(L"a.tva", 0x4000, 1), E_FAIL) << "a lossless file without a lossy core";
}

TEST_F(Conversion, AFailedMigrationLeavesNoTrack) {
    WriteDeviceFile("FFFF", "00002030");
    FailCall("MigrateModel");
    EXPECT_HR(Transfer(L"a.tva", 0, 0, false), E_ACCESSDENIED);
    // Here the component reports success but leaves 200 bytes of FF in the track's place. The job
    // must therefore look at the file afterwards and not go by the result alone.
    m_script.onCall = [&](const std::string& call) {
        if (call.starts_with("MigrateModel")) {
            EXPECT_EQ(Track().header, kMp3Header) << "the component gets a complete file";
            m_player.Write(kTrackPath, Bytes(200, 0xFF));
        }
        return S_OK;
    };
    EXPECT_HR(Transfer(L"a.tva", 0, 0, false), E_UNEXPECTED);
}

TEST_F(Conversion, APackagedStreamBeginsWithItsHeader) {
    const Bytes header = AudioHeader("0001", "00002030", kLongest);
    const Bytes stream = Joined({header, Hex("01 02 03 04")});
    m_script.packagedFile = {.m_ulCodecKind = 1, .m_ulBitRate = 132000};
    // The stream is 100 bytes long with a header of 96. The cuts fall just after its start, in its
    // middle, exactly at its end and two bytes into the audio, and none may lose or double a byte.
    for (const int cut : {3, 50, 96, 98}) {
        m_script.blocks = {Bytes(stream.begin(), stream.begin() + cut), Bytes(stream.begin() + cut, stream.end())};
        ASSERT_OK(Transfer(L"a.tvr")) << cut;
        EXPECT_TRUE(AsText(m_player.Read(kTrackPath)).ends_with(AsText(stream)));
    }
    EXPECT_THAT(m_converters.Calls(),
                IsSupersetOf({"TvrPcTvr", "OpenPcFile(a.tvr, 1)", "init(a.tvr, 1, codec 1 at 132000)"}));

    // One byte less than the header alone needs.
    m_script.total = 95;
    EXPECT_HR(Transfer(L"a.tvr"), E_FAIL);
    // Large enough again, so that the blocks below fail for their own contents and not for the
    // total.
    m_script.total = 1000;
    // The first announces 0x60 or 96 bytes but brings only 56. The next two announce 63 and 193,
    // just outside the accepted sizes, and the last is well formed but one millisecond too long.
    for (const Bytes& bad : {Hex("'KQ3' 01 0060 00*50"), Hex("'KQ3' 01 003F 01*300"), Hex("'KQ3' 01 00C1 01*300"),
                             AudioHeader("0001", "00002030", kTooLong)}) {
        m_script.blocks = {bad};
        EXPECT_HR(Transfer(L"a.tvr"), E_FAIL);
    }
}

TEST_F(Conversion, EveryFailedCallOfAComponentEndsTheJob) {
    // The components that read properties, and the broker's "final", hand their own code through
    // to the host. A failure to create or start the broker, or to read from it, comes out as
    // E_FAIL.
    constexpr std::pair<const char*, HRESULT> kCases[] = {
        {"TvrPcDs", E_ACCESSDENIED},
        {"OpenPcFile", E_ACCESSDENIED},
        {"ClosePcFile", E_ACCESSDENIED},
        {"TvrMp3ToTv3Broker", E_FAIL},
        {"init2", E_FAIL},
        {"readData", E_FAIL},
        {"final", E_ACCESSDENIED},
    };
    for (const auto& [call, result] : kCases) {
        FailCall(call);
        EXPECT_HR(Transfer(L"a.mp3"), result) << call;
    }
}

TEST_F(Conversion, AFailedReadIsRecordedUnderTheStepThatAskedForIt) {
    WriteDeviceFile("FFFF", "00002030 00*11 F6");
    const Bytes header = AudioHeader("0001", "00002030", kLongest);
    m_script.packagedFile = {.m_ulCodecKind = 1, .m_ulBitRate = 132000};
    struct SCase {
        const wchar_t* source;
        int failedRead; // the header of a packaged file comes in the first two
        const char* step;
        // The a.tva row sets this to 0, which sends the file to a converting job, so that a broker
        // does the reading.
        ULONG capabilities = kEveryCapability;
    };
    const SCase kCases[] = {
        {L"a.mp3", 1, "CQadTransfer_Mp3_to_TvbMp3::GetAudioData"},
        {L"a.wma", 1, "CQadTransfer_Wma_to_TvbWma::GetAudioData"},
        {L"a.wav", 1, "CQadTransfer_WavPcm_to_TvbPcm::GetAudioData"},
        {L"a.m4a", 1, "CQadTransfer_Mp4Aac_to_TvbAac::GetAudioData"},
        {L"a.tva", 1, "CQadTransfer_Convert_Tva::GetAudioData", 0},
        {L"a.tvr", 2, "CQadTransfer_TvrQb3x_to_TvaQb3x::BeginCopyAudioData"},
        {L"a.tvr", 3, "CQadTransfer_TvrQb3x_to_TvaQb3x::GetAudioData"},
    };
    for (const SCase& row : kCases) {
        SCOPED_TRACE(&row - kCases);
        // One list serves every source: the first four properties satisfy the WMA check and 0x1102
        // the MP4 check.
        Give({{0x1101, 0x2001}, {0x1110, 44100}, {0x110C, 2}, {0x111C, 16}, {0x1102, 2}});
        // The header comes in two parts, so for a packaged file the second read still belongs to
        // the header and the third is the first of plain audio.
        m_script.blocks = {Bytes(header.begin(), header.begin() + 50), Bytes(header.begin() + 50, header.end()),
                           Hex("01")};
        int reads = 0;
        m_script.onCall = [&](const std::string& call) {
            // The count goes up only on readData, because the comparison before it cuts the
            // expression short for other calls.
            return call == "readData" && ++reads == row.failedRead ? E_ACCESSDENIED : S_OK;
        };
        TakeErrorRecords();
        EXPECT_HR(Transfer(row.source, row.capabilities), E_FAIL);
        // The record keeps the component's own code, 0x80070005, although the host gets just
        // E_FAIL.
        EXPECT_THAT(TakeErrorRecords(),
                    Contains(std::string("[") + row.step + "] m_pBroker->readData() failed.[0x80070005]"));
    }
}

TEST_F(Conversion, ABrokersHeaderIsNotTrusted) {
    // An empty header, then sizes that do not hold: 63 announced and 64 given, 193 announced and
    // 192 given, 192 announced and 193 given.
    for (const Bytes& header :
         {Bytes(), Hex("'KQ3' 01 003F 01*58"), Hex("'KQ3' 01 00C1 01*186"), Hex("'KQ3' 01 00C0 01*187")}) {
        m_script.header = header;
        EXPECT_HR(Transfer(L"a.mp3"), E_FAIL) << header.size();
    }
    // A header cut off after its codec word is accepted, and the track still gets all 96 bytes.
    m_script.header = Bytes(kMp3Header.begin(), kMp3Header.begin() + 36);
    ASSERT_OK(Transfer(L"a.mp3"));
    EXPECT_EQ(Track().header, kMp3Header);
    // Announces 0x40 or 64 bytes, while the header already in the track takes up 96. It cannot
    // take that place, and the job fails.
    m_script.finalHeader = Hex("'KQ3' 01 0040 FFFF 00*24 0300D910");
    EXPECT_HR(Transfer(L"a.mp3"), E_FAIL);

    m_script.finalHeader = AudioHeader("FFFF", "0300D910", kLongest);
    EXPECT_OK(Transfer(L"a.mp3"));
    // The first header is set as well because the WMA broker has no "final" call, so its job sees
    // the excessive time at the start. The two jobs refuse it with different codes.
    m_script.finalHeader = m_script.header = AudioHeader("FFFF", "0300D910", kTooLong);
    EXPECT_HR(Transfer(L"a.mp3"), E_INVALIDARG);
    GiveWmaProperties();
    EXPECT_HR(Transfer(L"a.wma"), E_FAIL);
}

TEST_F(Conversion, TheAnnouncedTotalSizesTheFile) {
    m_script.blocks = {Bytes(70000, 7), Hex("01 02"), Hex("03")};
    // The total is compared between blocks. With 70001 the second block is still read, as 70000
    // falls short, and is written whole, so 70002 bytes result. With 300000 the 70003 bytes
    // received are followed by 229997 zeros.
    const std::pair<ULONG, Bytes> cases[] = {
        {0, {}}, {70001, Hex("07*70000 01 02")}, {300000, Hex("07*70000 01 02 03 00*229997")}};
    for (const auto& [total, audio] : cases) {
        m_script.total = total;
        ASSERT_OK(Transfer(L"a.mp3"));
        EXPECT_TRUE(Track().audio == audio) << total;
    }
}

TEST_F(Conversion, APlayerWithoutRoomGetsNoByte) {
    // The host's refusal comes before the copy, so the broker is not asked for a single block.
    m_roomResult = E_KIV_MEDIUMFULL;
    EXPECT_HR(Transfer(L"a.mp3"), 0x8004E018);
    EXPECT_THAT(m_converters.Calls(), Not(Contains("readData")));
    m_roomResult = S_OK;
    // Now the host agrees, but 150000 bytes meet 32768 of free space, so it is a write that fails,
    // and the system's own code comes through.
    m_player.SetFreeSpace(32768);
    m_script.blocks.assign(5, Bytes(30000));
    EXPECT_HR(Transfer(L"a.mp3"), HRESULT_FROM_WIN32(ERROR_DISK_FULL));
}

TEST_F(Conversion, ProgressFollowsTheBlocksAndTheFileIsNoTrackUntilItIsComplete) {
    m_script.blocks.assign(8, Bytes(100000, 1));
    std::vector<ULONG> progress;
    m_script.onCall = [&](const std::string& call) {
        if (call == "readData") {
            progress.push_back(m_job->GetTransferFileProgress());
        }
        if (call == "final") {
            // The player disappears after all the audio has been read but before the file can be
            // completed.
            m_player.Unplug();
        }
        return S_OK;
    };
    ASSERT_OK(Create(L"a.mp3"));
    ASSERT_OK(Initialize());
    ASSERT_OK(m_job->TransferFile());
    EXPECT_TRUE(FAILED(Finish()));
    // Taken as each block is asked for, so it tells of the blocks before it: after three of eight,
    // 37.5 percent is cut to 37. The value 100 cannot appear here.
    EXPECT_THAT(progress, ElementsAre(0, 12, 25, 37, 50, 62, 75, 87));
    // A complete header begins with 'KQ3'. Those three bytes are still zero, so what remains on
    // the player cannot pass for a track.
    EXPECT_EQ(Copied(ByteView(Track().header).first(6)), Hex("00 00 00 01 0060"));
    EXPECT_EQ(m_player.OpenHandleCount(), 0);
}

TEST_F(Conversion, ACancelBeforeTheCopyLeavesNoFile) {
    ASSERT_OK(Create(L"a.mp3"));
    ASSERT_OK(Initialize());
    EXPECT_HR(m_job->GetTransferFileResult(), E_FAIL);
    // No copy is running, so the call answers S_FALSE, yet the request is remembered. TransferFile
    // still starts, and the job then ends with E_ABORT before it creates a broker.
    EXPECT_HR(m_job->CancelTransferFile(), S_FALSE);
    ASSERT_OK(m_job->TransferFile());
    EXPECT_HR(Finish(), E_ABORT);
    EXPECT_FALSE(m_player.Has(kTrackPath));
    EXPECT_THAT(m_converters.Calls(), Not(Contains("TvrMp3ToTv3Broker")));

    ASSERT_OK(Create(L"a.mp3"));
    ASSERT_OK(Initialize());
    // A job that was initialized but never started removes the file it has created when it is
    // destroyed.
    m_job.reset();
    EXPECT_FALSE(m_player.Has(kTrackPath));
}

TEST_F(Conversion, ACancelInMidCopyWaitsForItsEnd) {
    m_script.blocks.assign(20, Bytes(0x10000));
    ASSERT_OK(Create(L"a.mp3"));
    ASSERT_OK(Initialize());
    // Holds the copy at a write, so that both cancels surely arrive while it is under way.
    const sim::CIoGate gate = m_player.Io().Hold({EIo::Write, 1});
    TakeErrorRecords();
    ASSERT_OK(m_job->TransferFile());
    ASSERT_TRUE(gate.WaitUntilReached());
    // Whichever comes second is refused at once, which shows that the first has raised the flag.
    std::array<CThread, 2> hosts;
    // Atomic because either of the two threads may raise it.
    std::atomic<int> refused = 0;
    for (CThread& host : hosts) {
        ASSERT_OK(host.Start([&] {
            if (m_job->CancelTransferFile() == S_FALSE) {
                ++refused;
                // The first cancel waits for the copy to end, and the copy waits at the gate. Only
                // the refused second cancel opens it, so without that refusal nothing would move.
                gate.Release();
            } else {
                // The accepted cancel returns only when the job is over, so the result can be read
                // at once.
                EXPECT_HR(m_job->GetTransferFileResult(), E_ABORT);
            }
        }));
    }
    EXPECT_HR(Finish(), E_ABORT);
    // Both threads must have ended before the count is read and the objects they refer to go out
    // of scope.
    std::ranges::for_each(hosts, &CThread::Join);
    EXPECT_EQ(refused, 1);
    EXPECT_FALSE(m_player.Has(kTrackPath));
    EXPECT_LE(std::ranges::count(m_converters.Calls(), "readData"), 4) << "at most three blocks are under way";
    // The writer has ended before the cancel is recorded.
    EXPECT_THAT(TakeErrorRecords(), ElementsAre("[CQadAsyncTvaAudioWriter::ExecuteWriteData] INFO: Cancel.",
                                                "[CQadAsyncTvaAudioWriter::ExecuteWriteData] exception : 0x80004004",
                                                "[CQadTransfer_Convert::TransferFileExecute] Abort.",
                                                "[CQadTransfer_Convert::TransferFileExecute] exception : 0x80004004"));
}

// A job may clean up only what it has made. It fails once before it opens the track and once at
// the opening itself, and the byte that was there before must survive both.
TEST_F(Conversion, AFileThatTheJobDidNotCreateIsNotDeleted) {
    m_player.Write(kTrackPath, Hex("01"));
    FailCall("OpenPcFile");
    ASSERT_OK(Create(L"a.mp3"));
    EXPECT_HR(Initialize(), E_ACCESSDENIED);
    // Lifts the failure of OpenPcFile, so that the second job gets as far as opening the track.
    m_script.onCall = {};
    m_player.Io().Fail({EIo::OpenForWriting});
    ASSERT_OK(Create(L"a.mp3"));
    EXPECT_TRUE(FAILED(Initialize()));
    m_job.reset();
    EXPECT_EQ(m_player.Read(kTrackPath), Hex("01"));
}

} // namespace
