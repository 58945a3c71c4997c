/*
 * Converts the texts in frame bodies between bytes and wide strings, with one class for each
 * encoding and a factory that picks it. A field stores the encoded bytes without their terminator,
 * whether they were cut from a body or made from a string, and decodes them anew at each GetText.
 * Whoever walks through a body has to add the terminator size to step past a text.
 */
#include "tva/tag/TextField.h"

#include "platform/Text.h"

namespace Tpd::TVA {
namespace {

constexpr BYTE kLittleEndianMark[] = {0xFF, 0xFE};
constexpr BYTE kBigEndianMarkStart = 0xFE;
constexpr std::size_t kMarkSize = sizeof(kLittleEndianMark);

std::wstring_view BeforeZero(std::wstring_view text) {
    return text.substr(0, text.find(L'\0'));
}

/// The size of the whole two-byte units before the first that is zero.
std::size_t SizeOfUtf16Text(ByteView bytes) {
    std::size_t size = 0;
    // Goes by whole units, so the single zero bytes in 00 41 00 42 do not end the text. 00 41 00
    // 00 gives 2, and an odd last byte is left out.
    while (size + 1 < bytes.size() && (bytes[size] != 0 || bytes[size + 1] != 0)) {
        size += sizeof(wchar_t);
    }
    return size;
}

class CTextField_SJIS final : public CTextField {
public:
    // Without a zero the search returns the end, and all the bytes are taken.
    void AnalyzeData(ByteView available) override { m_data.assign(available.begin(), std::ranges::find(available, 0)); }
    std::wstring GetText() const override { return ToWide(AsText(m_data)); }
    void SetTextData(std::wstring_view text) override { AnalyzeData(AsBytes(ToNarrow(BeforeZero(text)))); }
    std::size_t GetTerminatorSize() const override { return sizeof(char); }
};

class CTextField_UTF16 final : public CTextField {
public:
    void AnalyzeData(ByteView available) override {
        // Even an empty text needs its mark, and the subspan below would be out of range without
        // these two bytes.
        Require(available.size() >= kMarkSize, E_FAIL);
        const ByteView text = available.first(kMarkSize + SizeOfUtf16Text(available.subspan(kMarkSize)));
        m_data.assign(text.begin(), text.end());
    }

    std::wstring GetText() const override {
        // A field that was neither analyzed nor set has no mark to look at.
        if (m_data.empty()) {
            return {};
        }
        // Only the first byte of the mark decides: 0xFE means big-endian, anything else is read as
        // little-endian.
        const std::endian order = m_data.front() == kBigEndianMarkStart ? std::endian::big : std::endian::little;
        return DecodeUtf16(GetData().subspan(kMarkSize), order);
    }

    void SetTextData(std::wstring_view text) override {
        // New text is little-endian even where the field held big-endian before. An empty text
        // still stores the two bytes of the mark.
        m_data.assign(std::begin(kLittleEndianMark), std::end(kLittleEndianMark));
        Append(m_data, EncodeUtf16(BeforeZero(text), std::endian::little));
    }

    std::size_t GetTerminatorSize() const override { return sizeof(wchar_t); }
};

class CTextField_UTF16BE final : public CTextField {
public:
    void AnalyzeData(ByteView available) override {
        const ByteView text = available.first(SizeOfUtf16Text(available));
        m_data.assign(text.begin(), text.end());
    }

    // No mark is stored, so this and SetTextData both rely on the default byte order of the UTF-16
    // functions.
    std::wstring GetText() const override { return DecodeUtf16(m_data); }
    void SetTextData(std::wstring_view text) override { m_data = EncodeUtf16(BeforeZero(text)); }
    std::size_t GetTerminatorSize() const override { return sizeof(wchar_t); }
};

} // namespace

std::unique_ptr<CTextField> CreateTextField(ETextEncoding encoding) {
    switch (encoding) {
    case ETextEncoding::Sjis:
        return std::make_unique<CTextField_SJIS>();
    case ETextEncoding::Utf16:
        return std::make_unique<CTextField_UTF16>();
    case ETextEncoding::Utf16Be:
        return std::make_unique<CTextField_UTF16BE>();
    }
    // Reached when the encoding was cast from a byte that matches no enumerator.
    return nullptr;
}

std::unique_ptr<CTextField> CreateTextField(ETextEncoding encoding, std::wstring_view text) {
    std::unique_ptr<CTextField> field = CreateTextField(encoding);
    if (field) {
        field->SetTextData(text);
    }
    return field;
}

} // namespace Tpd::TVA
