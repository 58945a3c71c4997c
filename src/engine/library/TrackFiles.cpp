/*
 * Carries a track's properties between the library and the tag of its audio file, in both
 * directions. Reading goes from MakeADFFringeToMediumContents through ReadTag, which fills empty
 * texts and passes over values that cannot be read. Writing goes from UpdateTrackFileTags through
 * PutText and PutBinary into an open file, which is updated only once the values have been put. A
 * separate table of texts steers each direction, and TrackFileTakes consults the writing one, so
 * that a caller can learn beforehand whether a text would be refused.
 */
#include "engine/library/TrackFiles.h"

#include "foundation/Trace.h"
#include "platform/Text.h"
#include "tva/conversion/QadTvaFilePropConv.h"
#include "tva/property/BinaryProperty.h"
#include "tva/property/FrameTable.h"
#include "tva/property/PropertyText.h"

using namespace Tpd::TVA;

namespace {

// ReadTag asks for these where the track holds no text. The sort texts of artist, title and album
// title have no row in kTextsToFile, so they are read but not written back.
constexpr std::array kTextsFromFile{
    e_lItemFringe_Era,
    e_lItemFringe_OriginalTrackNumber,
    e_lItemFringe_Composer,
    e_lItemFringe_Lyricist,
    e_lItemFringe_Publisher,
    e_lItemFringe_Title,
    e_lItemFringe_Artist,
    e_lItemFringe_AlbumTitle,
    e_lItemFringe_Genre,
    e_lItemFringe_Sort_Artist,
    e_lItemFringe_AlbumArtist,
    e_lItemFringe_AlbumArtistInitial,
    e_lItemFringe_Sort_Title,
    e_lItemFringe_Sort_AlbumTitle,
    e_lItemFringe_TrackCopyright,
    e_lItemFringe_ISRC,
    e_lItemFringe_Url_Publisher,
    e_lItemFringe_Url_Artist,
    e_lItemFringe_Sort_AlbumArtist,
};

struct STextToFile {
    EKivItemProperty id;
    std::size_t exactLength = 0; // of a text that must have one
};

// A property needs a row here to be written as a text; TrackFileTakes answers true for one
// without.
constexpr STextToFile kTextsToFile[] = {
    {e_lItemFringe_Title},
    {e_lItemFringe_Artist},
    {e_lItemFringe_AlbumTitle},
    {e_lItemFringe_Genre},
    {e_lItemFringe_OriginalTrackNumber},
    {e_lItemFringe_Era, 4},
    {e_lItemFringe_AlbumArtist},
    {e_lItemFringe_AlbumArtistInitial, 1},
    {e_lItemFringe_Sort_AlbumArtist},
    {e_lItemFringe_ISRC},
    {e_lItemFringe_TrackCopyright},
    {e_lItemFringe_Composer},
    {e_lItemFringe_Lyricist},
    {e_lItemFringe_Publisher},
    {e_lItemFringe_Url_Publisher},
    {e_lItemFringe_Url_Artist},
};

/// Hands the file's first value of the property to `store`. A value that cannot be read or stored is left out.
template <class Store>
void TakeFromFile(CQadTvaFile& file, EKivItemProperty id, Store&& store) {
    CKivVariantArray values;
    if (SUCCEEDED(file.GetPropertyByKivId(id, values)) && !values.empty()) {
        // The guard keeps a throw from `store`, such as a failed conversion, from ending the
        // reading of the other properties.
        Guarded([&] { store(values[0]); });
    }
}

/// Such as an artist's links. Of any other property only the first frame counts, as it is the one that is written.
bool FileHoldsSeveral(EKivItemProperty id) {
    // The row is found by way of the file's own property id. A property without a row counts as
    // having one value.
    const SPropertyRow* row = ConvertPropIdToFrameId(CQadTvaFile::ConvertKivPropIdToTvaPropId(id));
    return row && row->frames == EFrameCount::Several;
}

/// In file order. A value that cannot be made a text is left out.
void TakeTextsFromFile(CLibrary& library, ItemId track, EKivItemProperty id, CQadTvaFile& file) {
    CKivVariantArray values;
    if (FAILED(file.GetPropertyByKivId(id, values))) {
        return;
    }
    ValueList texts;
    // Three artist links all count, while three titles give 1 and an empty array gives 0.
    const std::size_t count = FileHoldsSeveral(id) ? values.size() : std::min<std::size_t>(values.size(), 1);
    for (const VARIANT& value : std::span(values.data(), count)) {
        // Guarded value by value, so that one that fails to convert costs only itself.
        Guarded([&] {
            const CVariant converted = CVariant::Converted(value, VT_BSTR);
            // The one-element view below points at this VARIANT, so `converted` must live until
            // the values have been moved into `texts`.
            const VARIANT& text = converted;
            std::ranges::move(library.properties.ItemVariantsToValues(id, {&text, 1}), std::back_inserter(texts));
        });
    }
    // With nothing usable in the file, the property is left as it was, not replaced by an empty
    // list.
    if (!texts.empty()) {
        Guarded([&] { Check(library.contents.SetItemProperty(track, id, texts)); });
    }
}

void ReadTag(CLibrary& library, ItemId track, CQadTvaFile& file) {
    const CQadPropertyHelper& properties = library.properties;
    for (const EKivItemProperty id : kTextsFromFile) {
        // A text that the library holds wins over the tag.
        if (properties.TextOrEmpty(track, id).empty()) {
            TakeTextsFromFile(library, track, id, file);
        }
    }
    // There is no such test here: a date in the file replaces the one held.
    TakeFromFile(file, e_lItemFringe_ReleaseDate, [&](const VARIANT& value) {
        CKivDateType date;
        if (value.vt == VT_BSTR) {
            // Where the text is refused, this inner guard lets the date be stored as SetText left
            // it. A failed conversion in the other branch reaches TakeFromFile's guard instead,
            // and nothing is stored.
            Guarded([&] { date.SetText(TextView(value.bstrVal)); });
        } else {
            date = CKivDateType(CVariant::Converted(value, VT_DATE).date);
        }
        properties.SetItemPropertyValue(track, e_lItemFringe_ReleaseDate, CVariant::FromDate(date.GetDate()));
    });
    if (!properties.Has(track, e_lItemAudio_RelativeVolume)) {
        TakeFromFile(file, e_lItemAudio_RelativeVolume, [&](const VARIANT& value) {
            const LONG volume = CQadTvaFilePropConv::ConvertRelativeVolumeToKiv(CVariant::Converted(value, VT_I4).lVal);
            properties.SetItemLong(track, e_lItemAudio_RelativeVolume, volume);
        });
    }
    // These two also replace what is held. The sound profile, which UpdateTrackFileTags writes, is
    // not read here.
    for (const EKivItemProperty id : {e_lItemFringe_MoodLogic, e_lItemFringe_MusicId}) {
        TakeFromFile(file, id, [&](const VARIANT& value) {
            if (const auto binary = ObjectOf<ITvaFileBinaryProperty>(value)) {
                properties.SetItemPropertyBytes(track, id, binary->GetData());
            }
        });
    }
}

// `values` must not be empty, and only its first text is measured. For the era, whose length must
// be 4, "1999" is written, an empty text puts an empty list, and "99" leaves the file's value as
// it is.
void PutText(CQadTvaFile& file, STextToFile row, ValueView values) {
    const std::size_t length = values.front().GetText().size();
    const EPropertyId fileId = CQadTvaFile::ConvertKivPropIdToTvaPropId(row.id);
    if (row.exactLength == 0 || length == row.exactLength) {
        file.PutProperty(fileId, CKivPropertyHelper::ValuesToVariants(values));
    } else if (length == 0) {
        file.PutProperty(fileId, {});
    }
}

// The track must hold the property, as its first value is taken without asking; the caller's
// `toWrite` sees to that.
void PutBinary(CQadMediumContents& contents, ItemId track, EKivItemProperty id, CQadTvaFile& file) {
    const ByteView bytes = contents.GetItemProperty(track, id).front().GetBytes();
    const bool isSoundProfile = id == e_lItemFringe_SoundProfile;
    VariantList values;
    // No bytes leave `values` empty, so the file is handed an empty list for the property.
    if (!bytes.empty()) {
        const ComPtr<ITvaFileBinaryProperty> binary = CreateBinaryProperty(bytes);
        if (isSoundProfile) {
            binary->PutProperty(eProp_Binary_Mime, CVariant::FromText(L"application/PRLXQ"));
        }
        values.push_back(CVariant::FromObject(binary.Get()));
    }
    file.PutProperty(CQadTvaFile::ConvertKivPropIdToTvaPropId(id), AsVariants(values));
    // An emptied value is cleared in the library as well.
    if (values.empty() || isSoundProfile) { // a sound profile is large, and is read from the file when asked for
        Check(contents.SetItemProperty(track, id, {}));
    }
}

} // namespace

