/*
 * Fills the items of groups and tracks from their information records, and completes tracks that
 * still lack theirs later on. CacheTrackInfo walks the tracks in number order over runs of
 * records. Each track is either read by CacheTrack or, where a commit was cut short before writing
 * its record, built by RebuildTrack from its audio file. Both paths set LoadCompleted, by which
 * CompleteTrackInfo tells what is left to do. Groups without a record and rebuilt tracks are also
 * marked in the library's changes, for the next commit to write.
 */
#include "engine/load/InfoRecords.h"

#include "engine/library/TrackFiles.h"
#include "platform/Files.h"
#include "trees/model/SortTables.h"
#include "tva/conversion/QadTvaFilePropConv.h"

using namespace Tpd::TVA;

namespace {

// Stored only for the codec concerned; AudioValuesOf gives 0 to a track of any other codec.
constexpr ULONG kQubra3FrameLength = 1024;
constexpr ULONG kQubraXFrameLength = 2048;

using AudioValues = std::vector<std::pair<EKivItemProperty, CKivBaseType>>;

/// All that follows from a codec word. Throws E_FAIL for an unknown codec.
AudioValues AudioValuesOf(DWORD codecWord) {
    using Convert = CQadTvaFilePropConv;
    using Value = CKivBaseType;
    STvaAudioHead head;
    // The codec word is all that the head needs here, so no audio file is opened and tracks with
    // equal words can share the result.
    head.Set(STvaAudioHead::kCodecWord, codecWord);
    const std::unique_ptr<CTvaCodecInfo> codec = CTvaCodecInfo::CreateCodecInfo(head);
    const ECodecType type = codec->GetCodecType();
    ULONG frequency = 0;
    // A frequency that cannot be had is no failure: it stays 0 and is converted as such.
    Guarded([&] { frequency = codec->GetAudioFrequency(); });

    // Channels are counted in hundredths, so two channels give 200.
    AudioValues values{
        {e_lItemAudio_Codec, Value::FromLong(Convert::ConvertCodecTypeToKiv(type))},
        {e_lItemAudio_SamplingRate, Value::FromLong(Convert::ConvertSamplingRateToKiv(frequency))},
        {e_lItemAudio_NumberOfChannelsx100, Value::FromUlong(codec->GetChannels() * 100)},
        {e_lItemAudio_StereoCompression, Value::FromLong(Convert::ConvertChannelModeToKiv(codec->GetChannelMode()))},
        {e_lItemAudio_QuantizationBitLength, Value::FromUlong(codec->GetBitLength())},
        {e_lItemAudio_Emphasis, Value::FromBool(codec->GetEmphasis() > 0)},
        {e_lItemAudio_FrameLengthForQUBRA3, Value::FromUlong(type == ECodecType::Qb3 ? kQubra3FrameLength : 0)},
        {e_lItemAudio_FrameLengthForQUBRAX, Value::FromUlong(type == ECodecType::Qbx ? kQubraXFrameLength : 0)},
        {e_lItemAudio_TvaCodecInfo, Value::FromUlong(codecWord)},
    };
    // The bit rate of a lossless track with a lossy core is in its audio file alone.
    if (type != ECodecType::QalOverQbx && type != ECodecType::QalOverQb3) {
        values.emplace_back(e_lItemAudio_BitRate, Value::FromUlong(codec->GetBitrate()));
    }
    return values;
}

void SetAudioValues(CLibrary& library, ItemId track, const AudioValues& audio) {
    for (const auto& [id, value] : audio) {
        library.contents.SetItemValue(track, id, value);
    }
}

void SetFilePath(CLibrary& library, SNumberedItem track) {
    const std::wstring path = library.player.FullPath(CQadTvaFile::MakeTrackFilePath(track.number));
    library.properties.SetItemText(track.item, e_lItemInfo_FileName, FileNameOf(path));
    library.properties.SetItemText(track.item, e_lItemInfo_FilePath, path);
}

void CacheTrack(CLibrary& library, CFringeTrackItem record, SNumberedItem track, const AudioValues& audio) {
    const CQadPropertyHelper& properties = library.properties;
    const ItemId item = track.item;
    ReadFrames(properties, record, item, kTrackFrames);
    SetFilePath(library, track);
    properties.SetItemUlong(item, e_lItemInfo_FileFormatId, record.GetFileFormatId());
    // The same word serves twice: it is turned into a file format here and stored whole as E_ID
    // below.
    properties.SetItemLong(item, e_lItemAudio_FileFormat, FileFormatOf(record.GetEId()));
    SetAudioValues(library, item, audio);
    properties.SetItemHyper(item, e_lItemAudio_Duration, record.GetDuration());
    properties.SetItemUlong(item, e_lItemRight_E_ID, record.GetEId());
    // Set last, so that a track whose record fails part way still counts as lacking it in
    // LacksRecord.
    properties.SetItemBool(item, e_lItemInfo_LoadCompleted, true);
}

/// While the track's texts are at hand.
void NoteKeys(const CLibrary& library, SNumberedItem track, CTrackMap& keys) {
    // Holds one digest for each entry of kDigestedKeyFrames, at the same position.
    CTrackMap::KeyDigests digests{};
    for (std::size_t key = 0; key < kDigestedKeyFrames.size(); ++key) {
        const std::optional<std::wstring_view> text =
            HeldKeyText(library.contents, track.item, PropertyOfFrame(kDigestedKeyFrames[key]).value());
        // A text that is not at hand is noted as unknown, rather than digested as if it were
        // empty.
        digests[key] = text ? DigestOfKey(*text) : kUnknownKey;
    }
    keys.NoteKeys(track.number, digests);
}

/// All that a record would hold, from the track's audio file.
void RebuildTrack(CLibrary& library, SNumberedItem track) {
    SetFilePath(library, track);
    {
        // The inner block ends this file object before MakeADFFringeToMediumContents opens the
        // same file for itself.
        CQadTvaFile file;
        OpenTrackFile(library, track.item, kOpenForReading, file);
        // Must come before the tag is read: the bit rate that the codec word gives then yields to
        // the file's own.
        SetAudioValues(library, track.item, AudioValuesOf(file.GetAudioHeader().Get(STvaAudioHead::kCodecWord)));
    }
    // Adds the texts, duration and size. A failure is thrown on, as there is no record to fall
    // back on.
    Check(MakeADFFringeToMediumContents(library, track.item));
    library.properties.SetItemBool(track.item, e_lItemInfo_LoadCompleted, true);
    library.changes.MarkRecord(track.item);
    // CacheToMediumContents looks for this change to decide whether the records must first pass
    // RequireWritableInPlace.
    library.changes.RaiseHalfWrittenTaken();
}

bool LacksRecord(const CLibrary& library, ItemId item) {
    // A group does not count as lacking a record here, whatever its flags.
    return library.contents.GetItemType(item) == e_lItem_Component &&
           !library.properties.IsSet(item, e_lItemInfo_LoadCompleted);
}

} // namespace

