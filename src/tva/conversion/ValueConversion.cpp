#include "platform/Bstr.h"
#include "tva/LibraryCall.h"
#include "tva/conversion/BinaryConversion.h"
#include "tva/conversion/QadTvaFilePropConv.h"
#include "tva/property/PropertyText.h"

using namespace Tpd::TVA;

namespace {

using Conv = CQadTvaFilePropConv;

constexpr LONG kMillisecondsPerSecond = 1000;
constexpr ULONG kChannelScale = 100;
constexpr std::size_t kLongContentIdPadding = 4;

CVariant AsNumber(const VARIANT& value, VARTYPE type) {
    return Logged([&] { return CVariant::Converted(value, type); }, "vValue.ChangeType(VT_I4) failed.[0x%08X]");
}

LONG AsLong(const VARIANT& value) {
    return AsNumber(value, VT_I4).lVal;
}

ECodecType AsCodecType(const VARIANT& value) {
    return static_cast<ECodecType>(AsLong(value));
}

/// A number without a counterpart stays as it is.
template <class Mapping>
CVariant Mapped(const VARIANT& value, Mapping mapping) {
    const LONG number = AsLong(value);
    const auto counterpart = mapping(number);
    return CVariant::FromLong(counterpart ? static_cast<LONG>(*counterpart) : number);
}

CVariant ReleaseDateToKiv(const VARIANT& value) {
    if (value.vt == VT_DATE) {
        return CVariant(value);
    }
    Require(value.vt == VT_BSTR, E_FAIL);
    const std::optional<DATE> date = ParseDateText(BstrView(value.bstrVal), EDateFields::AsFarAsReadable);
    Require(date, E_INVALIDARG, "invalid parameter");
    return CVariant::FromDate(*date);
}

/// Whatever is no hexadecimal digit counts as 0.
BYTE DigitValue(wchar_t digit) {
    const std::size_t value = std::wstring_view(L"0123456789ABCDEF").find(digit);
    return value == std::wstring_view::npos ? 0 : static_cast<BYTE>(value);
}

CVariant ContentIdToKiv(const VARIANT& value, std::size_t leadingZeroBytes) {
    const std::wstring digits = ToUpperAscii(BstrView(value.vt == VT_BSTR ? value.bstrVal : nullptr));
    Bytes bytes(leadingZeroBytes);
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        bytes.push_back(static_cast<BYTE>(DigitValue(digits[i]) << 4 | DigitValue(digits[i + 1])));
    }
    return Logged([&] { return CVariant::FromBytes(bytes); }, "sa.Create() failed.[0x%08X]");
}

CVariant TvaToKiv(EKivItemProperty id, const VARIANT& value) {
    switch (id) {
    case e_lItemFringe_ReleaseDate:
        return ReleaseDateToKiv(value);
    case e_lItemFringe_SoundProfile:
        return SoundProfileToBytes(value);
    case e_lItemAudio_Codec:
        return CVariant::FromLong(Conv::ConvertCodecTypeToKiv(AsCodecType(value)));
    case e_lItemAudio_SamplingRate:
        return CVariant::FromLong(Conv::ConvertSamplingRateToKiv(value.ulVal));
    case e_lItemAudio_NumberOfChannelsx100:
        return CVariant::FromUlong(AsNumber(value, VT_UI4).ulVal * kChannelScale);
    case e_lItemAudio_Duration:
    case e_lItemAudio_DataSizeOnMedium:
        return CVariant::FromHyper(value.ulVal);
    case e_lItemAudio_RelativeVolume:
        return CVariant::FromLong(Conv::ConvertRelativeVolumeToKiv(AsLong(value)));
    case e_lItemRight_ContentID:
        return ContentIdToKiv(value, 0);
    case e_lItemRight_ContentsId_24:
        return ContentIdToKiv(value, kLongContentIdPadding);
    default:
        return BinaryValueToTpc(value);
    }
}

CVariant TvaToTpc(ULONG tpcId, const VARIANT& value) {
    switch (tpcId) {
    case tpcAlbum_totalTime:
        return CVariant::FromLong(AsLong(value) / kMillisecondsPerSecond);
    case tpcTrack_formatId:
        return Mapped(value, Conv::ConvertFileFormatToTpc);
    case tpcTrack_codecId:
        return CVariant::FromLong(Conv::ConvertCodecTypeToTpc(AsCodecType(value)));
    case tpcTrack_number:
        return AsNumber(value, VT_I4);
    case tpcTrack_soundProfile:
        return SoundProfileToBytes(value);
    default:
        return BinaryValueToTpc(value);
    }
}

CVariant SecondsToMilliseconds(const VARIANT& value) {
    const LONGLONG milliseconds = LONGLONG{AsLong(value)} * kMillisecondsPerSecond;
    Require(std::in_range<LONG>(milliseconds), DISP_E_OVERFLOW);
    return CVariant::FromLong(static_cast<LONG>(milliseconds));
}

CVariant TpcToTva(ULONG tpcId, const VARIANT& value) {
    switch (tpcId) {
    case tpcAlbum_totalTime:
        return SecondsToMilliseconds(value);
    case tpcTrack_formatId:
        return Mapped(value, Conv::ConvertFileFormatFromTpc);
    case tpcTrack_codecId:
        return Mapped(value, Conv::ConvertCodecTypeFromTpc);
    case tpcTrack_soundProfile:
        return SoundProfileFromBytes(value);
    default:
        return BinaryValueFromTpc(value);
    }
}

template <class Id>
CKivVariantArray ConvertEach(const char* method, Id id, std::span<const VARIANT> values,
                             CVariant (*rule)(Id, const VARIANT&)) {
    const CTpdLogScope scope(method);
    CKivVariantArray converted = Logged([&] { return CKivVariantArray(values.size()); }, "CoTaskMemAlloc() failed.");
    std::ranges::transform(values, converted.begin(), [&](const VARIANT& value) { return rule(id, value).Release(); });
    return converted;
}

} // namespace

CKivVariantArray CQadTvaFilePropConv::CTvaToKiv::Convert(EKivItemProperty id, std::span<const VARIANT> values) {
    return ConvertEach("CQadTvaFilePropConv::CTvaToKiv::Convert", id, values, TvaToKiv);
}

CKivVariantArray CQadTvaFilePropConv::CTvaToTpc::Convert(ULONG tpcId, std::span<const VARIANT> values) {
    return ConvertEach("CQadTvaFilePropConv::CTvaToTpc::Convert", tpcId, values, TvaToTpc);
}

CKivVariantArray CQadTvaFilePropConv::CTpcToTva::Convert(ULONG tpcId, std::span<const VARIANT> values) {
    return ConvertEach("CQadTvaFilePropConv::CTpcToTva::Convert", tpcId, values, TpcToTva);
}