bool TrackFileTakes(EKivItemProperty id, ValueView values) {
    const auto* row = std::ranges::find(kTextsToFile, id, &STextToFile::id);
    // True here means no objection: the property has no row, there is nothing to write, or the
    // length is left to PutText, which passes over a wrong one.
    if (row == std::end(kTextsToFile) || row->exactLength != 0 || values.empty()) {
        return true;
    }
    // The same conversion as in PutText, so that the check sees the values in the form in which
    // they would be put.
    const CKivVariantArray variants = CKivPropertyHelper::ValuesToVariants(values);
    return CheckMetadataProperty(CQadTvaFile::ConvertKivPropIdToTvaPropId(id), {variants.begin(), variants.end()});
}

// Any word but these two, zero included, gives TVA.
EKivFileFormat FileFormatOf(WORD formatWord) {
    return formatWord == 0xFFFF || formatWord == 0xFF80 ? e_lFileFormat_TVB : e_lFileFormat_TVA;
}

// The path comes from the track's number, so the item must have its number before this is called.
void OpenTrackFile(const CLibrary& library, ItemId track, DWORD openFlags, CQadTvaFile& file) {
    Check(
        file.OpenFile(library.player.FullPath(CQadTvaFile::MakeTrackFilePath(library.TrackNumber(track))), openFlags));
}

