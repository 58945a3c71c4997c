// Track files put together by hand, for the tests of the facade.
#pragma once

#include "platform/Bstr.h"
#include "platform/Text.h"
#include "tests/support/RawBytes.h"
#include "tests/support/Testing.h"
#include "tva/facade/QadTvaFile.h"
#include "tva/property/BinaryProperty.h"

namespace track {

inline constexpr ULONG kRead = 0x01010001;
inline constexpr ULONG kEdit = 0x00030001;
inline constexpr ULONG kCreate = 0x00020004;

inline Bytes Frame(std::string_view id, const Bytes& body) {
    Bytes frame(id.begin(), id.end());
    AppendNumber<DWORD>(frame, body.size());
    return Joined({frame, Hex("00 00"), body});
}

inline Bytes TextFrame(std::string_view id, std::wstring_view text) {
    return Frame(id, Joined({Hex("02"), EncodeUtf16(text)}));
}

inline Bytes UserFrame(std::wstring_view description, std::wstring_view text) {
    return Frame("TXXX", Joined({Hex("02"), EncodeUtf16(description), Hex("00 00"), EncodeUtf16(text)}));
}

inline Bytes ObjectFrame(std::wstring_view description, std::string_view data, const std::string& mime = "binary") {
    return Frame("GEOB",
                 Joined({Hex("02 '" + mime + "' 00 00 00"), EncodeUtf16(description), Hex("00 00"), Hex(data)}));
}

/// A tag part of 1024 bytes.
inline Bytes Tag(std::initializer_list<Bytes> frames) {
    Bytes tag = Joined({Hex("'kq3' 03 00 00 00 00 07 76"), Joined(frames)});
    EXPECT_LE(tag.size(), 1024);
    tag.resize(1024);
    return tag;
}

/// A header of 96 bytes whose content id counts from 0 to 19. `counts` are the playing time and the frames.
inline Bytes Header(const std::string& codecWord = "03 80 D9 40",
                    const std::string& counts = "00 03 47 D8 00 00 00 00") {
    return Hex("'KQ3' 01 00 60 FF FF 00*4 000102030405060708090A0B0C0D0E0F10111213 " + codecWord + " " + counts +
               " 00*52");
}

inline const Bytes kAudio = Hex("'audio' A5*95");

inline Bytes Track(std::initializer_list<Bytes> frames) {
    return Joined({Tag(frames), Header(), kAudio});
}

inline CVariant Text(std::wstring_view text) {
    return CVariant::FromText(text);
}

inline CKivVariantArray Values(std::initializer_list<CVariant> values) {
    CKivVariantArray array(values.size());
    std::ranges::transform(values, array.begin(), [](CVariant value) { return value.Release(); });
    return array;
}

inline Bytes BytesOf(const VARIANT& value) {
    EXPECT_EQ(value.vt, VT_ARRAY | VT_UI1);
    const auto* data = static_cast<const BYTE*>(value.parray->pvData);
    return {data, data + value.parray->rgsabound[0].cElements};
}

class CTrackTest : public testing::Test {
protected:
    void Open(const Bytes& contents, ULONG flags = kEdit) {
        EXPECT_OK(m_file.CloseFile());
        WriteAllBytes(m_path, contents);
        EXPECT_OK(m_file.OpenFile(m_path, flags));
    }

    /// The file's bytes after a close, which does not arrange the frames.
    Bytes Closed() {
        EXPECT_OK(m_file.CloseFile());
        return ReadAllBytes(m_path);
    }

    HRESULT Put(LONG id, std::initializer_list<CVariant> values) {
        return m_file.PutProperty(Tpd::TVA::EPropertyId{id}, Values(values));
    }

    CKivVariantArray Get(LONG id, HRESULT expected = S_OK) {
        CKivVariantArray values;
        EXPECT_HR(m_file.GetProperty(Tpd::TVA::EPropertyId{id}, values), expected) << std::hex << id;
        return values;
    }

    std::vector<std::wstring> Texts(LONG id) {
        std::vector<std::wstring> texts;
        for (const VARIANT& value : Get(id)) {
            texts.emplace_back(value.vt == VT_BSTR ? BstrView(value.bstrVal) : L"(no text)");
        }
        return texts;
    }

    /// The first value; VT_EMPTY when there is none.
    CVariant Kiv(EKivItemProperty id, HRESULT expected = S_OK) {
        SKivItemPropertyInfo_ property{id};
        EXPECT_HR(m_file.GetKivProperty(property), expected) << std::hex << id;
        EXPECT_HR(property.m_hrResult, expected);
        const auto values = CKivVariantArray::Adopt(property.m_pvaValue, property.m_ulCount);
        return values.empty() ? CVariant() : CVariant(values[0]);
    }

    CTempFolder m_folder;
    std::wstring m_path = (m_folder / "10000001.TVA").wstring();
    CQadTvaFile m_file;
};

} // namespace track
