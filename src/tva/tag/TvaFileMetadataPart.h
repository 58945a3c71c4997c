#pragma once

#include "tva/tag/TagHeader.h"
#include "tva/tag/TypedFrames.h"

#include <optional>
#include <span>
#include <vector>

namespace Tpd::TVA {

/// What tells a frame from others.
struct STagFrameId {
    FourCC id;
    std::optional<std::wstring> description; // empty for a kind without one; none when it cannot be decoded
};

/// The tag part of one audio file: its header, and its frames in file order. Ids may repeat.
class CTvaFileMetadataPart {
public:
    static STagFrameId GetTagFrameID(const CTvaTagFrame& frame);

    const STagHeader& GetTagHeader() const { return m_header; }
    void SetTagHeader(const STagHeader& header);

    const std::vector<TagFramePtr>& Frames() const { return m_frames; }
    std::size_t GetTagFrameCount() const { return m_frames.size(); }
    /// E_INVALIDARG unless the index is below the count.
    const TagFramePtr& GetTagFrame(std::size_t index) const;
    /// E_FAIL for a frame that is not here.
    std::size_t GetTagFrameIndex(const TagFramePtr& frame) const;

    /// The first frame with this id and, when one is given, exactly this description. Null when there is none.
    TagFramePtr FindTagFrame(FourCC id, std::optional<std::wstring_view> description = {}) const;
    /// All such frames. But a description that ends in '#' finds the frames of any id whose descriptions have
    /// something in its place.
    std::vector<TagFramePtr> FindTagFrameList(FourCC id, std::optional<std::wstring_view> description = {}) const;

    /// Puts the frames before the one now at `position`; those that are here already move. E_INVALIDARG for a position
    /// above the count or a null frame.
    void InsertTagFrame(std::size_t position, std::vector<TagFramePtr> frames);
    /// Frames that are not here are ignored.
    void RemoveTagFrame(std::span<const TagFramePtr> frames);

    /// The size that `WriteToFile` will write: 0 without frames, and the present one while that suits the frames, so
    /// that most edits move no audio. E_FAIL when the header could not state it.
    DWORD CalculationMetadataPartSize() const;
    ULONGLONG GetMetadataPartSize() const;
    bool IsModified() const;

    /// Reads at the file's position. A damaged frame ends the frames, and is no failure.
    void ReadFormFile(ITpdBasicFile& file);
    /// Writes at the file's position.
    void WriteToFile(ITpdBasicFile& file);

private:
    static constexpr DWORD kUsualPaddingAllowance = 2048;

    void Init();

    STagHeader m_header;
    std::vector<TagFramePtr> m_frames;
    bool m_modified = false;
    DWORD m_paddingAllowance = kUsualPaddingAllowance; // more padding than this makes the part shrink
};

} // namespace Tpd::TVA
