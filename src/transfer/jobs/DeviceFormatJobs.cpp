#include "transfer/jobs/DeviceFormatJobs.h"

#include "platform/Table.h"
#include "tva/codec/TvaCodecInfo.h"

using namespace Tpd::TVA;

namespace {

enum EBrokerCodec : ULONG {
    e_BrokerCodec_Qb3 = 1,
    e_BrokerCodec_Mpeg = 2,
    e_BrokerCodec_Qbx = 3,
    e_BrokerCodec_Pcm = 4,
    e_BrokerCodec_Qal = 5,
    e_BrokerCodec_QalOverQb3 = 6,
    e_BrokerCodec_QalOverQbx = 7,
    e_BrokerCodec_Wma = 8,
    e_BrokerCodec_AacLc = 9,
    e_BrokerCodec_AacSbr = 10,
    e_BrokerCodec_AacPs = 11,
};

struct SCodecRow {
    ECodecType type;
    EBrokerCodec value;
};

constexpr SCodecRow kBrokerCodecs[] = {
    {ECodecType::Qb3, e_BrokerCodec_Qb3},
    {ECodecType::Qbx, e_BrokerCodec_Qbx},
    {ECodecType::AacLc, e_BrokerCodec_AacLc},
    {ECodecType::AacSbr, e_BrokerCodec_AacSbr},
    {ECodecType::AacSbrPs, e_BrokerCodec_AacPs},
    {ECodecType::Mpeg1Layer1, e_BrokerCodec_Mpeg},
    {ECodecType::Mpeg1Layer2, e_BrokerCodec_Mpeg},
    {ECodecType::Mpeg1Layer3, e_BrokerCodec_Mpeg},
    {ECodecType::Mpeg2Layer1, e_BrokerCodec_Mpeg},
    {ECodecType::Mpeg2Layer2, e_BrokerCodec_Mpeg},
    {ECodecType::Mpeg2Layer3, e_BrokerCodec_Mpeg},
    {ECodecType::Pcm, e_BrokerCodec_Pcm},
    {ECodecType::Wma, e_BrokerCodec_Wma},
    {ECodecType::Qal, e_BrokerCodec_Qal},
    {ECodecType::QalOverQbx, e_BrokerCodec_QalOverQbx},
    {ECodecType::QalOverQb3, e_BrokerCodec_QalOverQb3},
};

EBrokerCodec CoreOf(ULONG losslessCodec) {
    Require(losslessCodec == e_BrokerCodec_QalOverQb3 || losslessCodec == e_BrokerCodec_QalOverQbx, E_FAIL);
    return losslessCodec == e_BrokerCodec_QalOverQb3 ? e_BrokerCodec_Qb3 : e_BrokerCodec_Qbx;
}

} // namespace

void CQadTransfer_Convert_Tva::PrepareSrcFile() {
    Check(Traced(TransferMethod("CQadTransfer_Convert_Tva::PrepareSrcFile"), [&] {
        m_sourceHeader =
            Logged([&] { return m_SrcFile.GetAudioHeader(); }, "m_SrcFile.GetAudioHeader() failed.[0x%08X]");
        const auto codec = Logged([&] { return CTvaCodecInfo::CreateCodecInfo(m_sourceHeader); },
                                  "m_SrcFile.GetProperty(Tpd::TVA::eProp_Audio_CodecId) failed.[0x%08X]");
        const SCodecRow* row = FindRow(kBrokerCodecs, codec->GetCodecType(), &SCodecRow::type);
        Require(row, E_FAIL, "aValue.m_pValue[0].lVal is unknown.");
        m_codecValue = row->value;
        m_sourceBitRate = codec->GetBitrate();
    }));
}

void CQadTransfer_Convert_Tva::PrepareDstFile() {
    Check(Traced(TransferMethod("CQadTransfer_Convert_Tva::PrepareDstFile"), [&] {
        Check(CreateDestination(), "m_DestFile.OpenFile() failed.[0x%08X]");
        Check(m_DestFile.CopyMetadataPart(m_SrcFile), "m_DestFile.CopyMetadataPart( m_SrcFile ) failed.[0x%08X]");
        MergeAdditionalFringe();
    }));
}

void CQadTransfer_Convert_Tva::BeginCopyAudioData() {
    Check(Traced(TransferMethod("CQadTransfer_Convert_Tva::BeginCopyAudioData"), "exception : 0x%08X", [&] {
        static_cast<void>(m_SrcFile.CloseFile()); // it was only read
        STvaAudioHead header = Logged([&] { return InitBroker(); }, "InitBroker() failed.[0x%08X]");
        if (m_route.fromQal) {
            header.Set(STvaAudioHead::kRelativeVolume, m_sourceHeader.Get(STvaAudioHead::kRelativeVolume));
        }
        SetAudioHeader(header);
        if (!m_notGrouping) {
            NormalizeToGrouping();
        }
    }));
}

STvaAudioHead CQadTransfer_Convert_Tva::InitBroker() {
    const CFunctionLog scope(Untraced(m_route.initBroker));
    CreateBroker<TvrTvaToTvaBroker>(m_route.fromQal
                                        ? "m_pBroker.CoCreateInstance( __uuidof(TvrTvaToTvaBroker) ) failed.[0x%08X]"
                                        : "m_pBroker.CoCreateInstance(__uuidof(TvrTvaToTvaBroker)) failed.[0x%08X]");
    const ULONG codec = m_route.fromQal ? ULONG{CoreOf(m_codecValue)} : m_codecValue;
    CHeaderBlock block;
    Check(m_pBroker->init(m_sourcePath.Get(), m_sourceBitRate, codec, m_route.headerWord, 0, &m_total, block.Put(),
                          block.PutSize()),
          "m_pBroker->init() failed.[0x%08X]");
    return block.Header();
}

void CQadTransfer_Convert_Tva::EndCopyAudioData() {
    if (m_route.tvbToTva && !m_notGrouping) {
        MigrateModelForDestFile();
    }
}

void CQadTransfer_Convert_Tva::MigrateModelForDestFile() {
    constexpr ULONG kGroupingModel = 2;
    Check(Traced(TransferMethod("CQadTransfer_Convert_Tva::MigrateModelForDestFile"), [&] {
        CompleteDestination();
        ULONG first = 0;
        ULONG second = 0;
        Check(
            CreateComponent<TvrPcKq3, ITvrPcKq3>("pTvrPcMigrate.CoCreateInstance( __uuidof(TvrPcKq3)) failed.[0x%08X]")
                ->MigrateModel(CBstr(m_destinationPath).Get(), kGroupingModel, &first, 0, &second),
            "pTvrPcMigrate->MigrateModel() failed.[0x%08X]");
        Check(m_DestFile.OpenFile(m_destinationPath, kOpenForUpdate), "m_DestFile.OpenFile() failed. [0x%08X]");
    }));
}
