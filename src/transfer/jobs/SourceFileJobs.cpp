#include "transfer/jobs/SourceFileJobs.h"

#include "api/PcFileProperties.h"
#include "transfer/Fringe.h"
#include "transfer/PcmFormat.h"

using namespace Tpd::TVA;

namespace {

constexpr const char* kInitFailed = "m_pBroker->init() failed.[0x%08X]";
constexpr const char* kFinalFailed = "m_pBroker->final() failed.[0x%08X]";

using ContentId = std::array<BYTE, STvaAudioHead::kContentId.size>;

/// 0 when the pack has none, or none that is a number.
LONG NumberIn(IKivTvrPropertyPack& pack, ULONG id) {
    const CKivVariantArray values = ValuesIn(pack, id);
    CVariant number;
    return !values.empty() && SUCCEEDED(VariantChangeType(&number, &values[0], 0, VT_I4)) ? number.lVal : 0;
}

/// Two hexadecimal digits for each byte. They are not checked.
void ConvertStringToBinary(std::wstring_view text, ByteSpan bytes) {
    const std::wstring digits = ToUpperAscii(text);
    const auto nibble = [&](std::size_t i) { return digits[i] < L'A' ? digits[i] - L'0' : digits[i] - L'A' + 0xA; };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<BYTE>(nibble(2 * i) << 4 | (nibble(2 * i + 1) & 0xF));
    }
}

/// Zeros unless the host gives one.
ContentId ContentIdIn(IKivTvrPropertyPack* pack) {
    ContentId id{};
    const CKivVariantArray values = pack ? ValuesIn(*pack, tpcTrack_contentId) : CKivVariantArray();
    if (!values.empty() && values[0].vt == VT_BSTR && BstrView(values[0].bstrVal).size() == 2 * id.size()) {
        ConvertStringToBinary(BstrView(values[0].bstrVal), id);
    }
    return id;
}

} // namespace

void CQadTransfer_Mp3_to_TvbMp3::PrepareSrcFile() {
    const CFunctionLog scope(Untraced("CQadTransfer_Mp3_to_TvbMp3::PrepareSrcFile"));
    ReadSourceFringe(CreateComponent<TvrPcDs, ITvrPcDs>("pMp3.CoCreateInstance( __uuidof(TvrPcDs)) failed.[0x%08X]"),
                     {"pMp3File = pMp3 failed.", R"(pMp3File->OpenPcFile("%s", tpcOpen_readOnly) failed.[0x%08X])",
                      "pMp3File->ClosePcFile() failed.[0x%08X]"});
}

void CQadTransfer_Mp3_to_TvbMp3::BeginCopyAudioData() {
    constexpr ULONG kOtherVariantHeaderWord = 0xFFFE;
    const CFunctionLog scope(Untraced("CQadTransfer_Mp3_to_TvbMp3::BeginCopyAudioData"));
    CreateBroker<TvrMp3ToTv3Broker>("m_pBroker.CoCreateInstance(__uuidof(TvrMp3ToTv3Broker)) failed.[0x%08X]");
    CHeaderBlock block;
    Check(m_pBroker->init2(m_sourcePath.Get(), m_brokerBlock.data(), m_fileNumber,
                           m_asTvb ? kTvbHeaderWord : kOtherVariantHeaderWord, &m_total, block.Put(), block.PutSize()),
          "m_pBroker->init2() failed.[0x%08X]");
    SetAudioHeader(block.Header());
    NormalizeToGrouping();
}

void CQadTransfer_Mp3_to_TvbMp3::EndCopyAudioData() {
    const CFunctionLog scope(Untraced("CQadTransfer_Mp3_to_TvbMp3::EndCopyAudioData"));
    CHeaderBlock block;
    Check(m_pBroker->final(block.Put(), block.PutSize()), kFinalFailed);
    SetFinalAudioHeader(block.Header());
}

void CQadTransfer_Wma_to_TvbWma::PrepareSrcFile() {
    const CFunctionLog scope(Untraced("CQadTransfer_Wma_to_TvbWma::PrepareSrcFile"));
    ReadSourceFringe(
        CreateComponent<TvrWmaFringe, ITvrWmaFringe>("pWma.CoCreateInstance(__uuidof(TvrWmaFringe)) failed.[0x%08X]"),
        {"pWmaFile = pWma failed.", R"(pWmaFile->OpenPcFile("%s", tpcOpen_readOnly) failed.[0x%08X])",
         "pWmaFile->ClosePcFile() failed.[0x%08X]"});
    CheckWmaProperty();
}

void CQadTransfer_Wma_to_TvbWma::CheckWmaProperty() const {
    const CFunctionLog scope(Untraced("CQadTransfer_Wma_to_TvbWma::CheckWmaProperty"));
    const auto requireOneOf = [&](ULONG id, std::initializer_list<LONG> playable, SLogText otherwise) {
        Require(std::ranges::count(playable, NumberIn(*m_pSrcFileFringe.Get(), id)) != 0, E_KIV_NOTSUPPORTED,
                otherwise);
    };
    requireOneOf(tpcTrack_formatId, {tpcFormat_WindowsMedia}, "nFormatId != tpcFormat_WindowsMedia");
    requireOneOf(tpcTrack_samplingRate, {0, 44100}, "nSamplingRate != 0 && nSamplingRate != 44100");
    requireOneOf(tpcTrack_channels, {2}, "nChannel != 2");
    requireOneOf(tpcTrack_bitsPerSample, {16, 24}, "nBitsPerSample != 16 && nBitsPerSample != 24");
}

