#include "sim/player/SimulatedPlayer.h"
#include "tests/support/RawBytes.h"
#include "tva/container/BasicTvaFile.h"

using namespace Tpd::TVA;
using sim::EIo;

namespace {

constexpr HRESULT kIoError = HRESULT_FROM_WIN32(ERROR_IO_DEVICE);

Bytes HeadBytes(BYTE size) {
    Bytes bytes = Joined({Hex("'KQ3' 01 00"), {size}, Hex("FF FF 00*24 03 00 D9 00")});
    bytes.resize(size, 0x48);
    return bytes;
}

STvaAudioHead Head(BYTE size) {
    STvaAudioHead head;
    std::ranges::copy(HeadBytes(size), head.bytes.begin());
    return head;
}

Bytes SmallTag() {
    return Hex("'kq3' 03 00 00 00 00 07 76 'PRIV' 00 00 00 02 00 00 AB CD 00*1002");
}

/// The small tag after its frame has grown to 9000 bytes.
Bytes LargeTag() {
    return Hex("'kq3' 03 00 00 00 00 47 76 'PRIV' 00 00 23 28 00 00 AB CD 00*9194");
}

class Container : public testing::Test {
protected:
    void Open(const Bytes& bytes, DWORD flags = kOpenForUpdate) {
        m_player.Write(L"A.TVA", bytes);
        m_file.Open(m_path, flags);
    }

    void SetFrameSize(DWORD size) { m_file.GetMetadataPart().GetTagFrame(0)->SetFieldSize(size); }
    Bytes Stored() { return m_player.Read(L"A.TVA"); }

