/*
 * Answers every question about key frames and sort kinds from constant tables. FindSortKind gives
 * the rule for tracks and FindSortPair the one for groups under a key frame; both build it with
 * RuleOf, which adds the tag source from kFrames. TrackSortProperty and GroupSortProperty reduce
 * such a rule to the property of its sort key frame.
 */
#include "trees/model/SortTables.h"

#include "platform/Table.h"

namespace {

// Several rows of kFrames share this frame, so only the description beside it tells their texts
// apart.
constexpr FourCC kUserText = "TXXX"_4cc;

struct SFrame {
    FourCC id;
    // Whether FindKeyFrame accepts the frame; the others serve to sort by or to look up a
    // property.
    bool isKey;
    // None for a frame such as POPM, which is a known key all the same: FindKeyFrame answers it
    // with an empty source, not with none.
    std::optional<EKivItemProperty> property = {};
    STagSource source = {};
};

constexpr SFrame kFrames[] = {
    {"TALB"_4cc, true, e_lItemFringe_AlbumTitle, {"TALB"_4cc}},
    {"TIT2"_4cc, true, e_lItemFringe_Title, {"TIT2"_4cc}},
    {"TPE1"_4cc, true, e_lItemFringe_Artist, {"TPE1"_4cc}},
    {"TCOM"_4cc, true, e_lItemFringe_Composer, {"TCOM"_4cc}},
    {"TEXT"_4cc, true, e_lItemFringe_Lyricist, {"TEXT"_4cc}},
    {"TYER"_4cc, true, e_lItemFringe_Era, {"TYER"_4cc}},
    {"TPUB"_4cc, true, e_lItemFringe_Publisher, {"TPUB"_4cc}},
    {"TCON"_4cc, true, e_lItemFringe_Genre, {"TCON"_4cc}},
    {"TDRL"_4cc, true, e_lItemFringe_ReleaseDate, {kUserText, L"TVR_TRLDA"}},
    {"APE1"_4cc, true, e_lItemFringe_AlbumArtist, {kUserText, L"TVR_ATPE1"}},
    {"AP1I"_4cc, true, e_lItemFringe_AlbumArtistInitial, {kUserText, L"TVR_RUZ1I"}},
    {"PCNT"_4cc, true, e_lItemAudio_CumulativePlayCount},
    {"POPM"_4cc, true},
    {"TBPM"_4cc, true},
    {"TRDA"_4cc, true},
    {"TOWN"_4cc, true},
    {"TENC"_4cc, true},
    {"TKEY"_4cc, true},
    {"TMOO"_4cc, true},
    {"RATE"_4cc, true},
    {"OBTF"_4cc, true},
    {"CTRY"_4cc, true},
    {"TSOT"_4cc, false, e_lItemFringe_Sort_Title, {kUserText, L"TVR_TIT2S"}},
    {"TSOA"_4cc, false, e_lItemFringe_Sort_AlbumTitle, {kUserText, L"TVR_ALBMS"}},
    {"TSOP"_4cc, false, e_lItemFringe_Sort_Artist, {kUserText, L"TVR_TPE1S"}},
    {"TRCK"_4cc, false, e_lItemFringe_OriginalTrackNumber, {kUserText, L"TVR_TRACK"}},
    {"PICP"_4cc, false, e_lItemFringe_ImageFilePath},
};

/// A key frame that a sort kind can order groups of, and the frame that it then goes by, if another.
struct SGroupKey {
    FourCC keyFrame;
    // The default reads keyFrame, which must therefore be declared first. Under kReadingKeys, TALB
    // sorts by TSOA, while APE1 names no other frame and sorts by itself.
    FourCC sortKeyFrame = keyFrame;
};

constexpr SGroupKey kTextKeys[] = {{"TALB"_4cc}, {"TIT2"_4cc}, {"TPE1"_4cc}, {"TCOM"_4cc}, {"TEXT"_4cc},
                                   {"TPUB"_4cc}, {"TCON"_4cc}, {"TOWN"_4cc}, {"TENC"_4cc}, {"TMOO"_4cc},
                                   {"OBTF"_4cc}, {"CTRY"_4cc}, {"APE1"_4cc}, {"AP1I"_4cc}};
// No key is both here and in kTextKeys, so TTNA with TALB gives no rule, and neither does TTCC
// with PCNT.
constexpr SGroupKey kNumberKeys[] = {{"PCNT"_4cc}, {"POPM"_4cc}, {"TBPM"_4cc}, {"TYER"_4cc}, {"RATE"_4cc}};
constexpr SGroupKey kReadingKeys[] = {
    {"TALB"_4cc, "TSOA"_4cc}, {"TIT2"_4cc, "TSOT"_4cc}, {"TPE1"_4cc, "TSOP"_4cc}, {"APE1"_4cc}};

struct SSortKind {
    FourCC id;
    ESortOrder order;
    FourCC trackSortKeyFrame;
    // Left empty for YEAR and TRNO, which order tracks only: FindSortPair finds no rule for them
    // with any key frame.
    std::span<const SGroupKey> groupKeys = {};
};

constexpr SSortKind kSortKinds[] = {
    {"TTCC"_4cc, ESortOrder::Text, "TIT2"_4cc, kTextKeys},
    {"TTNA"_4cc, ESortOrder::NumberAscending, "TIT2"_4cc, kNumberKeys},
    {"TTND"_4cc, ESortOrder::NumberDescending, "TIT2"_4cc, kNumberKeys},
    {"KANA"_4cc, ESortOrder::Text, "TSOT"_4cc, kReadingKeys},
    {"YEAR"_4cc, ESortOrder::NumberDescending, "TYER"_4cc},
    {"TRNO"_4cc, ESortOrder::NumberAscending, "TRCK"_4cc},
    {"UAJP"_4cc, ESortOrder::Text, "TSOT"_4cc, kReadingKeys},
    {"UAEN"_4cc, ESortOrder::Text, "TSOT"_4cc, kReadingKeys},
    {"UAKO"_4cc, ESortOrder::Text, "TSOT"_4cc, kReadingKeys},
};

// The row is used without a null check, so every sort key frame named in kSortKinds or in the
// group key lists needs a row in kFrames.
SSortRule RuleOf(const SSortKind& kind, FourCC sortKeyFrame) {
    return {kind.order, sortKeyFrame, FindRow(kFrames, sortKeyFrame, &SFrame::id)->source};
}

// None has three causes that the caller cannot tell apart: no rule, the empty sort kind, whose
// frame 0 has no row, and a frame without a property, as for TTNA with POPM.
std::optional<EKivItemProperty> PropertyOfRule(const std::optional<SSortRule>& rule) {
    return rule ? PropertyOfFrame(rule->sortKeyFrame) : std::nullopt;
}

} // namespace

