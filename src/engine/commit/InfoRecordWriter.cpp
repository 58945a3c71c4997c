#include "engine/commit/InfoRecordWriter.h"

#include "engine/library/TrackFiles.h"
#include "engine/load/InfoRecords.h"

namespace {

constexpr WORD kDefaultEId = 1;

struct SCodecWord {
    EKivCodec codec;
    ULONG bitRate;
    DWORD word;
};

constexpr SCodecWord kCodecWords[] = {
    {e_lCodec_PCM, 1411200, 0x04002900},   {e_lCodec_QUBRA3, 66000, 0x00022018},  {e_lCodec_QUBRA3, 105000, 0x00002026},
    {e_lCodec_QUBRA3, 132000, 0x00002030}, {e_lCodec_QUBRAX, 32000, 0x01002817},  {e_lCodec_QUBRAX, 48000, 0x01002822},
    {e_lCodec_QUBRAX, 64000, 0x0100282E},  {e_lCodec_QUBRAX, 96000, 0x01002845},  {e_lCodec_QUBRAX, 128000, 0x0100285C},
    {e_lCodec_QUBRAX, 160000, 0x01002874}, {e_lCodec_QUBRAX, 192000, 0x0100288B}, {e_lCodec_QUBRAX, 256000, 0x010028B9},
    {e_lCodec_QUBRAX, 320000, 0x010028E8}, {e_lCodec_QUBRAX, 352000, 0x010028FF},
};

/// No later commit can write the tags of such a track: they live on in its record alone.
bool IsGone(HRESULT result) {
    return result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) || result == HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
}

DWORD CodecWordOf(const CQadPropertyHelper& properties, ItemId track) {
    if (properties.Has(track, e_lItemAudio_Codec)) {
        const LONG codec = properties.GetOneItemPropertyLong(track, e_lItemAudio_Codec);
        const ULONG bitRate = properties.UlongOr(track, e_lItemAudio_BitRate, 0);
        for (const SCodecWord& row : kCodecWords) {
            if (row.codec == codec && row.bitRate == bitRate) {
                return row.word;
            }
        }
    }
    return properties.UlongOr(track, e_lItemAudio_TvaCodecInfo, 0);
}

std::map<WORD, ItemId> ChangedByNumber(const CLibrary& library, EKivItem type, EKivItemProperty number) {
    std::map<WORD, ItemId> items;
    for (const ItemId item : library.changes.ModifiedItems()) {
        if (library.contents.GetItemType(item) == type) {
            items.emplace(library.properties.GetOneItemProperty(item, number), item);
        }
    }
    return items;
}

void MakeTrackFringeRecord(const CLibrary& library, CFringeTrackItem record, ItemId track) {
    const CQadPropertyHelper& properties = library.properties;
    record.SetFileFormatId(static_cast<WORD>(properties.UlongOr(track, e_lItemInfo_FileFormatId, 0)));
    record.SetEId(static_cast<WORD>(properties.UlongOr(track, e_lItemRight_E_ID, kDefaultEId)));
    record.SetCodecInfo(CodecWordOf(properties, track));
    WriteRecordHead(properties, record, track, std::max(record.GetFrameCount(), CKivFormatFringeTrkFile::kFrameCount));
    WriteFrames(library.contents, record, track, kTrackFrames);
}

} // namespace

void MarkAllModified(CLibrary& library, EKivItem type) {
    for (const ItemId item : library.contents.GetDescendantItems(library.basicTree.GetRootItemId(), type)) {
        library.changes.MarkRecord(item);
    }
}

void UpdateGroupFringe(CLibrary& library) {
    const WORD frames = library.mode.GroupFrameCount();
    CKivFormatFringeGrpFile file(library.player.DeviceId(), kBasicTreeNumber);
    if (!file.ReadFileHeader()) {
        MarkAllModified(library, e_lItem_Container);
        file.CreateNewFile(library.GetFileVersion(), frames);
    }
    file.WriteRecords(frames, ChangedByNumber(library, e_lItem_Container, e_lItemRight_GroupDescriptorNumber),
                      [&](CRecordRun& run, std::size_t n, ItemId group) {
                          const auto record = run.At<CFringeGroupItem>(n);
                          WriteGroupHead(library.properties, record, group, std::max(record.GetFrameCount(), frames));
                          WriteFrames(library.contents, record, group, std::span(kFullGroupFrames).first(frames));
                      });
}

HRESULT UpdateTrackFringe(CLibrary& library) {
    CKivFormatFringeTrkFile file(library.player.DeviceId());
    if (!file.ReadFileHeader()) {
        MarkAllModified(library, e_lItem_Component);
        file.CreateNewFile(library.GetFileVersion());
    }
    const std::map<WORD, ItemId> tracks =
        ChangedByNumber(library, e_lItem_Component, e_lItemRight_TrackDescriptorNumber);
    file.WriteRecords(CKivFormatFringeTrkFile::kFrameCount, tracks, [&](CRecordRun& run, std::size_t n, ItemId track) {
        MakeTrackFringeRecord(library, run.At<CFringeTrackItem>(n), track);
    });

    HRESULT result = S_OK;
    for (const auto& [number, track] : tracks) {
        if (library.changes.HasTagUpdate(track)) {
            const HRESULT tagged = UpdateTrackFileTags(library, track, library.changes.TagUpdate(track));
            // A file that is there may take them at the next commit; one that has gone is reported by this one alone.
            if (SUCCEEDED(tagged) || IsGone(tagged)) {
                library.changes.UnmarkTags(track);
            }
            result = FAILED(result) ? result : tagged;
        }
    }
    return result;
}