    sim::CSimulatedPlayer m_player{{.clusterSize = 512}};
    const std::wstring m_path = m_player.DrivePath(L"A.TVA");
    const Bytes m_audio = Noise(150001);
    const Bytes m_track = Joined({SmallTag(), HeadBytes(96), m_audio});
    CBasicTvaFile m_file;
};

TEST_F(Container, WritesANewTrackAsATransferDoes) {
    m_file.Open(m_path, kCreateForWriting);
    EXPECT_FAILS(m_file.GetAudioHeader(), E_FAIL);
    STvaAudioHead unfinished = Head(96);
    unfinished.Set(STvaAudioHead::DHID, {});
    m_file.SetAudioHeader(unfinished);
    m_file.UpdateFile();

    const TagFramePtr frame = CreateTagFrame("PRIV"_4cc);
    frame->SetFieldSize(2);
    frame->WriteData(0, Hex("AB CD"));
    m_file.GetMetadataPart().InsertTagFrame(0, {frame});
    m_file.UpdateFile();
    m_file.SetAudioDataSize(m_audio.size() + 70000);
    m_file.WriteAudioData(0, ByteView(m_audio).first(70000));
    m_file.WriteAudioData(70000, ByteView(m_audio).subspan(70000));

    m_file.SetAudioHeader(Head(128)); // the audio cannot be shifted without read access
    EXPECT_FAILS(m_file.UpdateFile(), E_ACCESSDENIED);
    m_file.SetAudioHeader(Head(96));
    m_file.Close();
    EXPECT_EQ(Stored(), Joined({m_track, Hex("00*70000")}));
}

TEST_F(Container, OpensOnlyWhatIsWhole) {
    const auto patched = [](std::size_t offset, const char* bytes) {
        Bytes head = HeadBytes(250);
        head[5] = 96;
        std::ranges::copy(Hex(bytes), &head[offset]);
        return head;
    };
    const struct {
        const char* what;
        Bytes file;
        HRESULT expected;
        ULONGLONG audioSize;
    } cases[] = {
        {"no tag", patched(5, "40"), S_OK, 186},
        {"largest header", patched(5, "C0"), S_OK, 58},
        {"no room for a header", Joined({SmallTag(), Hex("55*63")}), S_OK, 0},
        {"header too small", patched(5, "3F"), E_UNEXPECTED},
        {"header too large", patched(5, "C1"), E_UNEXPECTED},
        {"unfinished", patched(0, "00 00 00"), E_UNEXPECTED},
        {"no codec", patched(32, "00 00 00 00"), E_UNEXPECTED},
        {"tag beyond the end", Joined({Hex("'ID3' 03 00 00 00 01 00 00"), HeadBytes(96)}), E_UNEXPECTED},
        {"header cut short", Copied(ByteView(m_track).first(1024 + 70)), E_FAIL},
    };
    for (const auto& [what, file, expected, audioSize] : cases) {
        EXPECT_FAILS(Open(file), expected) << what;
        EXPECT_EQ(m_file.GetAudioDataSize(), audioSize) << what;
        m_file.Close();
        EXPECT_EQ(Stored(), file) << what;
    }
    EXPECT_FAILS(m_file.GetMetadataPart(), E_FAIL);
}

TEST_F(Container, ResizingTagOrHeaderLeavesTheAudioAsItWas) {
    Open(m_track);
    SetFrameSize(9000);
    m_file.SetAudioHeader(Head(64));
    m_file.Close();
    EXPECT_EQ(Stored(), Joined({LargeTag(), HeadBytes(64), m_audio}));

    m_file.Open(m_path, kOpenForUpdate);
    SetFrameSize(2);
    m_file.UpdateFile();
    m_file.SetAudioHeader(Head(96));
    m_file.Close();
    EXPECT_EQ(Stored(), m_track);

    m_file.Open(m_path, kOpenForUpdate);
    m_file.GetMetadataPart().RemoveTagFrame(m_file.GetMetadataPart().FindTagFrameList("PRIV"_4cc));
    m_file.UpdateFile();
    m_file.Close();
    EXPECT_EQ(Stored(), Joined({HeadBytes(96), m_audio}));
}

TEST_F(Container, ARefusedUpdateLeavesTheFileAsItWas) {
    Open(m_track);
    m_player.SetFreeSpace(1024);
    m_player.Io().Reset();
    SetFrameSize(9000);
    for (const BYTE size : {63, 193}) {
        STvaAudioHead head = Head(96);
        head.Set(STvaAudioHead::DHSize, size);
        m_file.SetAudioHeader(head);
        EXPECT_FAILS(m_file.UpdateFile(), E_INVALIDARG);
    }
    m_file.SetAudioHeader(Head(96));
    EXPECT_FAILS(m_file.UpdateFile(), HRESULT_FROM_WIN32(ERROR_DISK_FULL));
    EXPECT_FAILS(m_file.Close(), HRESULT_FROM_WIN32(ERROR_DISK_FULL));
    EXPECT_EQ(m_player.Io().Count(EIo::Write), 0);
    EXPECT_EQ(std::filesystem::file_size(m_player.Path(L"A.TVA")), m_track.size());

    m_player.SetFreeSpace(16384);
    m_file.Close();
    EXPECT_EQ(Stored(), Joined({LargeTag(), HeadBytes(96), m_audio}));
}

TEST_F(Container, NoFailedWriteIsASuccessAndNothingIsShiftedTwice) {
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        Open(m_track);
        SetFrameSize(9000);
        m_player.Io().Reset();
        m_player.Io().Fail({EIo::Write, n});
        if (SUCCEEDED(Guarded([&] { m_file.UpdateFile(); }))) {
            EXPECT_EQ(m_player.Io().FaultCount(), 0);
            m_player.Io().Reset();
            m_file.Close();
            EXPECT_EQ(m_player.Io().Count(EIo::Write), 0); // the update left nothing in the cache
            EXPECT_GT(n, 3);
            break;
        }
        if (const HRESULT closed = Guarded([&] { m_file.Close(); }); SUCCEEDED(closed)) {
            EXPECT_EQ(Stored(), Joined({LargeTag(), HeadBytes(96), m_audio}));
        } else {
            EXPECT_HR(closed, E_FAIL);
        }
        ASSERT_EQ(m_player.OpenHandleCount(), 0);
    }
}

