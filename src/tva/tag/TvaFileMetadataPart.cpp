/*
 * Holds the frames of one tag part in order, and reads, edits and writes them as a whole. Reading
 * takes the header and then frame after frame until padding, a frame that does not fit or the end
 * of the part. Edits work on shared pointers, so a frame is recognized by identity and not by
 * content. Writing first settles the total size, reusing the present one if the padding stays
 * acceptable, then puts out header, frames and zeros.
 */
#include "tva/tag/TvaFileMetadataPart.h"

#include <unordered_set>

namespace Tpd::TVA {
namespace {

constexpr DWORD kSizeStep = 1024;
constexpr wchar_t kAnyEnding = L'#';

bool Matches(const CTvaTagFrame& frame, FourCC id, std::optional<std::wstring_view> description) {
    // The id is compared first, which spares decoding most descriptions. A description that cannot
    // be decoded equals no given one, not even an empty one.
    return frame.GetFrameID() == id &&
           (!description || CTvaFileMetadataPart::GetTagFrameID(frame).description == *description);
}

bool DescriptionExtends(const CTvaTagFrame& frame, std::wstring_view prefix) {
    const std::optional<std::wstring> description = CTvaFileMetadataPart::GetTagFrameID(frame).description;
    // Something must follow the prefix: "Name" finds "Name1" but not "Name" itself.
    return description && description->size() > prefix.size() && description->starts_with(prefix);
}

/// Null where the frames end: at the padding, or at a frame that claims more than the `room` that is left.
TagFramePtr ReadTagFrame(ITpdBasicFile& file, DWORD room) {
    // Fewer than ten bytes cannot hold a frame header, and reading one would run past the tag
    // part.
    if (room < STagFrameHeader::kSize) {
        return nullptr;
    }
    const CTpdLogScope scope("Tpd::TVA::CTvaFileMetadataPart::ReadTagFrame");
    STagFrameHeader header;
    Logged([&] { file.Read(header.bytes); }, "pFile->Read() failed.[0x%08X]");
    // A zero first byte marks padding, as no frame id begins with one.
    if (header.bytes.front() == 0 || header.FrameSize() > room) {
        return nullptr;
    }

    // The header was read only to learn the id and size. ReadFromFile reads the whole frame,
    // header included, so the file goes back ten bytes.
    Logged([&] { file.SetFilePointer(ITpdBasicFile::eMoveMethod_Current, -LONGLONG{STagFrameHeader::kSize}); },
           "pFile->SetFilePointer() failed.[0x%08X]");
    TagFramePtr frame = CreateTagFrame(header.Id());
    Logged([&] { frame->ReadFromFile(file, room); }, "pTagFrame->ReadFromFile() failed.[0x%08X]");
    return frame;
}

/// The tag header and the frames, without padding.
ULONGLONG UsedSize(const std::vector<TagFramePtr>& frames) {
    ULONGLONG size = STagHeader::kSize;
    for (const TagFramePtr& frame : frames) {
        size += STagFrameHeader::kSize + frame->GetFieldSize();
    }
    return size;
}

void WritePadding(ITpdBasicFile& file, ULONGLONG size) {
    static constexpr std::array<BYTE, kSizeStep> kZeros{};
    while (size != 0) {
        // Sends the one static block repeatedly: 2500 bytes go out as 1024, 1024 and 452.
        const auto piece = static_cast<std::size_t>(std::min<ULONGLONG>(size, kZeros.size()));
        file.Write(ByteView(kZeros).first(piece));
        size -= piece;
    }
}

} // namespace

STagFrameId CTvaFileMetadataPart::GetTagFrameID(const CTvaTagFrame& frame) {
    STagFrameId identity{frame.GetFrameID()};
    // E_FAIL means a description that cannot be decoded, and leaves it unset. Other failures, such
    // as lack of memory, are passed on and not mistaken for that.
    if (const HRESULT result = Guarded([&] { identity.description = frame.GetDescription(); }); result != E_FAIL) {
        Check(result);
    }
    return identity;
}

void CTvaFileMetadataPart::Init() {
    *this = {};
}

void CTvaFileMetadataPart::SetTagHeader(const STagHeader& header) {
    m_header = header;
    // Encode can state no more than 28 bits, so the size is cut to what a written header would
    // hold.
    m_header.bodySize &= STagHeader::kLargestBodySize;
    m_modified = true;
}

const TagFramePtr& CTvaFileMetadataPart::GetTagFrame(std::size_t index) const {
    Require(index < m_frames.size(), E_INVALIDARG);
    return m_frames[index];
}

std::size_t CTvaFileMetadataPart::GetTagFrameIndex(const TagFramePtr& frame) const {
    // Compares pointers: a different frame with the same bytes is not found.
    const auto found = std::ranges::find(m_frames, frame);
    Require(found != m_frames.end(), E_FAIL);
    return found - m_frames.begin();
}

TagFramePtr CTvaFileMetadataPart::FindTagFrame(FourCC id, std::optional<std::wstring_view> description) const {
    const auto found =
        std::ranges::find_if(m_frames, [&](const TagFramePtr& frame) { return Matches(*frame, id, description); });
    return found == m_frames.end() ? nullptr : *found;
}

std::vector<TagFramePtr> CTvaFileMetadataPart::FindTagFrameList(FourCC id,
                                                                std::optional<std::wstring_view> description) const {
    // "Cover#" looks for descriptions that begin with "Cover" and go on, whatever the frame's id.
    // A lone "#" finds every frame whose description is not empty.
    const bool byPrefix = description && description->ends_with(kAnyEnding);
    std::vector<TagFramePtr> found;
    std::ranges::copy_if(m_frames, std::back_inserter(found), [&](const TagFramePtr& frame) {
        return byPrefix ? DescriptionExtends(*frame, description->substr(0, description->size() - 1))
                        : Matches(*frame, id, description);
    });
    return found;
}

// The list is a copy, so a caller may pass this part's own Frames() even though the removal below
// changes them.
void CTvaFileMetadataPart::InsertTagFrame(std::size_t position, std::vector<TagFramePtr> frames) {
    const CTpdLogScope scope("Tpd::TVA::CTvaFileMetadataPart::InsertTagFrame");
    Require(position <= m_frames.size(), E_INVALIDARG);
    const std::unordered_set<TagFramePtr> given(frames.begin(), frames.end());
    Require(!given.contains(nullptr), E_INVALIDARG, "ppTagFrames[n] is null.");

    // Frames that are about to move away from before the position would shift it. In A B C D,
    // putting B at 3 lowers the position to 2, and the result is A C B D.
    position -= std::ranges::count_if(std::span(m_frames).first(position),
                                      [&](const TagFramePtr& frame) { return given.contains(frame); });
    RemoveTagFrame(frames);
    m_frames.insert(m_frames.begin() + static_cast<std::ptrdiff_t>(position), frames.begin(), frames.end());
    m_modified = true;
}

void CTvaFileMetadataPart::RemoveTagFrame(std::span<const TagFramePtr> frames) {
    // Each pointer given removes one occurrence, because extract takes its entry out of the set. A
    // multiset is needed so that a frame given twice can be removed twice.
    std::unordered_multiset<TagFramePtr> toRemove(frames.begin(), frames.end());
    if (std::erase_if(m_frames, [&](const TagFramePtr& frame) { return !toRemove.extract(frame).empty(); }) != 0) {
        m_modified = true;
    }
}

DWORD CTvaFileMetadataPart::CalculationMetadataPartSize() const {
    if (m_frames.empty()) {
        return 0;
    }
    const ULONGLONG used = UsedSize(m_frames);
    // Keeps the size while the frames fit and the padding is within the allowance. With 3000 bytes
    // used and an allowance of 2048, a part of 5000 stays as it is, while one of 5100 or 2900 gets
    // a new size.
    if (const DWORD current = m_header.TotalSize(); used <= current && current <= used + m_paddingAllowance) {
        return current;
    }
    // Room for one more frame header, so that a reader meets a zero id before the end.
    const ULONGLONG size = RoundUp(used + STagFrameHeader::kSize, kSizeStep);
    // The header states the size without its own ten bytes. This limit also makes the cast to
    // DWORD lossless.
    Require(size - STagHeader::kSize <= STagHeader::kLargestBodySize, E_FAIL);
    return static_cast<DWORD>(size);
}

ULONGLONG CTvaFileMetadataPart::GetMetadataPartSize() const {
    const CTpdLogScope scope("Tpd::TVA::CTvaFileMetadataPart::GetMetadataPartSize");
    return Logged([&] { return CalculationMetadataPartSize(); }, "CalculationMetadataPartSize() failed.[0x%08X]");
}

bool CTvaFileMetadataPart::IsModified() const {
    // Frames can be edited through their shared pointers without this part being told, so their
    // own flags are asked as well.
    return m_modified || std::ranges::any_of(m_frames, &CTvaTagFrame::IsModified);
}

void CTvaFileMetadataPart::ReadFormFile(ITpdBasicFile& file) {
    const CTpdLogScope scope("Tpd::TVA::CTvaFileMetadataPart::ReadFormFile");
    // Clears the former content first: a header that cannot be read leaves an empty part, not the
    // old frames.
    Init();
    STagHeader::Image image{};
    Logged([&] { file.Read(image); }, "pFile->Read() failed.[0x%08X]");
    const std::optional<STagHeader> header = STagHeader::Decode(image);
    Require(header, E_FAIL);
    m_header = *header;

    DWORD room = m_header.bodySize;
    while (TagFramePtr frame = ReadTagFrame(file, room)) {
        // Cannot wrap below zero, since ReadTagFrame returns only frames that fit in the room.
        room -= STagFrameHeader::kSize + frame->GetFieldSize();
        m_frames.push_back(std::move(frame));
    }
    // Whatever the frames left over counts as acceptable padding, so a file that came with much of
    // it is not shrunk by the next edit. 5000 bytes left allow 5120, while 300 left allow the
    // usual 2048.
    m_paddingAllowance = std::max(kUsualPaddingAllowance, static_cast<DWORD>(RoundUp(room, kSizeStep)));
}

void CTvaFileMetadataPart::WriteToFile(ITpdBasicFile& file) {
    // The calculated size would be 0 here, and subtracting the header size from it would wrap.
    if (m_frames.empty()) {
        return;
    }
    const CTpdLogScope scope("Tpd::TVA::CTvaFileMetadataPart::WriteToFile");
    const DWORD size =
        Logged([&] { return CalculationMetadataPartSize(); }, "CalculationMetadataPartSize() failed.[0x%08X]");
    m_header.bodySize = size - STagHeader::kSize;
    m_modified = true; // the frames clear their own flags one by one, which a failure must not hide behind

    Logged([&] { file.Write(m_header.Encode()); }, "pFile->Write() failed.[0x%08X]");
    for (const TagFramePtr& frame : m_frames) {
        Logged([&] { frame->WriteToFile(file); }, "pFrame->WriteToFile() failed.[0x%08X]");
    }
    // The calculated size is never below the used size, so the difference cannot wrap; it may be
    // zero, which writes nothing.
    Logged([&] { WritePadding(file, size - UsedSize(m_frames)); }, "pFile->Write() failed.[0x%08X]");
    m_modified = false;
}

} // namespace Tpd::TVA
