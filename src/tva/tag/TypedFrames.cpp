#include "tva/tag/TypedFrames.h"

namespace Tpd::TVA {
namespace {

constexpr SField<BYTE> kEncodingField{0};
constexpr ETextEncoding kUrlEncoding = ETextEncoding::Sjis;
constexpr ETextEncoding kMimeEncoding = ETextEncoding::Sjis;

bool IsKnown(ETextEncoding encoding) {
    return encoding <= ETextEncoding::Utf16Be;
}

ETextEncoding EncodingOf(ByteView body) {
    const ETextEncoding encoding{CByteReader(body).Get(kEncodingField)};
    Require(IsKnown(encoding), E_FAIL);
    return encoding;
}

bool BeginsWith(FourCC id, char letter) {
    return HIBYTE(HIWORD(id)) == letter;
}

/// Reads the texts behind a body's encoding byte, one after another. Behind a text without a terminator, all is empty.
class CBodyReader {
public:
    explicit CBodyReader(ByteView body) : m_encoding(EncodingOf(body)), m_rest(body.subspan(sizeof(m_encoding))) {}

    ETextEncoding Encoding() const { return m_encoding; }
    std::size_t Remaining() const { return m_rest.size(); }

    std::wstring ReadText() { return ReadText(m_encoding); }
    std::wstring ReadText(ETextEncoding encoding) {
        if (m_unterminated) {
            return {};
        }
        const std::unique_ptr<CTextField> field = CreateTextField(encoding);
        field->AnalyzeData(m_rest);
        const std::size_t size = field->GetDataSize() + field->GetTerminatorSize();
        m_unterminated = size > m_rest.size();
        m_rest = m_rest.subspan(std::min(size, m_rest.size()));
        return field->GetText();
    }

private:
    ETextEncoding m_encoding;
    ByteView m_rest;
    bool m_unterminated = false;
};

enum class ETerminator { None, Zeros };

Bytes BeginBody(ETextEncoding encoding, HRESULT ifUnknown) {
    Require(IsKnown(encoding), ifUnknown);
    return Bytes(sizeof(encoding), static_cast<BYTE>(encoding));
}

void AppendText(Bytes& body, ETextEncoding encoding, std::wstring_view text, ETerminator terminator) {
    const std::unique_ptr<CTextField> field = CreateTextField(encoding, text);
    Append(body, field->GetData());
    if (terminator == ETerminator::Zeros) {
        body.resize(body.size() + field->GetTerminatorSize());
    }
}

/// What a "TXXX" or "WXXX" body holds.
struct SDescribedText {
    ETextEncoding encoding;
    std::wstring description;
    std::wstring value;
};

SDescribedText ReadUserText(ByteView body) {
    CBodyReader reader(body);
    return {reader.Encoding(), reader.ReadText(), reader.ReadText()};
}

SDescribedText ReadUserUrl(ByteView body) {
    CBodyReader reader(body);
    return {reader.Encoding(), reader.ReadText(), reader.ReadText(kUrlEncoding)};
}

Bytes BeginDescribedBody(ETextEncoding encoding, std::wstring_view description) {
    Bytes body = BeginBody(encoding, E_OUTOFMEMORY);
    AppendText(body, encoding, description, ETerminator::Zeros);
    return body;
}

/// Sets a frame anew with one of its values replaced, unless it has that value already.
template <class Frame, class Member, class Value>
void ReplaceIfDifferent(Frame& frame, SDescribedText contents, Member SDescribedText::*member, const Value& value) {
    if (contents.*member != value) {
        contents.*member = value;
        frame.Set(contents.encoding, contents.description, contents.value);
    }
}

} // namespace

ETextEncoding CTvaTagFrame_T::GetEncoding() const {
    return EncodingOf(Body());
}

void CTvaTagFrame_T::SetEncoding(ETextEncoding encoding) {
    if (encoding != GetEncoding()) {
        Set(encoding, GetText());
    }
}

std::wstring CTvaTagFrame_T::GetText() const {
    return CBodyReader(Body()).ReadText();
}

void CTvaTagFrame_T::SetText(std::wstring_view text) {
    Set(GetEncoding(), text);
}

void CTvaTagFrame_T::Set(ETextEncoding encoding, std::wstring_view text) {
    Bytes body = BeginBody(encoding, E_FAIL);
    AppendText(body, encoding, text, ETerminator::None);
    SetBody(std::move(body));
}

void CTvaTagFrame_TXXX::SetEncoding(ETextEncoding encoding) {
    ReplaceIfDifferent(*this, ReadUserText(Body()), &SDescribedText::encoding, encoding);
}

std::wstring CTvaTagFrame_TXXX::GetText() const {
    return ReadUserText(Body()).value;
}

void CTvaTagFrame_TXXX::SetText(std::wstring_view text) {
    ReplaceIfDifferent(*this, ReadUserText(Body()), &SDescribedText::value, text);
}

std::wstring CTvaTagFrame_TXXX::GetDescription() const {
    return ReadUserText(Body()).description;
}

void CTvaTagFrame_TXXX::SetDescription(std::wstring_view description) {
    ReplaceIfDifferent(*this, ReadUserText(Body()), &SDescribedText::description, description);
}

void CTvaTagFrame_TXXX::Set(ETextEncoding encoding, std::wstring_view description, std::wstring_view text) {
    Bytes body = BeginDescribedBody(encoding, description);
    AppendText(body, encoding, text, ETerminator::None);
    body.resize(std::max(body.size(), Body().size()));
    SetBody(std::move(body));
}

std::wstring CTvaTagFrame_W::GetURL() const {
    const std::unique_ptr<CTextField> field = CreateTextField(kUrlEncoding);
    field->AnalyzeData(Body());
    return field->GetText();
}

void CTvaTagFrame_W::SetURL(std::wstring_view url) {
    Bytes body;
    AppendText(body, kUrlEncoding, url, ETerminator::None);
    SetBody(std::move(body));
}

ETextEncoding CTvaTagFrame_WXXX::GetEncoding() const {
    return EncodingOf(Body());
}

void CTvaTagFrame_WXXX::SetEncoding(ETextEncoding encoding) {
    ReplaceIfDifferent(*this, ReadUserUrl(Body()), &SDescribedText::encoding, encoding);
}

std::wstring CTvaTagFrame_WXXX::GetURL() const {
    return ReadUserUrl(Body()).value;
}

void CTvaTagFrame_WXXX::SetURL(std::wstring_view url) {
    ReplaceIfDifferent(*this, ReadUserUrl(Body()), &SDescribedText::value, url);
}

std::wstring CTvaTagFrame_WXXX::GetDescription() const {
    return ReadUserUrl(Body()).description;
}

void CTvaTagFrame_WXXX::SetDescription(std::wstring_view description) {
    ReplaceIfDifferent(*this, ReadUserUrl(Body()), &SDescribedText::description, description);
}

void CTvaTagFrame_WXXX::Set(ETextEncoding encoding, std::wstring_view description, std::wstring_view url) {
    Bytes body = BeginDescribedBody(encoding, description);
    AppendText(body, kUrlEncoding, url, ETerminator::None);
    SetBody(std::move(body));
}

CTvaTagFrame_GEOB::SContents CTvaTagFrame_GEOB::Get() const {
    CBodyReader reader(Body());
    return {reader.Encoding(), reader.ReadText(kMimeEncoding), reader.ReadText(), reader.ReadText(),
            static_cast<DWORD>(reader.Remaining())};
}

void CTvaTagFrame_GEOB::Set(const SContents& contents) {
    Bytes body = BeginBody(contents.encoding, E_OUTOFMEMORY);
    AppendText(body, kMimeEncoding, contents.mime, ETerminator::Zeros);
    AppendText(body, contents.encoding, contents.fileName, ETerminator::Zeros);
    AppendText(body, contents.encoding, contents.description, ETerminator::Zeros);

    ByteView object; // a body that cannot be decoded has none to keep
    if (!Body().empty()) {
        Require(Guarded([&] { object = GetData(); }) != E_OUTOFMEMORY, E_OUTOFMEMORY);
    }
    const std::size_t objectStart = body.size();
    Require(contents.dataSize <= MAXLONG - objectStart, E_OUTOFMEMORY);
    body.resize(objectStart + contents.dataSize);
    std::copy_n(object.data(), std::min<std::size_t>(object.size(), contents.dataSize), body.data() + objectStart);
    SetBody(std::move(body));
}

template <class Member, class Value>
void CTvaTagFrame_GEOB::Replace(Member SContents::*member, const Value& value) {
    SContents contents = Get();
    contents.*member = value;
    Set(contents);
}

ETextEncoding CTvaTagFrame_GEOB::GetEncoding() const {
    return EncodingOf(Body());
}

void CTvaTagFrame_GEOB::SetEncoding(ETextEncoding encoding) {
    if (encoding != GetEncoding()) {
        Replace(&SContents::encoding, encoding);
    }
}

void CTvaTagFrame_GEOB::SetMime(std::wstring_view mime) {
    Replace(&SContents::mime, mime);
}

void CTvaTagFrame_GEOB::SetFileName(std::wstring_view fileName) {
    Replace(&SContents::fileName, fileName);
}

void CTvaTagFrame_GEOB::SetDescription(std::wstring_view description) {
    Replace(&SContents::description, description);
}

void CTvaTagFrame_GEOB::SetDataSize(DWORD size) {
    Replace(&SContents::dataSize, size);
}

void CTvaTagFrame_GEOB::WriteData(std::size_t offset, ByteView data) {
    const ByteView object = GetData();
    Require(CByteReader(object).Has(offset, data.size()), E_FAIL);
    CTvaTagFrame::WriteData(Body().size() - object.size() + offset, data);
}

void CTvaTagFrame_GEOB::ReadData(std::size_t offset, ByteSpan buffer) const {
    std::ranges::copy(CByteReader(GetData()).Get(SBytesField{offset, buffer.size()}), buffer.data());
}

TagFramePtr CreateTagFrame(FourCC id) {
    switch (id) {
    case CTvaTagFrame_TXXX::kId:
        return std::make_shared<CTvaTagFrame_TXXX>();
    case CTvaTagFrame_WXXX::kId:
        return std::make_shared<CTvaTagFrame_WXXX>();
    case CTvaTagFrame_GEOB::kId:
        return std::make_shared<CTvaTagFrame_GEOB>();
    default:
        break;
    }
    if (BeginsWith(id, 'T')) {
        return std::make_shared<CTvaTagFrame_T>(id);
    }
    if (BeginsWith(id, 'W')) {
        return std::make_shared<CTvaTagFrame_W>(id);
    }
    return std::make_shared<CTvaTagFrame>(id);
}

std::shared_ptr<CTvaTagFrame_T> CreateTagFrame_T(FourCC id, ETextEncoding encoding, std::wstring_view text) {
    if (!BeginsWith(id, 'T')) {
        return nullptr;
    }
    auto frame = std::make_shared<CTvaTagFrame_T>(id);
    frame->Set(encoding, text);
    return frame;
}

std::shared_ptr<CTvaTagFrame_TXXX> CreateTagFrame_TXXX(ETextEncoding encoding, std::wstring_view description,
                                                       std::wstring_view text) {
    auto frame = std::make_shared<CTvaTagFrame_TXXX>();
    frame->Set(encoding, description, text);
    return frame;
}

std::shared_ptr<CTvaTagFrame_W> CreateTagFrame_W(FourCC id, std::wstring_view url) {
    if (!BeginsWith(id, 'W')) {
        return nullptr;
    }
    auto frame = std::make_shared<CTvaTagFrame_W>(id);
    frame->SetURL(url);
    return frame;
}

std::shared_ptr<CTvaTagFrame_WXXX> CreateTagFrame_WXXX(ETextEncoding encoding, std::wstring_view description,
                                                       std::wstring_view url) {
    auto frame = std::make_shared<CTvaTagFrame_WXXX>();
    frame->Set(encoding, description, url);
    return frame;
}

std::shared_ptr<CTvaTagFrame_GEOB> CreateTagFrame_GEOB(ETextEncoding encoding, std::wstring_view mime,
                                                       std::wstring_view fileName, std::wstring_view description,
                                                       DWORD dataSize) {
    auto frame = std::make_shared<CTvaTagFrame_GEOB>();
    frame->Set({encoding, std::wstring(mime), std::wstring(fileName), std::wstring(description), dataSize});
    return frame;
}

} // namespace Tpd::TVA
