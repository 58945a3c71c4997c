/*
 * Checks which transfer job the factory picks for a source file, or with which code it refuses.
 * Choice turns either outcome into a string, so each test is a table of inputs and expected names
 * or codes. The choice rests on the extension, on the capability bits and the mode and, for WAV,
 * device and packaged files, on what the file holds. The sources are written just before the
 * factory looks at them, and packaged files are described by a scripted component.
 */
#include "sim/converters/ScriptedConverters.h"
#include "tests/support/SourceFiles.h"
#include "tests/transfer/TransferFixture.h"

namespace {

class Factory : public CTransferTest {
protected:
    /// The job's class without "CQadTransfer_", or the refusal's code.
    template <class... Arguments>
    std::string Choice(Arguments... arguments) {
        if (const HRESULT result = Create(arguments...); FAILED(result)) {
            return Format("%08X", result);
        }
        // The reference makes typeid look at the object itself and so name its actual class, not
        // the base class.
        const CQadTransfer& job = *m_job;
        const std::string name = typeid(job).name();
        m_job.reset();
        // Cuts after the first underscore only, so that "CQadTransfer_Mp3_to_TvbMp3" gives
        // "Mp3_to_TvbMp3" with its later underscores intact.
        return name.substr(name.find('_') + 1);
    }

