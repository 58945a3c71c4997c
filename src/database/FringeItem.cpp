#include "database/FringeItem.h"

#include "platform/Text.h"

namespace {

constexpr SField<FourCC> kFrameId{0};
constexpr SField<BYTE> kEncoding{5};
constexpr SBytesField kText{6, 2 * CFringeItem::kMaxTextLength};
constexpr SBytesField kTerminatedText{kText.offset, kText.size + 2};

constexpr BYTE kUtf16BigEndian = 2;

} // namespace

std::optional<std::size_t> CFringeItem::FindFrame(FourCC id) const {
    const std::size_t count = std::min<std::size_t>(GetFrameCount(), FrameCapacity());
    for (std::size_t frame = 0; frame < count; ++frame) {
        if (CByteReader(Frame(frame)).Get(kFrameId) == id) {
            return frame;
        }
    }
    return std::nullopt;
}

std::optional<std::wstring> CFringeItem::FindFrameText(FourCC id) const {
    const std::optional<std::size_t> frame = FindFrame(id);
    if (!frame || CByteReader(Frame(*frame)).Get(kEncoding) != kUtf16BigEndian) {
        return std::nullopt;
    }
    return DecodeUtf16(CByteReader(Frame(*frame)).Get(kText));
}

std::wstring CFringeItem::GetFrameText(FourCC id) const {
    Require(FindFrame(id), E_KIV_NOVALUE);
    std::optional<std::wstring> text = FindFrameText(id);
    Require(text, E_KIV_BADFORMAT);
    return std::move(*text);
}

void CFringeItem::SetFrameString(std::size_t frame, FourCC id, std::wstring_view text) const {
    Require(frame < FrameCapacity(), E_KIV_NOVALUE);
    const CByteWriter writer(Frame(frame));
    writer.Set(kFrameId, id);
    writer.Set(kEncoding, kUtf16BigEndian);
    writer.Set(kTerminatedText, EncodeUtf16(CutToLength(text.substr(0, text.find(L'\0')), kMaxTextLength)));
}

bool CFringeItem::SetFrameStringInRecord(FourCC id, std::wstring_view text) const {
    std::optional<std::size_t> frame = FindFrame(id);
    if (!frame) {
        frame = FindFrame(0);
    }
    if (frame) {
        SetFrameString(*frame, id, text);
    }
    return frame.has_value();
}
