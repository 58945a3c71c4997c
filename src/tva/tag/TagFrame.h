#pragma once

#include "tva/io/FileInterface.h"
#include "tva/tag/TextField.h"

#include <array>
#include <memory>
#include <string>

namespace Tpd::TVA {

/// The ten bytes before a frame's body.
struct STagFrameHeader {
    static constexpr std::size_t kSize = 10;
    static constexpr SField<FourCC> kId{0};
    static constexpr SField<DWORD> kBodySize{4}; // a plain number, whatever version the tag header names
    static constexpr SLittleEndianField<WORD> kFlags{8};

    FourCC Id() const { return CByteReader(bytes).Get(kId); }
    DWORD BodySize() const { return CByteReader(bytes).Get(kBodySize); }
    ULONGLONG FrameSize() const { return ULONGLONG{kSize} + BodySize(); }

    std::array<BYTE, kSize> bytes{};
};

/// One frame of a tag part, held as the bytes that the file has. This class leaves the body uninterpreted; the kinds
/// that have texts derive from it. A range outside the body and a body that cannot be decoded throw E_FAIL.
class CTvaTagFrame {
public:
    /// With an empty body and no flags.
    explicit CTvaTagFrame(FourCC id);
    virtual ~CTvaTagFrame() = default;

    /// This frame as one of the derived kinds; null when it is of another.
    template <class Kind>
    Kind* As() {
        return dynamic_cast<Kind*>(this);
    }
    template <class Kind>
    const Kind* As() const {
        return dynamic_cast<const Kind*>(this);
    }

    FourCC GetFrameID() const { return m_header.Id(); }
    void SetFrameID(FourCC id);
    /// The first flag byte is the low one. They are kept, and never interpreted.
    WORD GetFlags() const;
    void SetFlags(WORD flags);
    /// Empty for a kind that has none.
    virtual std::wstring GetDescription() const { return {}; }

    /// The size of the body.
    DWORD GetFieldSize() const { return static_cast<DWORD>(m_body.size()); }
    /// New bytes are zero.
    void SetFieldSize(ULONGLONG size);
    ByteView Body() const { return m_body; }
    void WriteData(std::size_t offset, ByteView data);
    void ReadData(std::size_t offset, ByteSpan buffer) const;
    void FillData(std::size_t offset, std::size_t length, BYTE value);
    void MoveData(std::size_t to, std::size_t from, std::size_t length);

    /// Replaces the frame by the one at the file's position. E_FAIL when that takes more than `room` bytes.
    void ReadFromFile(ITpdBasicFile& file, ULONGLONG room);
    void WriteToFile(ITpdBasicFile& file);
    /// Whether it has changed since it was read or written.
    bool IsModified() const { return m_modified; }

protected:
    void SetBody(Bytes body);

private:
    void NoteBodySize();
    ByteSpan Edit(std::size_t offset, std::size_t length);

    STagFrameHeader m_header;
    Bytes m_body;
    bool m_modified = true;
};

/// Shared, because the tag parts of two files may hold the same frame.
using TagFramePtr = std::shared_ptr<CTvaTagFrame>;

} // namespace Tpd::TVA
