// From the information records of the basic group tree's items to their properties.
#pragma once

#include "engine/library/Library.h"
#include "trees/model/TreeRecords.h"

/// The frames of a track's record, in their order.
inline constexpr std::array kTrackFrames{kTitleFrame, "TPE1"_4cc, "TALB"_4cc, "TCON"_4cc, "TSOP"_4cc};

struct SNumberedItem {
    WORD number;
    ItemId item;
};

// Failures are thrown. An item whose record is not there yet, as a commit cut short after the basic group tree leaves
// it, is taken all the same, and its record is to be written: a group untitled, a track from its audio file. Each
// answers whether it took one so.
bool CacheGroupInfo(CLibrary& library, CRecordRun& records, SNumberedItem group);
/// Reads the records in long runs, by ascending number, and notes in `keys` what they give of each track's keys.
/// Answers the tracks taken from their audio files.
std::vector<ItemId> CacheTrackInfo(CLibrary& library, CBaseBlock& block, std::vector<SNumberedItem> tracks,
                                   CTrackMap* keys = nullptr);

/// Reads the record of a track that lacks it, and those of its siblings. Costs nothing for any other item.
HRESULT CompleteTrackInfo(CLibrary& library, ItemId item);