std::optional<EKivItemProperty> PropertyOfFrame(FourCC frame) {
    const SFrame* row = FindRow(kFrames, frame, &SFrame::id);
    return row ? row->property : std::nullopt;
}

std::optional<EKivItemProperty> TrackSortProperty(FourCC sortKind) {
    return PropertyOfRule(FindSortKind(sortKind));
}

std::optional<EKivItemProperty> GroupSortProperty(FourCC sortKind, FourCC keyFrame) {
    return PropertyOfRule(FindSortPair(sortKind, keyFrame));
}

std::optional<STagSource> FindKeyFrame(FourCC keyFrame) {
    const SFrame* row = FindRow(kFrames, keyFrame, &SFrame::id);
    return row && row->isKey ? std::optional(row->source) : std::nullopt;
}

std::optional<SSortRule> FindSortKind(FourCC sortKind) {
    // Answered before the search, because kSortKinds has no row for 0 and would make the empty
    // kind look unknown.
    if (sortKind == 0) {
        return SSortRule{};
    }
    const SSortKind* kind = FindRow(kSortKinds, sortKind, &SSortKind::id);
    return kind ? std::optional(RuleOf(*kind, kind->trackSortKeyFrame)) : std::nullopt;
}

std::optional<SSortRule> FindSortPair(FourCC sortKind, FourCC keyFrame) {
    // The empty kind is accepted with any key frame, even an unknown one.
    if (sortKind == 0) {
        return SSortRule{};
    }
    const SSortKind* kind = FindRow(kSortKinds, sortKind, &SSortKind::id);
    // Both the kind and the key under it must be found. KANA with TPE1 leads to TSOP and its
    // source, while KANA with TCON gives none.
    const SGroupKey* key = kind ? FindRow(kind->groupKeys, keyFrame, &SGroupKey::keyFrame) : nullptr;
    return key ? std::optional(RuleOf(*kind, key->sortKeyFrame)) : std::nullopt;
}