TEST_F(Container, AnEditInPlaceCanBeRepeatedAfterAFailure) {
    Open(m_track);
    m_file.GetMetadataPart().GetTagFrame(0)->FillData(0, 1, 0x11);
    m_player.Io().Fail({EIo::Write, 1});
    EXPECT_FAILS(m_file.UpdateFile(), kIoError);
    m_file.Close();
    Bytes expected = m_track;
    expected[20] = 0x11;
    EXPECT_EQ(Stored(), expected);
}

TEST_F(Container, AReadErrorAmongTheFramesFailsTheOpen) {
    const Bytes track = Joined({LargeTag(), HeadBytes(96), m_audio});
    for (int n = 1;; ++n) {
        m_player.Io().Reset();
        m_player.Io().Fail({EIo::Read, n});
        if (SUCCEEDED(Guarded([&] { Open(track); }))) {
            EXPECT_EQ(m_player.Io().FaultCount(), 0);
            EXPECT_GT(n, 3);
            break;
        }
    }
}

TEST_F(Container, ReadingNeverChangesTheFile) {
    Open(m_track, kOpenForReading);
    EXPECT_FAILS(m_file.Open(m_path, kOpenForReading), E_FAIL);
    EXPECT_EQ(m_file.GetAudioHeader(), Head(96));
    SetFrameSize(9000);
    m_file.SetAudioHeader(Head(128));
    m_file.Close();

    m_file.Open(m_path, kOpenForUpdate);
    Bytes audio(m_audio.size() - 5);
    m_file.ReadAudioData(5, audio);
    EXPECT_EQ(audio, Copied(ByteView(m_audio).subspan(5)));
    EXPECT_FAILS(m_file.ReadAudioData(6, audio), E_FAIL);
    EXPECT_FAILS(m_file.ReadAudioData(1000000, audio), E_FAIL);
    m_file.Close();
    EXPECT_EQ(Stored(), m_track);
}

TEST_F(Container, DamagedFilesGiveResultCodesAndKeepTheirAudio) {
    const Bytes tag = Hex("'kq3' 03 00 00 00 00 00 50 'TIT2' 00 00 00 05 00 00 01 FF FE 61 00"
                          "'TXXX' 00 00 00 07 00 00 02 00 64 00 00 00 76 'WXXX' 00 00 00 04 00 00 00 'd' 00 'u'"
                          "'GEOB' 00 00 00 09 00 00 00 'm' 00 'f' 00 'd' 00 01 02 00*15");
    std::mt19937 random(7);
    int opened = 0;
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        Bytes file = Joined({tag, HeadBytes(96), Noise(300)});
        for (int i = 0; i < 3; ++i) {
            const BYTE values[] = {0, 1, 3, 0xFF, static_cast<BYTE>(random())};
            file[random() % (tag.size() + 8)] = values[random() % std::size(values)];
        }
        file.resize(round % 4 == 0 ? random() % file.size() : file.size());
        if (const HRESULT result = Guarded([&] { Open(file); }); FAILED(result)) {
            EXPECT_THAT(result, testing::AnyOf(E_UNEXPECTED, E_FAIL));
            continue;
        }

        ++opened;
        const Bytes audio = Copied(ByteView(file).last(static_cast<std::size_t>(m_file.GetAudioDataSize())));
        CTvaFileMetadataPart& part = m_file.GetMetadataPart();
        EXPECT_LE(part.GetMetadataPartSize(), file.size());
        part.InsertTagFrame(0, part.FindTagFrameList("GEOB"_4cc, L"#"));
        part.InsertTagFrame(0, {CreateTagFrame_W("WOAR"_4cc, std::wstring(100, L'x'))});
        m_file.Close();
        EXPECT_EQ(Copied(ByteView(Stored()).last(audio.size())), audio);
    }
    EXPECT_GT(opened, 100);
}

} // namespace
