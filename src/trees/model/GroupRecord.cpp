/*
 * Carries data between an item's properties and its information record. On writing, FrameTextOf
 * turns each frame into one text; on reading, ReadFrames takes plain texts back and ReadGroupHead
 * the numbers and pictures. A picture list is split over two frames, which FurtherPictures joins
 * and GroupPicturesOf takes apart again.
 */
#include "trees/model/GroupRecord.h"

#include "trees/model/PlayTime.h"
#include "trees/model/SortTables.h"

namespace {

constexpr wchar_t kPictureSeparator = L'|';

// The sort key frame has no row in the frame table, so it is matched first. value() throws for a
// frame without a property, such as kFurtherPicturesFrame, which FrameTextOf therefore handles
// before coming here.
EKivItemProperty PropertyIn(FourCC frame) {
    return frame == kSortKeyFrame ? e_lItemInfo_SortKey_Value : PropertyOfFrame(frame).value();
}

std::wstring FurtherPictures(ValueView pictures) {
    std::wstring joined;
    for (std::size_t i = 1; i < pictures.size(); ++i) {
        if (i > 1) {
            joined += kPictureSeparator;
        }
        joined += pictures[i].GetText();
    }
    return joined;
}

} // namespace

ValueList GroupPicturesOf(CFringeItem record) {
    // The first value keeps its place even when empty, since CRecordedFiles::AddPictures tells
    // first from further pictures by position.
    ValueList pictures{CKivBaseType::FromText(record.FindFrameText(kFirstPictureFrame).value_or(std::wstring()))};
    const std::wstring further = record.FindFrameText(kFurtherPicturesFrame).value_or(std::wstring());
    for (std::size_t begin = 0; begin < further.size();) {
        // Without the min, the last part would give npos, and end + 1 would wrap to 0 and start
        // over. For "A|B", end is 1 and then 3, and begin 4 ends the loop.
        const std::size_t end = std::min(further.find(kPictureSeparator, begin), further.size());
        if (end != begin) {
            pictures.push_back(CKivBaseType::FromText(further.substr(begin, end - begin)));
        }
        begin = end + 1;
    }
    return pictures;
}

std::wstring FrameTextOf(const CQadMediumContents& contents, ItemId item, FourCC frame) {
    if (frame == kFurtherPicturesFrame) {
        return FurtherPictures(contents.FindItemProperty(item, e_lItemFringe_ImageFilePath));
    }
    const ValueView values = contents.FindItemProperty(item, PropertyIn(frame));
    return values.empty() ? std::wstring() : values.front().GetText();
}

void WriteRecordHead(const CQadPropertyHelper& properties, CFringeItem record, ItemId item, WORD frameCount) {
    record.SetDuration(PlayTimeOrZero(properties, item));
    record.SetFrameCount(frameCount);
    record.SetFrameSize(CFringeItem::kFrameSize);
}

void WriteGroupHead(const CQadPropertyHelper& properties, CFringeGroupItem record, ItemId group, WORD frameCount) {
    record.SetPlaylistSyncId(properties.UlongOr(group, e_lItemInfo_PlaylistSyncId, 0));
    record.SetPlaylistRevision(properties.UlongOr(group, e_lItemInfo_PlaylistRevision, 0));
    WriteRecordHead(properties, record, group, frameCount);
}

void WriteFrames(const CQadMediumContents& contents, CFringeItem record, ItemId item, std::span<const FourCC> frames) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // A frame without a value is written as an empty text, so that the frames after it keep
        // their positions.
        record.SetFrameString(i, frames[i], FrameTextOf(contents, item, frames[i]));
    }
}

void ReadFrames(const CQadPropertyHelper& properties, CFringeItem record, ItemId item, std::span<const FourCC> frames) {
    for (const FourCC frame : frames) {
        // A frame for which the record gives no text leaves the property as it was.
        if (const std::optional<std::wstring> text = record.FindFrameText(frame)) {
            properties.SetItemText(item, PropertyIn(frame), *text);
        }
    }
}

void ReadGroupHead(CQadMediumContents& contents, CFringeGroupItem record, ItemId group) {
    contents.SetItemValue(group, e_lItemAudio_Duration, CKivBaseType::FromHyper(record.GetDuration()));
    contents.SetItemValue(group, e_lItemInfo_PlaylistSyncId, CKivBaseType::FromUlong(record.GetPlaylistSyncId()));
    contents.SetItemValue(group, e_lItemInfo_PlaylistRevision, CKivBaseType::FromUlong(record.GetPlaylistRevision()));
    Check(contents.SetItemProperty(group, e_lItemFringe_ImageFilePath, GroupPicturesOf(record)));
}

void ReadBlankGroupRecord(const CQadPropertyHelper& properties, CQadMediumContents& contents, ItemId group) {
    CRecordRun blank(0, CFringeGroupItem::kSize, Bytes(CFringeGroupItem::kSize));
    ReadGroupHead(contents, blank.At<CFringeGroupItem>(0), group);
    properties.SetItemText(group, e_lItemFringe_Title, L"");
}
