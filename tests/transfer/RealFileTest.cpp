// Sources that are really read: MP3 and WAV through the registered components, and copies of device files.
#include "sim/converters/Registration.h"
#include "tests/support/SourceFiles.h"
#include "tests/transfer/TransferFixture.h"

using namespace track;
using sim::EIo;
using testing::ElementsAre;

namespace {

class RealFile : public CTransferTest {
protected:
    RealFile() {
        sim::RegisterConverters();
        WriteSource(L"a.mp3", m_mp3);
        WriteSource(L"a.tva", Joined({m_tag, AudioHeader("0001", "00002030", "00000001 00000000"), m_audio}));
    }

    /// Between the ID3v2 tag and the ID3v1 tag.
    Bytes Mp3Frames() const { return {m_mp3.begin() + 10 + (m_mp3[8] << 7 | m_mp3[9]), m_mp3.end() - 128}; }

    const Bytes m_mp3 = ReadAllBytes(sim::BesideProgram(L"tagged.mp3"));
    const Bytes m_tag = Tag({TextFrame("TCOM", L"C"), TextFrame("TIT2", L"T"), TextFrame("TALB", L"")});
    const Bytes m_audio = Noise(3 * 65536 + 1);
};

TEST_F(RealFile, AnMp3ArrivesWithItsFramesAndItsTags) {
    ASSERT_OK(Transfer(L"a.mp3"));
    const STrackParts track = Track();
    EXPECT_TRUE(
        track.BeginsWith(Joined({TextFrame("TIT2", L"春の海"), TextFrame("TPE1", L"宮城"), TextFrame("TALB", L"Koto"),
                                 TextFrame("TCON", L"Folk"), UserFrame(L"TVR_TRACK", L"7")})));
    EXPECT_EQ(Copied(ByteView(track.header).first(36)), Hex("'KQ3' 01 0060 FFFF 00*24 0300D910"));
    EXPECT_NEAR(CByteReader(track.header).Get(SField<DWORD>{36}), 5000, 100);
    EXPECT_TRUE(track.audio == Mp3Frames());

    WriteSource(L"a.rmp", RiffFile("RMP3", {RiffChunk("data", Mp3Frames())}));
    ASSERT_OK(Transfer(L"a.rmp"));
    EXPECT_TRUE(Track().audio == Mp3Frames());
}

TEST_F(RealFile, AWavArrivesWithItsSamplesAndTheHostsTitle) {
    const Bytes samples = Noise(2 * 176400);
    WriteSource(L"a.wav", WavFile(samples));
    HostGives(0x1207, Text(L"雑音"));
    ASSERT_OK(Transfer(L"a.wav"));
    EXPECT_TRUE(Track().BeginsWith(TextFrame("TIT2", L"雑音")));
    EXPECT_EQ(Track().header, AudioHeader("FFFF", "04002900", "000007D0"));
    EXPECT_TRUE(Track().audio == samples);
}

TEST_F(RealFile, ADamagedSourceIsRefused) {
    const Bytes wav = WavFile(Bytes(1000));
    WriteSource(L"cut.wav", {wav.begin(), wav.end() - 1});
    WriteSource(L"cut.mp3", {m_mp3.begin(), m_mp3.end() - 200});
    WriteSource(L"noise.mp3", Noise(5000));
    for (const wchar_t* name : {L"cut.wav", L"cut.mp3", L"noise.mp3"}) {
        EXPECT_HR(Transfer(name), E_FAIL) << ToNarrow(name);
    }
    EXPECT_HR(Transfer(L"missing.mp3"), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

TEST_F(RealFile, ACopyKeepsTagsAndAudioAndWorksOutItsTime) {
    HostGives(0x1207, Text(L"Loses"));
    HostGives(0x120C, Text(L"Fills"));
    ASSERT_OK(Transfer(L"a.tva"));
    EXPECT_TRUE(
        Track().BeginsWith(Joined({TextFrame("TIT2", L"T"), TextFrame("TALB", L"Fills"), TextFrame("TCOM", L"C")})));
    // 513 frames of 1024 samples; the frame count was 0 and stays so.
    EXPECT_EQ(Track().header, AudioHeader("0001", "00002030", "00002E87 00000000"));
    EXPECT_TRUE(Track().audio == m_audio);
    EXPECT_EQ(m_sizeAskedFor, m_player.Read(kTrackPath).size());
    EXPECT_EQ(Described(m_job->GetRegisterDataAfterTrans())[e_lItemAudio_FrameLengthForQUBRA3], L"1024");
    m_job->Discard();
    EXPECT_FALSE(m_player.Has(kTrackPath));
}

TEST_F(RealFile, OnlyATvaCopyForAPlayerThatDoesNotGroupKeepsTheOrderOfItsTags) {
    ASSERT_OK(Transfer(L"a.tva", 0, 0, true));
    EXPECT_TRUE(Track().BeginsWith(TextFrame("TCOM", L"C")));
    ASSERT_OK(Transfer(L"a.tva", 0, 0, false));
    EXPECT_TRUE(Track().BeginsWith(TextFrame("TIT2", L"T")));
    WriteSource(L"b.tva", Joined({m_tag, AudioHeader("FFFF", "0300D910")}));
    ASSERT_OK(Transfer(L"b.tva", kEveryCapability, 0, true));
    EXPECT_TRUE(Track().BeginsWith(TextFrame("TIT2", L"T")));
    EXPECT_EQ(Track().audio, Bytes());
}

TEST_F(RealFile, ASourceThatStopsGivingBytesFailsTheCopy) {
    const sim::CSimulatedPlayer stick({.drive = 'F'});
    stick.Write(L"a.tva", ReadAllBytes(m_pc / "a.tva"));
    ASSERT_OK(Create(L"F:\\a.tva"));
    ASSERT_OK(Initialize());
    stick.Io().Fail({EIo::Read, 3});
    TakeErrorRecords();
    ASSERT_OK(m_job->TransferFile());
    EXPECT_HR(Finish(), E_FAIL);
    // The writer has ended before the failure is recorded.
    const std::vector<std::string> records = TakeErrorRecords();
    EXPECT_THAT(
        std::vector(records.end() - std::min<std::ptrdiff_t>(4, std::ssize(records)), records.end()),
        ElementsAre("[CQadAsyncTvaAudioWriter::ExecuteWriteData] INFO: Cancel.",
                    "[CQadAsyncTvaAudioWriter::ExecuteWriteData] exception : 0x80004004",
                    "[CQadTransfer_CopyFile::TransferFileExecute] m_SrcFile.ReadAudioData() failed.[0x8007045D]",
                    "[CQadTransfer_CopyFile::TransferFileExecute] exception : 0x80004005"));
    EXPECT_FALSE(m_player.Has(kTrackPath));
    m_job.reset();
    EXPECT_EQ(stick.OpenHandleCount(), 0);
}

TEST_F(RealFile, AWriterThatHasFailedEndsTheCopyBeforeTheNextBlock) {
    const sim::CSimulatedPlayer stick({.drive = 'F'});
    stick.Write(L"a.tva", ReadAllBytes(m_pc / "a.tva"));
    ASSERT_OK(Create(L"F:\\a.tva"));
    ASSERT_OK(Initialize());
    TakeErrorRecords();
    m_player.Io().Fail({EIo::Write, 1});
    stick.Io().Reset();
    const sim::CIoGate firstBlock = stick.Io().Hold({EIo::Read, 1});
    ASSERT_OK(m_job->TransferFile());
    ASSERT_TRUE(firstBlock.WaitUntilReached());
    // The writer's last record; its result is stored right after it.
    ASSERT_TRUE(Eventually([] { return ErrorLogHolds("[CQadAsyncTvaAudioWriter::ExecuteWriteData] exception"); }));
    firstBlock.Release();
    EXPECT_HR(Finish(), HRESULT_FROM_WIN32(ERROR_IO_DEVICE));
    // The job sees the failure before it takes the next block, and records only that the copy has ended.
    const std::vector<std::string> records = TakeErrorRecords();
    EXPECT_THAT(records, testing::Contains("[CQadTransfer_CopyFile::TransferFileExecute] exception : 0x8007045D"));
    EXPECT_THAT(records, testing::Not(testing::Contains(testing::HasSubstr("asyncAudioWriter."))));
    EXPECT_EQ(stick.Io().Count(EIo::Read), 1) << "no block is read after the first";
}

TEST_F(RealFile, ARefusedSourceAndAFullPlayerAreRecorded) {
    TakeErrorRecords();
    EXPECT_HR(Create(L"a.tva.bak"), 0x8004E000);
    m_roomResult = 0x8004E018;
    EXPECT_HR(Transfer(L"a.tva"), 0x8004E018);
    EXPECT_THAT(TakeErrorRecords(), ElementsAre("[CQadTransferFactory::CreateTransferObject] Not Supported.",
                                                "[CQadTransfer_CopyFile::TransferFileExecute] ERROR: "
                                                "m_pFreeSpaceInfo->CheckTransferDataSize() = 0x8004E018"));
}

TEST_F(RealFile, WhateverCallOnThePlayerFailsTheTrackIsWholeOrGone) {
    for (const wchar_t* source : {L"a.mp3", L"a.tva"}) {
        m_player.Io().Reset();
        ASSERT_OK(Transfer(source));
        const Bytes whole = m_player.Read(kTrackPath);
        for (const auto& [kind, shorten] : {std::pair(EIo::Write, false),
                                            {EIo::Write, true},
                                            {EIo::Resize, false},
                                            {EIo::Seek, false},
                                            {EIo::Query, false},
                                            {EIo::Flush, false}}) {
            for (int nth = 1; nth == 1 || m_player.Io().FaultCount() != 0; ++nth) {
                SCOPED_TRACE(Format("%s, kind %d, call %d", source, kind, nth));
                m_player.Io().Reset();
                shorten ? m_player.Io().Shorten({kind, nth}) : m_player.Io().Fail({kind, nth});
                if (Transfer(source) == S_OK) {
                    EXPECT_TRUE(m_player.Read(kTrackPath) == whole);
                    EXPECT_EQ(Described(m_job->GetRegisterDataAfterTrans()).size(), 17);
                }
            }
        }
    }
}

} // namespace
