// Between a group's properties and its information record.
#pragma once

#include "database/FringeItem.h"
#include "device/DevicePropertyCheck.h"
#include "model/PropertyHelper.h"

inline constexpr FourCC kTitleFrame = "TIT2"_4cc;
inline constexpr FourCC kSortKeyFrame = "XSOT"_4cc;
inline constexpr FourCC kFirstPictureFrame = "PICP"_4cc;
/// All pictures but the first, joined.
inline constexpr FourCC kFurtherPicturesFrame = "PIC0"_4cc;

/// The frames of a group of the basic group tree or of the user playlist, in their order.
inline constexpr std::array kFullGroupFrames{kTitleFrame, "TPE1"_4cc,         "TCON"_4cc,
                                             "TSOP"_4cc,  kFirstPictureFrame, kFurtherPicturesFrame};

constexpr FringeFrames FullFringeFrames() {
    FringeFrames frames{};
    std::ranges::copy(kFullGroupFrames, frames.begin());
    return frames;
}

/// What the frame holds for this group or track; empty without a value.
std::wstring FrameTextOf(const CQadMediumContents& contents, ItemId item, FourCC frame);
/// Writes the duration, the frame count and the frame size.
void WriteRecordHead(const CQadPropertyHelper& properties, CFringeItem record, ItemId item, WORD frameCount);
/// The same with the playlist sync id and revision.
void WriteGroupHead(const CQadPropertyHelper& properties, CFringeGroupItem record, ItemId group, WORD frameCount);
/// Writes the frames at the positions that they have in the list.
void WriteFrames(const CQadMediumContents& contents, CFringeItem record, ItemId item, std::span<const FourCC> frames);

/// Gives the item the text of each of these frames that the record has.
void ReadFrames(const CQadPropertyHelper& properties, CFringeItem record, ItemId item, std::span<const FourCC> frames);
/// The stored values of the group's pictures, as its `e_lItemFringe_ImageFilePath`. The first is there even when it is
/// empty.
ValueList GroupPicturesOf(CFringeItem record);
/// Gives the group its duration, playlist sync id, revision and pictures.
void ReadGroupHead(CQadMediumContents& contents, CFringeGroupItem record, ItemId group);
/// For a group whose record is not written yet: all that an empty record would give it, and an empty title.
void ReadBlankGroupRecord(const CQadPropertyHelper& properties, CQadMediumContents& contents, ItemId group);
