/*
 * Keeps one frame as its header bytes and body bytes, and moves both to and from a file. Changes
 * to the body's length go through NoteBodySize, which keeps the size in the header equal to the
 * body, and changes to its content go through Edit, which checks the range. Both set the modified
 * flag, and a complete read or write clears it.
 */
#include "tva/tag/TagFrame.h"

#include <cstring>

namespace Tpd::TVA {

CTvaTagFrame::CTvaTagFrame(FourCC id) {
    SetFrameID(id);
}

void CTvaTagFrame::SetFrameID(FourCC id) {
    CByteWriter(m_header.bytes).Set(STagFrameHeader::kId, id);
    m_modified = true;
}

WORD CTvaTagFrame::GetFlags() const {
    return CByteReader(m_header.bytes).Get(STagFrameHeader::kFlags);
}

void CTvaTagFrame::SetFlags(WORD flags) {
    CByteWriter(m_header.bytes).Set(STagFrameHeader::kFlags, flags);
    m_modified = true;
}

void CTvaTagFrame::SetFieldSize(ULONGLONG size) {
    // Keeps the size well within the header's 32-bit field, and so the cast in GetFieldSize
    // lossless.
    Require(size <= MAXLONG, E_OUTOFMEMORY);
    m_body.resize(static_cast<std::size_t>(size));
    NoteBodySize();
}

void CTvaTagFrame::SetBody(Bytes body) {
    m_body = std::move(body);
    NoteBodySize();
}

void CTvaTagFrame::NoteBodySize() {
    CByteWriter(m_header.bytes).Set(STagFrameHeader::kBodySize, GetFieldSize());
    m_modified = true;
}

ByteSpan CTvaTagFrame::Edit(std::size_t offset, std::size_t length) {
    // The check precedes the flag, so a refused range leaves the frame unmodified.
    Require(CByteReader(m_body).Has(offset, length), E_FAIL);
    m_modified = true;
    return ByteSpan(m_body).subspan(offset, length);
}

void CTvaTagFrame::WriteData(std::size_t offset, ByteView data) {
    std::copy_n(data.data(), data.size(), Edit(offset, data.size()).data());
}

void CTvaTagFrame::ReadData(std::size_t offset, ByteSpan buffer) const {
    std::ranges::copy(CByteReader(m_body).Get(SBytesField{offset, buffer.size()}), buffer.data());
}

void CTvaTagFrame::FillData(std::size_t offset, std::size_t length, BYTE value) {
    std::ranges::fill(Edit(offset, length), value);
}

void CTvaTagFrame::MoveData(std::size_t to, std::size_t from, std::size_t length) {
    const ByteView source = CByteReader(m_body).Get(SBytesField{from, length});
    // The ranges may overlap, hence memmove. A length of zero skips it, since the spans of an
    // empty body may hold null pointers.
    if (const ByteSpan target = Edit(to, length); length != 0) {
        std::memmove(target.data(), source.data(), length);
    }
}

void CTvaTagFrame::ReadFromFile(ITpdBasicFile& file, ULONGLONG room) {
    const CTpdLogScope scope("Tpd::TVA::CTvaTagFrame::ReadFromFile");
    STagFrameHeader header;
    Logged([&] { file.Read(header.bytes); }, "pFile->Read() failed.[0x%08X]");
    // Tested before the body is allocated, so a damaged size cannot ask for a huge buffer. With
    // 100 bytes of room, a body size of 91 makes a frame of 101 and fails.
    Require(header.FrameSize() <= room, E_FAIL, "CreateTagFrame() failed.[0x%08X]");
    Bytes body(header.BodySize());
    Logged([&] { file.Read(body); }, "pFile->Read() failed.[0x%08X]");

    // The members change only after both reads have succeeded; a failure leaves the frame as it
    // was.
    m_header = header;
    m_body = std::move(body);
    m_modified = false;
}

void CTvaTagFrame::WriteToFile(ITpdBasicFile& file) {
    const CTpdLogScope scope("Tpd::TVA::CTvaTagFrame::WriteToFile");
    for (const ByteView part : {ByteView(m_header.bytes), Body()}) {
        Logged([&] { file.Write(part); }, "pFile->Write() failed.[0x%08X]");
    }
    m_modified = false;
}

} // namespace Tpd::TVA
