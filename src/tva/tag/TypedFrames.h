// The kinds of frame whose bodies hold texts. A setter keeps the frame's other contents, so it fails on a body that
// cannot be decoded; a failure changes nothing.
#pragma once

#include "tva/tag/TagFrame.h"

#include <string_view>

namespace Tpd::TVA {

/// Ids that begin with 'T'. Body: encoding, text.
class CTvaTagFrame_T : public CTvaTagFrame {
public:
    using CTvaTagFrame::CTvaTagFrame;

    ETextEncoding GetEncoding() const;
    virtual void SetEncoding(ETextEncoding encoding);
    virtual std::wstring GetText() const;
    virtual void SetText(std::wstring_view text);
    void Set(ETextEncoding encoding, std::wstring_view text);
};

/// Body: encoding, description, terminator, text, zeros. The body never shrinks.
class CTvaTagFrame_TXXX final : public CTvaTagFrame_T {
public:
    static constexpr FourCC kId = "TXXX"_4cc;

    CTvaTagFrame_TXXX() : CTvaTagFrame_T(kId) {}

    void SetEncoding(ETextEncoding encoding) override;
    std::wstring GetText() const override;
    void SetText(std::wstring_view text) override;
    std::wstring GetDescription() const override;
    void SetDescription(std::wstring_view description);
    void Set(ETextEncoding encoding, std::wstring_view description, std::wstring_view text);
};

/// Ids that begin with 'W'. Body: the URL, always in the ANSI code page.
class CTvaTagFrame_W : public CTvaTagFrame {
public:
    using CTvaTagFrame::CTvaTagFrame;

    virtual std::wstring GetURL() const;
    virtual void SetURL(std::wstring_view url);
};

/// Body: encoding, description, terminator, URL.
class CTvaTagFrame_WXXX final : public CTvaTagFrame_W {
public:
    static constexpr FourCC kId = "WXXX"_4cc;

    CTvaTagFrame_WXXX() : CTvaTagFrame_W(kId) {}

    ETextEncoding GetEncoding() const;
    void SetEncoding(ETextEncoding encoding);
    std::wstring GetURL() const override;
    void SetURL(std::wstring_view url) override;
    std::wstring GetDescription() const override;
    void SetDescription(std::wstring_view description);
    void Set(ETextEncoding encoding, std::wstring_view description, std::wstring_view url);
};

/// Body: encoding, then MIME type (always in the ANSI code page), file name and description, each with its
/// terminator, then the object.
class CTvaTagFrame_GEOB final : public CTvaTagFrame {
public:
    static constexpr FourCC kId = "GEOB"_4cc;

    struct SContents {
        ETextEncoding encoding;
        std::wstring mime;
        std::wstring fileName;
        std::wstring description;
        DWORD dataSize;
    };

    CTvaTagFrame_GEOB() : CTvaTagFrame(kId) {}

    ETextEncoding GetEncoding() const;
    void SetEncoding(ETextEncoding encoding);
    std::wstring GetMime() const { return Get().mime; }
    void SetMime(std::wstring_view mime);
    std::wstring GetFileName() const { return Get().fileName; }
    void SetFileName(std::wstring_view fileName);
    std::wstring GetDescription() const override { return Get().description; }
    void SetDescription(std::wstring_view description);

    // These address the object, not the body.
    DWORD GetDataSize() const { return Get().dataSize; }
    void SetDataSize(DWORD size);
    /// Valid until the frame is changed.
    ByteView GetData() const { return Body().last(GetDataSize()); }
    void WriteData(std::size_t offset, ByteView data);
    void ReadData(std::size_t offset, ByteSpan buffer) const;

    SContents Get() const;
    /// Keeps as much of the object as its new size holds.
    void Set(const SContents& contents);

private:
    template <class Member, class Value>
    void Replace(Member SContents::*member, const Value& value);
};

/// A frame with an empty body, of the kind that its id calls for.
TagFramePtr CreateTagFrame(FourCC id);

/// Null unless the id begins with 'T'.
std::shared_ptr<CTvaTagFrame_T> CreateTagFrame_T(FourCC id, ETextEncoding encoding, std::wstring_view text);
std::shared_ptr<CTvaTagFrame_TXXX> CreateTagFrame_TXXX(ETextEncoding encoding, std::wstring_view description,
                                                       std::wstring_view text);
/// Null unless the id begins with 'W'.
std::shared_ptr<CTvaTagFrame_W> CreateTagFrame_W(FourCC id, std::wstring_view url);
std::shared_ptr<CTvaTagFrame_WXXX> CreateTagFrame_WXXX(ETextEncoding encoding, std::wstring_view description,
                                                       std::wstring_view url);
/// The object is zeros, for the caller to fill with `WriteData`.
std::shared_ptr<CTvaTagFrame_GEOB> CreateTagFrame_GEOB(ETextEncoding encoding, std::wstring_view mime,
                                                       std::wstring_view fileName, std::wstring_view description,
                                                       DWORD dataSize);

} // namespace Tpd::TVA