    // The codes are compared as the eight digits that Format prints. The next two are E_INVALIDARG
    // and E_FAIL.
    static constexpr const char* kNotSupported = "8004E000";
    static constexpr const char* kInvalid = "80070057";
    static constexpr const char* kFailed = "80004005";
};

TEST_F(Factory, GoesByTheExtensionAndThePlayer) {
    // An MP3 needs 0x20000 or 0x80000, and 0x5FFFF has neither. With no capability and mode 1 the
    // answer is kInvalid, so the mode is judged first. MP4 names pass without any capability,
    // since their codec is checked only by the job. A missing device file gives the system's code
    // for a file not found, a missing WAV just E_FAIL.
    constexpr std::tuple<const wchar_t*, ULONG, ULONG, const char*> kCases[] = {
        {L"a.mp3", 0x20000, 0, "Mp3_to_TvbMp3"},
        {L"a.MP3", 0x80000, 0, "Mp3_to_TvbMp3"},
        {L"a.mp3", 0x5FFFF, 0, kNotSupported},
        {L"a.mp3", 0, 1, kInvalid},
        {L"a.wma", 0x10000, 0, "Wma_to_TvbWma"},
        {L"a.wma", 0xEFFFF, 0, kNotSupported},
        {L"a.wma", 0x10000, 2, kInvalid},
        {L"a.mp4", 0, 0, "Mp4Aac_to_TvbAac"},
        {L"a.3gp", 0, 0, "Mp4Aac_to_TvbAac"},
        {L"a.m4a", 0, 0, "Mp4Aac_to_TvbAac"},
        {L"a.m4b", 0, 1, kInvalid},
        {L"a.mp3.bak", 0xFFFFF, 0, kNotSupported},
        {L"missing.wav", 0xFFFFF, 0, kFailed},
        {L"missing.qe3", 0xFFFFF, 0, "80070002"},
    };
    for (const auto& [name, capabilities, mode, choice] : kCases) {
        EXPECT_EQ(Choice(name, capabilities, mode), choice) << ToNarrow(name) << std::hex << ' ' << capabilities;
    }
    // A path without a dot has no extension, even if it reads "mp3", and a null path is refused in
    // the same way.
    for (const wchar_t* path : {L"mp3", static_cast<const wchar_t*>(nullptr)}) {
        EXPECT_FAILS(CQadTransferFactory::CreateTransferObject({path}, kEveryCapability, true), 0x8004E000);
    }
}

TEST_F(Factory, LooksIntoAWavFile) {
    // The fields are little-endian: format tag, channels, sampling rate, bytes a second, block
    // size, bits. So "80BB0000" is 48000 and "5500" is the tag 0x55 for MP3.
    const auto format = [](const char* fields) { return RiffChunk("fmt ", Hex(fields)); };
    // The LIST chunk of three bytes is odd, so its padding must be skipped to find the format.
    // Sizes of FFFFFFFF do no harm if the fields are there. For PCM, another rate, one channel or
    // 24 bits is refused, and so is a format chunk behind the end of the RIFF data. The JUNK size
    // FFFFFFF8 plus its 8 header bytes wraps to 0 in 32 bits, which must not keep the search at
    // the same place.
    const std::pair<Bytes, const char*> cases[] = {
        {WavFile({}), "WavPcm_to_TvbPcm"},
        {RiffFile("WAVE", {RiffChunk("LIST", Hex("01 02 03")), CdFormatChunk()}), "WavPcm_to_TvbPcm"},
        {Hex("'RIFF' FFFFFFFF 'WAVEfmt ' FFFFFFFF 0100 0200 44AC0000 10B10200 0400 1000"), "WavPcm_to_TvbPcm"},
        {RiffFile("WAVE", {format("5500 00*28")}), "Mp3_to_TvbMp3"},
        {RiffFile("RMP3", {}), "Mp3_to_TvbMp3"},
        {RiffFile("WAVE", {format("0100 0200 80BB0000 00EE0200 0400 1000")}), kFailed},
        {RiffFile("WAVE", {format("0100 0100 44AC0000 10B10200 0400 1000")}), kFailed},
        {RiffFile("WAVE", {format("0100 0200 44AC0000 10B10200 0400 1800")}), kFailed},
        {RiffFile("WAVE", {format("5500"), RiffChunk("data", Bytes(20))}), kFailed},
        {Joined({RiffFile("WAVE", {RiffChunk("data", Bytes(20))}), CdFormatChunk()}), kFailed},
        {Hex("'RIFF' FFFFFFFF 'WAVEJUNK' F8FFFFFF"), kFailed},
        {RiffFile("AVI ", {CdFormatChunk()}), kFailed},
        {Hex("'RIF'"), kFailed},
    };
    for (const auto& row : cases) {
        WriteSource(L"a.rmp", row.first);
        EXPECT_EQ(Choice(L"a.rmp"), row.second) << &row - cases;
    }
    WriteSource(L"a.wav", WavFile({}));
    // 0xBFFFF lacks just 0x40000, the bit that PCM needs.
    EXPECT_EQ(Choice(L"a.wav", 0xBFFFF), kNotSupported);
    EXPECT_EQ(Choice(L"a.wav", kEveryCapability, 1), kInvalid);
}

TEST_F(Factory, DecidesOnADeviceFileByItsFormatAndCodec) {
    constexpr const char* kTva = "0001";
    constexpr const char* kTvb = "FFFF";
    constexpr const char* kQb3At132 = "00002030";
    constexpr const char* kQbxAt128 = "0100285C";
    constexpr const char* kAacLc = "02008024";
    constexpr const char* kAacSbr = "02044024";
    constexpr const char* kAacPs = "02082024";
    constexpr const char* kMp3 = "0300D910";
    // The lossless codec word, twelve bytes, then the codec word of the lossy core, on which the
    // choice in mode 1 depends.
    constexpr const char* kQalAt64 = "21110000 00*12 0100282E";
    constexpr const char* kQalAt128 = "21110000 00*12 0100285C";
    constexpr ULONG kAll = kEveryCapability;
    // The same codec needs other bits under another header word: kAacSbr takes 0x10 under kTva but
    // 0x400 under kTvb. In mode 1 a lossless file is judged by its core, so kQalAt64 passes with
    // no capability while kQalAt128 needs one. Support comes before the finer checks: 04004900 is
    // kNotSupported without 0x40000 and kInvalid with it.
    constexpr std::tuple<const char*, const char*, ULONG, ULONG, const char*> kCases[] = {
        {kTva, kQb3At132, 0, 0, "Tva_to_Tva"},
        {kTva, kQb3At132, kAll, 1, kInvalid},
        {kTva, kQbxAt128, 0, 0, kNotSupported},
        {kTva, kQbxAt128, 0x8000, 0, "Tva_to_Tva"},
        {kTva, kQbxAt128, 0x4000, 0, "Tva_to_Tva"},
        {kTva, kAacLc, 0x20, 0, "Tva_to_Tva"},
        {kTva, kAacLc, kAll - 0x20, 0, kNotSupported},
        {kTva, kAacSbr, 0x10, 0, "Tva_to_Tva"},
        {kTva, kAacSbr, kAll - 0x10, 0, kNotSupported},
        {kTva, kAacPs, kAll, 0, kNotSupported},
        {kTva, kAacPs, kAll, 1, kInvalid},
        {kTva, kMp3, kAll, 1, kNotSupported},
        {kTva, kQalAt64, 0x1000, 0, "Tva_to_Tva"},
        {kTva, kQalAt64, kAll - 0x1000, 0, kNotSupported},
        {kTva, kQalAt64, 0, 1, "TvaQAL_to_TvaQb3x"},
        {kTva, kQalAt64, kAll, 2, kInvalid},
        {kTva, kQalAt128, 0, 1, kNotSupported},
        {kTva, kQalAt128, 0x4000, 1, "TvaQAL_to_TvaQb3x"},
        {kTva, "09000001", kAll, 0, kNotSupported},
        {kTvb, kQbxAt128, 0x4000, 0, "Tvb_to_Tvb"},
        {kTvb, kQbxAt128, 0x8000, 0, "TvbQb3x_to_TvaQb3x"},
        {kTvb, kQbxAt128, 0, 0, kNotSupported},
        {kTvb, kQbxAt128, 0, 1, kInvalid},
        {kTvb, kAacSbr, 0x400, 0, "Tvb_to_Tvb"},
        {kTvb, kAacSbr, kAll - 0x400, 0, kNotSupported},
        {kTvb, kAacLc, kAll, 0, kNotSupported},
        {kTvb, kAacLc, kAll, 1, kInvalid},
        {kTvb, "0300D910 03938318", 0x20000, 0, "Tvb_to_Tvb"},
        {kTvb, "0300D910 03938319", 0x20000, 0, kInvalid},
        {kTvb, kMp3, kAll - 0x20000, 0, kNotSupported},
        {kTvb, "03005910", kAll, 0, kNotSupported},
        {kTvb, "04002900", 0x40000, 0, "Tvb_to_Tvb"},
        {kTvb, "04004900", 0x40000, 0, kInvalid},
        {kTvb, "04002B00", 0x40000, 0, kInvalid},
        {kTvb, "04004900", 0, 0, kNotSupported},
        {kTvb, "05408044", kAll, 1, kNotSupported},
        {kTvb, kQalAt128, 0x1000, 0, "Tvb_to_Tvb"},
        {kTvb, kQalAt128, 0x4000, 0, kNotSupported},
        {kTvb, kQalAt128, 0x4000, 1, "TvbQAL_to_TvbQb3x"},
        {kTvb, kQalAt128, 0x8000, 1, "TvbQAL_to_TvaQb3x"},
        {kTvb, kQalAt128, 0, 1, kNotSupported},
    };
    for (const auto& row : kCases) {
        const auto& [format, codec, capabilities, mode, choice] = row;
        WriteSource(L"a.tva", Joined({track::Tag({}), AudioHeader(format, codec), track::kAudio}));
        EXPECT_EQ(Choice(L"a.tva", capabilities, mode), choice) << "row " << &row - kCases;
    }
    // A tag with no audio header behind it leaves no codec to judge.
    WriteSource(L"a.tva", track::Tag({}));
    EXPECT_EQ(Choice(L"a.tva"), kNotSupported);
}

TEST_F(Factory, AsksTheInspectorAboutAPackagedFile) {
    sim::CScriptedConverters converters;
    constexpr const char* kJob = "TvrQb3x_to_TvaQb3x";
    // Codec 1 at 132000 passes only with notGrouping set. Codec 3 passes at 64000 without any
    // capability, but at 352000 it needs 0x8000.
    constexpr std::tuple<ULONG, ULONG, ULONG, bool, const char*> kCases[] = {
        {1, 132000, 0, true, kJob},          {1, 132000, 0, false, kNotSupported}, {3, 64000, 0, true, kJob},
        {3, 352000, 0, true, kNotSupported}, {3, 352000, 0x8000, true, kJob},
    };
    for (const auto& [codec, bitRate, capabilities, notGrouping, choice] : kCases) {
        converters.script.packagedFile = {.m_ulCodecKind = codec, .m_ulBitRate = bitRate};
        EXPECT_EQ(Choice(L"a.tvr", capabilities, 0, notGrouping), choice) << codec << ' ' << bitRate;
    }
    // The inspector's own code must come through unchanged and not as kNotSupported or E_FAIL.
    converters.script.onCall = [](const std::string& call) { return call == "GetInfo(a.tvr)" ? E_ACCESSDENIED : S_OK; };
    EXPECT_EQ(Choice(L"a.tvr"), "80070005");
}

} // namespace
