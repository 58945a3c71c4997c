#include "transfer/RegisterData.h"

#include "foundation/Trace.h"
#include "transfer/Fringe.h"
#include "tva/conversion/QadTvaFilePropConv.h"

using namespace Tpd::TVA;

namespace {

constexpr EKivItemProperty kKnownBefore[] = {
    e_lItemFringe_Era,
    e_lItemFringe_OriginalTrackNumber,
    e_lItemFringe_ReleaseDate,
    e_lItemFringe_Composer,
    e_lItemFringe_Lyricist,
    e_lItemFringe_Publisher,
    e_lItemFringe_TrackCopyright,
    e_lItemFringe_ISRC,
    e_lItemFringe_Url_Publisher,
    e_lItemFringe_Url_Artist,
    e_lItemFringe_Title,
    e_lItemFringe_Artist,
    e_lItemFringe_AlbumTitle,
    e_lItemFringe_Genre,
    e_lItemFringe_AlbumArtist,
    e_lItemFringe_AlbumArtistInitial,
    e_lItemInfo_ManualRate,
    e_lItemInfo_AutoRate,
    e_lItemFringe_Sort_Title,
    e_lItemFringe_Sort_Artist,
    e_lItemFringe_Sort_AlbumTitle,
};

constexpr EKivItemProperty kKnownAfter[] = {
    e_lItemRight_E_ID,
    e_lItemInfo_FileFormatId,
    e_lItemAudio_TvaCodecInfo,
    e_lItemAudio_NumberOfChannelsx100,
    e_lItemAudio_QuantizationBitLength,
    e_lItemAudio_FrameLengthForQUBRA3,
    e_lItemAudio_FrameLengthForQUBRAX,
    e_lItemAudio_Emphasis,
    e_lItemAudio_Duration,
    e_lItemAudio_Codec,
    e_lItemAudio_SamplingRate,
    e_lItemAudio_StereoCompression,
    e_lItemAudio_BitRate,
    e_lItemRight_ContentsId_24,
    e_lItemRight_ContentID,
    e_lItemAudio_RelativeVolume,
    e_lItemAudio_DataSizeOnMedium,
};

std::unique_ptr<CTvaCodecInfo> GetDestTvaCodecInfo(const CQadTvaFile& track) {
    const STvaAudioHead header =
        Logged([&] { return track.GetAudioHeader(); }, "m_DestFile.GetAudioHeader() failed.[0x%08X]");
    return Logged([&] { return CTvaCodecInfo::CreateCodecInfo(header); },
                  "Tpd::TVA::CTvaCodecInfo::CreateCodecInfo() failed.[0x%08X]");
}

CKivVariantArray Rating(IKivTvrPropertyPack* additionalFringe, ULONG id) {
    CKivVariantArray values = additionalFringe ? ValuesIn(*additionalFringe, id) : CKivVariantArray();
    for (VARIANT& value : values) {
        Check(VariantChangeType(&value, &value, 0, VT_UI4));
    }
    return values;
}

CKivVariantArray GetRegisterProperty(EKivItemProperty id, CQadTvaFile& track, IKivTvrPropertyPack* additionalFringe) {
    constexpr ULONG kQb3FrameLength = 1024;
    constexpr ULONG kQbxFrameLength = 2048;
    const auto codec = [&] { return GetDestTvaCodecInfo(track); };
    const auto number = [](ULONG value) { return MakeVariantArray(CVariant::FromUlong(value)); };
    switch (id) {
    case e_lItemInfo_FileFormatId:
        return number(0); // for every format: only such tracks may be edited
    case e_lItemInfo_AutoRate:
        return Rating(additionalFringe, tpcTrack_autoRate);
    case e_lItemInfo_ManualRate:
        return Rating(additionalFringe, tpcTrack_manualRate);
    case e_lItemAudio_StereoCompression:
        return MakeVariantArray(
            CVariant::FromLong(CQadTvaFilePropConv::ConvertChannelModeToKiv(codec()->GetChannelMode())));
    case e_lItemAudio_QuantizationBitLength:
        return number(codec()->GetBitLength());
    case e_lItemAudio_Emphasis:
        return MakeVariantArray(CVariant::FromBool(codec()->GetEmphasis() > 0));
    case e_lItemAudio_FrameLengthForQUBRA3:
        return number(codec()->GetCodecType() == ECodecType::Qb3 ? kQb3FrameLength : 0);
    case e_lItemAudio_FrameLengthForQUBRAX:
        return number(codec()->GetCodecType() == ECodecType::Qbx ? kQbxFrameLength : 0);
    default:
        SKivItemPropertyInfo_ property{id};
        track.GetKivProperty(property);
        return CKivVariantArray::Adopt(property.m_pvaValue, property.m_ulCount);
    }
}

CItemPropertyList Collect(std::span<const EKivItemProperty> ids, CQadTvaFile& track,
                          IKivTvrPropertyPack* additionalFringe) {
    CItemPropertyList list;
    for (const EKivItemProperty id : ids) {
        CKivVariantArray values;
        const HRESULT read = Guarded([&] { values = GetRegisterProperty(id, track, additionalFringe); });
        if (SUCCEEDED(read) && !values.empty()) {
            list.Add(id, values);
        }
    }
    return list;
}

} // namespace

CItemPropertyList PrepareRegisterDataBeforeTrans(CQadTvaFile& track, IKivTvrPropertyPack* additionalFringe) {
    return Collect(kKnownBefore, track, additionalFringe);
}

CItemPropertyList PrepareRegisterDataAfterTrans(CQadTvaFile& track) {
    return Collect(kKnownAfter, track, nullptr);
}
