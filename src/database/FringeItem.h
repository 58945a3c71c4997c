// Information records: what a player shows of a tree, a group or a track.
#pragma once

#include "database/RecordRun.h"

#include <string>

/// A head of 16 bytes, then frames of 128 that each hold one text.
class CFringeItem : public CBaseChildBlock {
public:
    static constexpr WORD kSize = 16;
    static constexpr WORD kFrameSize = 128;
    /// In UTF-16 units. Longer texts are cut.
    static constexpr std::size_t kMaxTextLength = 60;

    using CBaseChildBlock::CBaseChildBlock;

    static constexpr WORD SizeWith(std::size_t frames) { return static_cast<WORD>(kSize + frames * kFrameSize); }

    DWORD GetDuration() const { return Get(kDuration); }
    void SetDuration(DWORD duration) const { Set(kDuration, duration); }
    WORD GetFrameCount() const { return Get(kFrameCountField); }
    void SetFrameCount(WORD count) const { Set(kFrameCountField, count); }
    WORD GetFrameSize() const { return Get(kFrameSizeField); }
    void SetFrameSize(WORD size) const { Set(kFrameSizeField, size); }
    /// False for a record that lies in a block whose child size is not the size of its records.
    bool HoldsDeclaredFrames() const { return GetFrameCount() <= FrameCapacity(); }

    /// The text of the first frame with the id. None also when that frame has an encoding that we do not read.
    std::optional<std::wstring> FindFrameText(FourCC id) const;
    /// The same; throws E_KIV_NOVALUE without the frame, E_KIV_BADFORMAT for its encoding.
    std::wstring GetFrameText(FourCC id) const;
    /// Throws E_KIV_NOVALUE when the record has no room for such a frame.
    void SetFrameString(std::size_t frame, FourCC id, std::wstring_view text) const;
    /// Into the frame that has the id, or else the first that has none. False when there is neither.
    bool SetFrameStringInRecord(FourCC id, std::wstring_view text) const;

private:
    static constexpr SField<DWORD> kDuration{8};
    static constexpr SField<WORD> kFrameCountField{12};
    static constexpr SField<WORD> kFrameSizeField{14};

    std::size_t FrameCapacity() const { return (GetBytes().size() - kSize) / kFrameSize; }
    ByteSpan Frame(std::size_t frame) const { return GetBytes().subspan(kSize + frame * kFrameSize, kFrameSize); }
    std::optional<std::size_t> FindFrame(FourCC id) const;
};

/// Record `n` of the run, which must hold the frames that it declares. Throws `otherwise`.
template <class Record>
Record InformationRecordAt(CRecordRun& run, std::size_t n, HRESULT otherwise) {
    const Record record = run.At<Record>(n, otherwise);
    Require(record.HoldsDeclaredFrames(), otherwise);
    return record;
}

class CFringeGroupItem : public CFringeItem {
public:
    using CFringeItem::CFringeItem;

    DWORD GetPlaylistSyncId() const { return Get(kSyncId); }
    void SetPlaylistSyncId(DWORD id) const { Set(kSyncId, id); }
    DWORD GetPlaylistRevision() const { return Get(kRevision); }
    void SetPlaylistRevision(DWORD revision) const { Set(kRevision, revision); }

private:
    static constexpr SField<DWORD> kSyncId{0};
    static constexpr SLittleEndianField<DWORD> kRevision{4};
};

class CFringeTrackItem : public CFringeItem {
public:
    using CFringeItem::CFringeItem;

    WORD GetFileFormatId() const { return Get(kFileFormatId); }
    void SetFileFormatId(WORD id) const { Set(kFileFormatId, id); }
    WORD GetEId() const { return Get(kEId); }
    void SetEId(WORD id) const { Set(kEId, id); }
    DWORD GetCodecInfo() const { return Get(kCodecInfo); }
    void SetCodecInfo(DWORD word) const { Set(kCodecInfo, word); }

private:
    static constexpr SLittleEndianField<WORD> kFileFormatId{0};
    static constexpr SField<WORD> kEId{2};
    static constexpr SField<DWORD> kCodecInfo{4};
};