HRESULT MakeADFFringeToMediumContents(CLibrary& library, ItemId track) {
    return Traced(Untraced("CkoDeviceFormatTolvo::MakeADFFringeToMediumContents"), [&] {
        // The track is then left wholly alone: neither its audio fields nor
        // LoadCompletedFromAudioFile are set.
        if (library.changes.HasTagUpdate(library.contents.GetOriginalItem(track))) {
            return;
        }
        const CQadPropertyHelper& properties = library.properties;
        CQadTvaFile file;
        OpenTrackFile(library, track, kOpenForReading, file);
        // Replaces the rate that the codec word gave. AudioValuesOf gives none for a lossless
        // track with a lossy core, so such a track gets its rate here.
        properties.SetItemUlong(track, e_lItemAudio_BitRate, file.GetBitrate());
        properties.SetItemLong(track, e_lItemAudio_FileFormat,
                               FileFormatOf(file.GetAudioHeader().Get(STvaAudioHead::kFileFormat)));
        ReadTag(library, track, file);
        // A track that has a play time keeps it: its record holds it, and so do the sums of every group that counts it.
        if (!properties.Has(track, e_lItemAudio_Duration)) {
            // A duration of 0 is not stored, so the track still counts as having none and a later
            // call asks the file again.
            if (const ULONG duration = file.GetDuration(); duration != 0) {
                properties.SetItemHyper(track, e_lItemAudio_Duration, duration);
            }
        }
        properties.SetItemHyper(track, e_lItemAudio_DataSizeOnMedium, file.GetFileSize());
        // Set last, so that a failure above does not leave the track marked as complete.
        properties.SetItemBool(track, e_lItemInfo_LoadCompletedFromAudioFile, true);
    });
}

HRESULT UpdateTrackFileTags(CLibrary& library, ItemId track, const std::set<EKivItemProperty>& changed) {
    return Traced(Untraced("CkoDeviceFormatTolvo::UpdateTrackFileTags"), [&] {
        // PutText and PutBinary rely on a first value being there, so a property must be held as
        // well as changed.
        const auto toWrite = [&](EKivItemProperty id) {
            return changed.contains(id) && library.properties.Has(track, id);
        };
        CQadTvaFile file;
        OpenTrackFile(library, track, kOpenForUpdate, file);
        for (const STextToFile& row : kTextsToFile) {
            if (toWrite(row.id)) {
                PutText(file, row, library.contents.GetItemProperty(track, row.id));
            }
        }
        if (constexpr auto id = e_lItemAudio_RelativeVolume; changed.contains(id)) {
            // Unlike the texts, a changed volume that the track no longer holds is still written,
            // as 0.
            const CVariant volume =
                CVariant::FromLong(toWrite(id) ? library.properties.GetOneItemPropertyLong(track, id) : 0);
            file.PutProperty(eProp_Audio_RelativeVolume, MakeVariantArray(volume));
        }
        for (const EKivItemProperty id : {e_lItemFringe_MoodLogic, e_lItemFringe_MusicId, e_lItemFringe_SoundProfile}) {
            if (toWrite(id)) {
                PutBinary(library.contents, track, id, file);
            }
        }
        // Reached only if nothing above threw. A failure of either step becomes the method's
        // result.
        Check(file.UpdateFile());
        Check(file.CloseFile());
    });
}