bool CacheGroupInfo(CLibrary& library, CRecordRun& records, SNumberedItem group) {
    // Numbers start at 1 and records at index 0, so number 0 would point before the first record.
    Require(group.number != 0, E_KIV_BADFORMAT);
    const std::optional<CFringeGroupItem> record = records.Find<CFringeGroupItem>(group.number - 1);
    if (!record) {
        ReadBlankGroupRecord(library.properties, library.contents, group.item);
        library.changes.MarkRecord(group.item);
        library.changes.RaiseHalfWrittenTaken();
        // Makes CacheInfoRecords update the tree's counts once the tracks are done.
        return true;
    }
    ReadFrames(library.properties, *record, group.item, std::array{kTitleFrame, "TPE1"_4cc, "TCON"_4cc, "TSOP"_4cc});
    ReadGroupHead(library.contents, *record, group.item);
    return false;
}

std::vector<ItemId> CacheTrackInfo(CLibrary& library, CBaseBlock& block, std::vector<SNumberedItem> tracks,
                                   CTrackMap* keys) {
    // Sorts its own copy, so the caller's order stands. With ascending numbers, testing the upper
    // end of the run is enough, and the reading only moves forwards.
    std::ranges::sort(tracks, {}, &SNumberedItem::number);
    std::unordered_map<DWORD, AudioValues> audioByCodecWord;
    std::vector<ItemId> rebuilt;
    CRecordRun run;
    for (const SNumberedItem& track : tracks) {
        Require(track.number != 0, E_KIV_BADFORMAT);
        const std::size_t index = track.number - 1;
        // If the run starts at index 0 and holds 64 records, track 65 has index 64 and starts a
        // new run there. A run begins at the track that needs it, so gaps between numbers are
        // skipped.
        if (index >= run.GetIndex() + run.Count()) {
            run = block.ReadChildBlocks(index, CKivFormatFringeFile::kRunLength);
        }
        // A commit writes a new track's record before it counts it: behind the count, a record that is not there or
        // holds nothing was never written.
        if (index >= block.GetChildCount()) {
            // With a count of 10, track 11 has index 10 and may be rebuilt, while track 10 has
            // index 9 and must have a proper record.
            if (const auto unwritten = run.Find<CFringeItem>(index - run.GetIndex());
                !unwritten || unwritten->IsBlank()) {
                RebuildTrack(library, track);
                rebuilt.push_back(track.item);
                continue;
            }
        }
        // A record behind the count that does hold something is read like any other.
        const auto record = InformationRecordAt<CFringeTrackItem>(run, index - run.GetIndex(), E_KIV_BADFORMAT);
        // The reference points into the map, so later tracks with the same word reuse the values.
        // An empty list means that the word is new, since AudioValuesOf gives at least nine
        // entries.
        AudioValues& audio = audioByCodecWord[record.GetCodecInfo()];
        if (audio.empty()) {
            audio = AudioValuesOf(record.GetCodecInfo());
        }
        CacheTrack(library, record, track, audio);
        // Rebuilt tracks do not get this far, and CompleteTrackInfo passes no keys.
        if (keys) {
            NoteKeys(library, track, *keys);
        }
    }
    return rebuilt;
}

HRESULT CompleteTrackInfo(CLibrary& library, ItemId item) {
    return Guarded([&] {
        if (!LacksRecord(library, item)) {
            return;
        }
        // One read of the file serves the whole group: siblings without a record are completed
        // along with `item`, so that a later call for one of them ends at the test above.
        std::vector<SNumberedItem> tracks;
        for (const ItemId sibling : library.contents.GetAllChildItems(library.contents.GetParentItem(item))) {
            if (LacksRecord(library, sibling)) {
                // The values go to the original item, although the test was made on the sibling.
                tracks.push_back(
                    {static_cast<WORD>(library.TrackNumber(sibling)), library.contents.GetOriginalItem(sibling)});
            }
        }
        CKivFormatFringeTrkFile file(library.player.DeviceId());
        file.RequireFileHeader();
        CBaseBlock block = file.ReadBlock();
        // The answer is not needed: the loop below files every track completed here, whether its
        // record was read or rebuilt.
        CacheTrackInfo(library, block, tracks);
        for (const SNumberedItem& track : tracks) {
            library.trees.AddTrackToExtTrees(track.item, ETrackOrigin::Rebuilt);
        }
    });
}
