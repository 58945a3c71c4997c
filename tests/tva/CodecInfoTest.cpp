#include "tests/support/Testing.h"
#include "tva/codec/QubraFrameLayout.h"

using namespace Tpd::TVA;

namespace {

std::unique_ptr<CTvaCodecInfo> InfoOf(DWORD word, DWORD coreWord = 0) {
    STvaAudioHead head;
    CByteWriter(head.bytes).Set(SField<DWORD>{32}, word);
    CByteWriter(head.bytes).Set(SField<DWORD>{48}, coreWord);
    return CTvaCodecInfo::CreateCodecInfo(head);
}

TEST(CodecInfo, DecodesTheWordOfEachCodec) {
    // Kind, bit rate, channels, channel mode, frame size, frequency, emphasis, MPEG version, layer, bit length.
    using Facts = std::array<long long, 10>;
    const struct {
        DWORD word;
        Facts facts;
        DWORD coreWord;
    } cases[] = {
        {0x00002030, {0, 132000, 2, 2, 384, 44100, 0, -1, -1, 16}},
        {0x00022018, {0, 66000, 2, 1, 192, 44100, 0, -1, -1, 16}},
        {0x00014130, {0, 0, 2, 2, 2432, 0, 1, -1, -1, 16}},
        {0x0100282E, {1, 64000, 2, 2, 368, 44100, -1, -1, -1, 16}},
        {0x01005401, {1, 0, 5, 2, 8, 48000, -1, -1, -1, 16}},
        {0x02008024, {2, 128000, 2, 0, 0, 44100, -1, 3, -1, 16}},
        {0x0205409B, {3, 320000, 1, 0, 0, 8000, -1, 1, -1, 16}},
        {0x0208302C, {4, 48000, 2, 0, 0, 0, -1, 3, -1, 16}},
        {0x0300D940, {7, 128000, 2, 0, 0, 48000, 0, 0, 2, 16}},
        {0x0300F914, {5, 288000, 2, 1, 0, 44100, 2, 0, 0, 16}},
        {0x0300EEA8, {6, 384000, 2, 2, 0, 32000, -1, 0, 1, 16}},
        {0x0300BB3C, {8, 176000, 1, 0, 0, 22050, 3, 1, 0, 16}},
        {0x03009840, {10, 64000, 2, 0, 0, 24000, 0, 1, 2, 16}},
        {0x03003180, {11, 8000, 2, 0, 0, 8000, 0, 2, 0, 16}},
        {0x0300DF00, {7, 0, 2, 0, 0, 44100, 0, 0, 2, 16}},
        {0x0300C900, {-1, 0, 2, 0, 0, 44100, 0, 0, -1, 16}},
        {0x04002900, {14, 1411200, 2, 0, 0, 44100, -1, -1, -1, 16}},
        {0x0400A600, {14, 0, 0, 0, 0, 96000, -1, -1, -1, 24}},
        {0x0540C044, {15, 192000, 2, -1, 0, 44100, -1, -1, -1, 16}},
        {0x20109000, {16, 0, 2, 0, 0, 96000, -1, -1, -1, 24}},
        {0x21110000, {17, 256000, 2, 0, 0, 44100, -1, -1, -1, 16}, 0x010028B9},
        {0x22124000, {18, 132000, 2, 0, 0, 48000, -1, -1, -1, 16}, 0x00002030},
    };
    for (const auto& [word, facts, coreWord] : cases) {
        const auto info = InfoOf(word, coreWord);
        const Facts found{static_cast<int>(info->GetCodecType()),
                          info->GetBitrate(),
                          info->GetChannels(),
                          static_cast<int>(info->GetChannelMode()),
                          info->GetFrameSize(),
                          info->GetAudioFrequency(),
                          info->GetEmphasis(),
                          static_cast<int>(info->GetMpegVersion()),
                          static_cast<int>(info->GetMpegLayer()),
                          info->GetBitLength()};
        EXPECT_EQ(found, facts) << std::hex << word;
    }
    EXPECT_THAT(InfoOf(0x0314D900)->GetFlags(), testing::FieldsAre(true, true, false));
}

TEST(CodecInfo, RefusesUnknownCodecsAndReservedFrequencies) {
    for (const DWORD codec : {6, 31, 35}) {
        EXPECT_FAILS(InfoOf(codec << 24), E_FAIL);
    }
    EXPECT_FAILS(InfoOf(0x03005900)->GetAudioFrequency(), E_FAIL);
    EXPECT_FAILS(InfoOf(0x0300D9C0)->GetAudioFrequency(), E_FAIL);
}

TEST(CodecInfo, FramesAreLaidOutByBitRateOrByTheWord) {
    using enum ECodecType;
    const struct {
        ECodecType codec;
        DWORD word, bitrate;
        std::optional<SQubraFrameLayout> layout;
    } cases[] = {
        {Qb3, 0, 66000, {{192, 84}}}, {Qb3, 0, 105000, {{304, 53}}},        {Qb3, 0, 132000, {{384, 42}}},
        {Qb3, 0, 128000, {}},         {QalOverQb3, 0, 132000, {{384, 42}}}, {QalOverQb3, 0, 105000, {}},
        {Qbx, 0x17, 0, {{192, 84}}},  {Qbx, 0x3FF, 0, {{8192, 1}}},         {Qbx, 0x400, 0, {{8, 2037}}},
    };
    for (const auto& [codec, word, bitrate, layout] : cases) {
        EXPECT_EQ(GetQubraFrameLayout(codec, word, bitrate), layout) << word << " at " << bitrate;
    }
}

} // namespace
