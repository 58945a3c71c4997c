/*
 * Creates empty tag frames and moves values between them and VARIANTs. Text and link frames hold a
 * text value, object frames a binary property with its MIME type and file name. Writing fills a
 * frame that CreateTagFrameFromFrameId has made, so the description is set there and not with the
 * value.
 */
#include "tva/property/FrameValues.h"

#include "platform/Bstr.h"
#include "tva/LibraryCall.h"
#include "tva/property/BinaryProperty.h"
#include "tva/property/PropertyText.h"

namespace Tpd::TVA {
namespace {

constexpr ETextEncoding kNewFrameEncoding = ETextEncoding::Utf16Be;
// Stays in a new object frame whose value brings no MIME type, since VariantToObjectFrame sets the
// type just when there is one.
constexpr std::wstring_view kDefaultMime = L"binary";

CVariant ObjectFrameToVariant(const CTvaTagFrame_GEOB& frame) {
    const auto contents = Logged([&] { return frame.Get(); }, "pTagFrame_GEOB->GetMime() failed.[0x%08X]");
    // Copies the frame's bytes; a frame with none gives an object without data, whose GetData
    // throws.
    const auto binary = CreateBinaryProperty(frame.GetData());
    binary->PutProperty(eProp_Binary_Mime, CVariant::FromText(contents.mime));
    binary->PutProperty(eProp_Binary_FileName, CVariant::FromText(contents.fileName));
    return CVariant::FromObject(binary.Get());
}

std::wstring AttributeText(const ITvaFileBinaryProperty& binary, EPropertyId attribute) {
    const VARIANT* value = binary.GetProperty(attribute);
    return value ? PlainText(*value).value_or(std::wstring()) : std::wstring();
}

void VariantToObjectFrame(const VARIANT& value, CTvaTagFrame_GEOB& frame) {
    // The error code matters: CreateFramesForFrameGroup passes over a value refused with E_FAIL,
    // while another code would stop the whole list.
    Require(value.vt == VT_UNKNOWN, E_FAIL, "cvValue.vt != VT_UNKNOWN.");
    const auto binary = ObjectOf<ITvaFileBinaryProperty>(value);
    Require(binary, E_FAIL, "pBinaryProperty is null.");
    const ByteView data = Logged([&] { return binary->GetData(); }, "pBinaryProperty->GetData() failed.[0x%08X]");
    if (const std::wstring mime = AttributeText(*binary.Get(), eProp_Binary_Mime); !mime.empty()) {
        frame.SetMime(mime);
    }
    // Unlike the MIME type, the file name is written even when it is empty.
    frame.SetFileName(AttributeText(*binary.Get(), eProp_Binary_FileName));
    // A new frame is created with size 0, so the size is set before the bytes go in at offset 0.
    frame.SetDataSize(static_cast<ULONG>(data.size()));
    frame.WriteData(0, data);
}

} // namespace

TagFramePtr CreateTagFrameFromFrameId(FourCC frameId, std::wstring_view description) {
    switch (frameId) {
    case "TXXX"_4cc:
        return CreateTagFrame_TXXX(kNewFrameEncoding, description, {});
    case "WXXX"_4cc:
        return CreateTagFrame_WXXX(kNewFrameEncoding, description, {});
    case "GEOB"_4cc:
        return CreateTagFrame_GEOB(kNewFrameEncoding, kDefaultMime, {}, description, 0);
    default:
        // An id that makes no text frame is tried as a link. The description is not used for
        // either.
        if (TagFramePtr text = CreateTagFrame_T(frameId, kNewFrameEncoding, {})) {
            return text;
        }
        return CreateTagFrame_W(frameId, {});
    }
}

CVariant TagFrameToVariant(const CTvaTagFrame& frame) {
    const CTpdLogScope scope("Tpd::TVA::CTvaFileMetadataEdit::TagFrameToVariant");
    if (const auto* text = frame.As<CTvaTagFrame_T>()) {
        return CVariant::FromText(Logged([&] { return text->GetText(); }, "pTagFrame_T->GetText() failed.[0x%08X]"));
    }
    if (const auto* url = frame.As<CTvaTagFrame_W>()) {
        return CVariant::FromText(Logged([&] { return url->GetURL(); }, "pTagFrame_W->GetURL() failed.[0x%08X]"));
    }
    const auto* object = frame.As<CTvaTagFrame_GEOB>();
    Require(object, E_FAIL, "Invalid tag frame.");
    return ObjectFrameToVariant(*object);
}

// The id matters for text and link frames, where it goes to PrepareValueForFrame with the value;
// an object frame ignores it.
void VariantToTagFrame(EPropertyId id, const VARIANT& value, CTvaTagFrame& frame) {
    const CTpdLogScope scope("Tpd::TVA::CTvaFileMetadataEdit::VariantToTagFrame");
    if (auto* text = frame.As<CTvaTagFrame_T>()) {
        Logged([&] { text->SetText(PrepareValueForFrame(id, value)); }, "pTagFrame_T->SetText() failed.[0x%08X]");
    } else if (auto* url = frame.As<CTvaTagFrame_W>()) {
        Logged([&] { url->SetURL(PrepareValueForFrame(id, value)); }, "pTagFrame_W->SetURL() failed.[0x%08X]");
    } else {
        auto* object = frame.As<CTvaTagFrame_GEOB>();
        Require(object, E_FAIL, "Invalid value.");
        VariantToObjectFrame(value, *object);
    }
}

} // namespace Tpd::TVA