void CQadTransfer_Wma_to_TvbWma::BeginCopyAudioData() {
    const CFunctionLog scope(Untraced("CQadTransfer_Wma_to_TvbWma::BeginCopyAudioData"));
    CreateBroker<TvrWmaToTvaWmaBroker>("m_pBroker.CoCreateInstance( __uuidof(TvrWmaToTvaWmaBroker) ) failed.[0x%08X]");
    CHeaderBlock block;
    Check(m_pBroker->init(m_sourcePath.Get(), kTvbHeaderWord, &m_total, block.Put(), block.PutSize()), kInitFailed);
    SetAudioHeader(block.Header());
    RequirePlayableLength(block.Header());
    NormalizeToGrouping();
}

void CQadTransfer_WavPcm_to_TvbPcm::BeginCopyAudioData() {
    const CFunctionLog scope(Untraced("CQadTransfer_WavPcm_to_TvbPcm::BeginCopyAudioData"));
    CreateBroker<TvrWavPcmToTvaBroker>("m_pBroker.CoCreateInstance( __uuidof(TvrWavPcmToTvaBroker) ) failed.[0x%08X]");
    const ContentId contentId = ContentIdIn(m_pAdditionalFringe.Get());
    Check(m_pBroker->init(pcm::kBitRate, pcm::kBytesPerFrame, pcm::kChannels, 0), kInitFailed);
    CHeaderBlock block;
    Check(m_pBroker->setSource(m_sourcePath.Get(), &m_total, contentId.data(), block.Put(), block.PutSize()));
    SetAudioHeader(WithPlayingTime(block));
    NormalizeToGrouping();
}

void CQadTransfer_WavPcm_to_TvbPcm::EndCopyAudioData() {
    const CFunctionLog scope(Untraced("CQadTransfer_WavPcm_to_TvbPcm::EndCopyAudioData"));
    CHeaderBlock block;
    Check(m_pBroker->end(block.Put(), block.PutSize()), "m_pBroker->end() failed.[0x%08X]");
    SetFinalAudioHeader(WithPlayingTime(block));
}

STvaAudioHead CQadTransfer_WavPcm_to_TvbPcm::WithPlayingTime(const CHeaderBlock& block) const {
    constexpr ULONGLONG kMillisecondsPerSecond = 1000;
    constexpr ULONG kBytesPerSecond = pcm::kSamplingRate * pcm::kBytesPerFrame;
    STvaAudioHead header = block.Header();
    header.Set(STvaAudioHead::Total_Time, static_cast<DWORD>(m_total * kMillisecondsPerSecond / kBytesPerSecond));
    return header;
}

void CQadTransfer_Mp4Aac_to_TvbAac::PrepareSrcFile() {
    const CFunctionLog scope(Untraced("CQadTransfer_Mp4Aac_to_TvbAac::PrepareSrcFile"));
    ReadSourceFringe(CreateComponent<TvrPcMp4, ITvrPcMp4>("pMp4.CoCreateInstance( __uuidof(TvrPcMp4)) failed.[0x%08X]"),
                     {"pMp4File = pMp4 failed.", R"(pMp4File->OpenPcFile("%s", tpcOpen_readOnly) failed.[0x%08X])",
                      "pMp4File->ClosePcFile() failed.[0x%08X]"});
    const CKivVariantArray values = ValuesIn(*m_pSrcFileFringe.Get(), tpcTrack_codecId);
    Require(!values.empty(), E_KIV_NOTSUPPORTED, "m_pSrcFileFringe->GetPropertyById(tpcTrack_codecId) failed.[0x%08X]",
            E_FAIL);
    const LONG codec = values[0].vt == VT_I4 ? values[0].lVal : tpcCodec_Unknown;
    if (codec == tpcCodec_AacLc) {
        Require(m_InitInfo.bSupport_AACLC, E_KIV_NOTSUPPORTED, "!m_InitInfo.bSupport_AACLC");
    } else {
        Require(codec == tpcCodec_AacSbr, E_KIV_NOTSUPPORTED);
        Require(m_InitInfo.bSupport_AACSBR, E_KIV_NOTSUPPORTED, "!m_InitInfo.bSupport_AACSBR");
    }
}

void CQadTransfer_Mp4Aac_to_TvbAac::BeginCopyAudioData() {
    const CFunctionLog scope(Untraced("CQadTransfer_Mp4Aac_to_TvbAac::BeginCopyAudioData"));
    CreateBroker<TvrMp4ToTvaAacBroker>("m_pBroker.CoCreateInstance( __uuidof(TvrMp4ToTvaAacBroker) ) failed.[0x%08X]");
    CHeaderBlock block;
    Check(m_pBroker->init(m_sourcePath.Get(), kTvbHeaderWord, &m_total, block.Put(), block.PutSize()), kInitFailed);
    SetAudioHeader(block.Header());
    NormalizeToGrouping();
}

void CQadTransfer_Mp4Aac_to_TvbAac::EndCopyAudioData() {
    const CFunctionLog scope(Untraced("CQadTransfer_Mp4Aac_to_TvbAac::EndCopyAudioData"));
    CHeaderBlock block;
    Check(m_pBroker->final(block.Put(), block.PutSize()), kFinalFailed);
    SetFinalAudioHeader(block.Header());
}
