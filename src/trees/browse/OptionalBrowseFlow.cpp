/*
 * Files tracks by the key frames and sort kinds of the tree's layout, and reads a text from the
 * track's audio file where the database does not hold it. AddTrack() goes down the key levels,
 * finding or placing a group at each, then places the reference within the last one. StoredText()
 * and KnownKeyText() are asked first, since ReadTagFrameText() opens a file. Sort texts read for
 * tracks, and whether a parent's groups stand in order, are remembered between filings;
 * ForgetGroups() drops both.
 */
#include "trees/browse/OptionalBrowseFlow.h"

#include "model/values/PropertyKinds.h"
#include "trees/model/Comparison.h"
#include "trees/model/GroupRecord.h"
#include "tva/facade/QadTvaFile.h"

namespace {

/// In the order in which they take the free frames of a record.
constexpr std::array kOptionalFrames{kFirstPictureFrame, kFurtherPicturesFrame, kSortKeyFrame};

} // namespace

COptionalBrowseFlow::COptionalBrowseFlow(const STreeContext& context)
    : CExtensionTreeHelperDatabase(context, e_TreeType_BrowseFlow, {kTitleFrame, kSortKeyFrame}) {}

bool COptionalBrowseFlow::IsBuildableLayout() const {
    bool withinKeys = true;
    for (std::size_t level = 0; level < STreeLayout::kLevels; ++level) {
        const FourCC keyFrame = m_layout.keyFrames[level];
        // Once a zero frame ends the keys, later frames need not be key frames, but each level's
        // sort kind must still pair with its frame.
        withinKeys = withinKeys && keyFrame != 0;
        if ((withinKeys && !FindKeyFrame(keyFrame)) || !FindSortPair(m_layout.groupSortKinds[level], keyFrame)) {
            return false;
        }
    }
    return FindSortKind(m_layout.trackSortKind).has_value();
}

void COptionalBrowseFlow::ResetTree() {
    if (GetRootItemId() != 0) {
        DeleteRootItem();
        CreateTree();
    }
}

void COptionalBrowseFlow::ForgetGroups() {
    CExtensionTreeHelperDatabase::ForgetGroups();
    m_sortTextsFromFiles.clear();
    m_groupsAreInOrder.clear();
}

CExtensionTreeHelper::ELostFiles COptionalBrowseFlow::ReadFiles(const CTrackMap& tracks) {
    // Told first, so the engine knows of the tree even when the reading throws.
    m_context.engine.OnBrowseFlowCached(GetTreeNumber());
    return CExtensionTreeHelper::ReadFiles(tracks);
}

// Has to equal the number of frames that MakeGroupFringeItem() writes: a title and a sort key
// without pictures give 2.
WORD COptionalBrowseFlow::GetGroupFringeFrameCount() const {
    const auto has = [&](FourCC frame) { return HasFringeFrame(frame); };
    return static_cast<WORD>(std::ranges::count_if(kOptionalFrames, has) + (has(kTitleFrame) ? 1 : 0));
}

void COptionalBrowseFlow::MakeGroupFringeItem(CFringeGroupItem record, ItemId group) const {
    if (HasFringeFrame(kTitleFrame)) {
        record.SetFrameString(0, kTitleFrame, FrameTextOf(m_contents, group, kTitleFrame));
    }
    for (const FourCC frame : kOptionalFrames) {
        if (HasFringeFrame(frame)) {
            record.SetFrameStringInRecord(frame, FrameTextOf(m_contents, group, frame));
        }
    }
}

ItemId COptionalBrowseFlow::AddTrack(ItemId track) {
    const ItemId group =
        Descend([&](ItemId parent, std::size_t level) { return FindOrCreateGroupFromTags(parent, track, level); });
    const SSortRule rule = FindSortKind(m_layout.trackSortKind).value_or(SSortRule{});
    // The others group keeps its tracks in the order they came, so no sort text is read for them.
    return rule.order == ESortOrder::None || group == OthersGroup()
               ? CreateTrackReference(track, {group, e_lPosition_Inside})
               : InsertTrackSortedFromTags(track, group, rule);
}

void COptionalBrowseFlow::RemoveReference(ItemId reference) {
    // The text is noted under the track, which the reference can tell while it still exists. Filed
    // again, the track has its text read anew.
    m_sortTextsFromFiles.erase(m_contents.GetOriginalItem(reference));
    RemoveItem(reference);
}

ItemId COptionalBrowseFlow::FindOrCreateGroupFromTags(ItemId parent, ItemId track, std::size_t level) {
    const FourCC keyFrame = m_layout.keyFrames[level];
    const std::wstring key = GetKeyText(track, keyFrame);
    // Unlike the filing without order, this takes a group whatever its children are. The answer
    // may be the others group, which ends the descent.
    if (const ItemId found = FindGroup(parent, key, false)) {
        return found;
    }

    const SSortRule rule = FindSortPair(m_layout.groupSortKinds[level], keyFrame).value_or(SSortRule{});
    // An untitled group is placed without a rank, so no file is opened for its sort text.
    const std::wstring sortText = key.empty() ? std::wstring() : GetSortText(track, rule);
    const ItemId group =
        CreateKeyGroup(key.empty() ? PlaceUntitledGroup(parent) : PlaceGroup(parent, key, sortText, rule.order), key);
    // FirstGroupBehind() ranks the group by this text when later ones are placed.
    m_properties.SetItemText(group, e_lItemInfo_SortKey_Value, sortText);
    if (HasFringeFrame(kFirstPictureFrame) || HasFringeFrame(kFurtherPicturesFrame)) {
        m_properties.SetItemText(group, e_lItemFringe_ImageFilePath, {});
    }
    return group;
}

SPlace COptionalBrowseFlow::PlaceUntitledGroup(ItemId parent) const {
    // With an others group, the root starts with that one, then the untitled one; elsewhere the
    // untitled one comes first.
    if (parent == GetRootItemId() && OthersGroup() != 0) {
        return {OthersGroup(), e_lPosition_Back};
    }
    const std::span<const ItemId> children = m_contents.GetAllChildItems(parent);
    return children.empty() ? SPlace{parent, e_lPosition_Inside} : SPlace{children.front(), e_lPosition_Fore};
}

SPlace COptionalBrowseFlow::PlaceGroup(ItemId parent, std::wstring_view key, std::wstring_view sortText,
                                       ESortOrder order) {
    if (order != ESortOrder::None) {
        if (const ItemId next = FirstGroupBehind(parent, CSortRank::OfGroup(key, sortText, order), order)) {
            return {next, e_lPosition_Fore};
        }
    }
    // Reached without an order, or when no group ranks behind the new one. Where the check holds,
    // the last group stays last.
    const std::span<const ItemId> children = m_contents.GetAllChildItems(parent);
    return CheckBoundaryGroupTitles(m_properties, children) ? SPlace{children.back(), e_lPosition_Fore}
                                                            : SPlace{parent, e_lPosition_Inside};
}

ItemId COptionalBrowseFlow::FirstGroupBehind(ItemId parent, const CSortRank& added, ESortOrder order) {
    // The others group and the group of the empty key stay in front.
    std::span<const ItemId> groups = m_contents.GetAllChildItems(parent);
    if (!groups.empty() && groups.front() == OthersGroup()) {
        groups = groups.subspan(1);
    }
    if (!groups.empty() && HasEmptyGroupTitle(m_properties, groups.front())) {
        groups = groups.subspan(1);
    }

    const auto rankOf = [&](ItemId group) {
        return CSortRank::OfGroup(GroupKey(m_properties, group),
                                  m_properties.TextOrEmpty(group, e_lItemInfo_SortKey_Value), order);
    };
    // Strictly behind, so an equal group stays ahead: 2 added to 1, 2, 2, 4 goes before the 4.
    const auto isBehind = [&](ItemId group) { return CompareRanks(rankOf(group), added) > 0; };
    const auto [inOrder, isNew] = m_groupsAreInOrder.try_emplace(parent);
    if (isNew) {
        inOrder->second =
            std::ranges::is_sorted(groups, [&](ItemId a, ItemId b) { return CompareRanks(rankOf(a), rankOf(b)) < 0; });
    }
    // A binary search needs ranks in order. If they stand as 3, 1, 5 and 2 is added, the scan
    // answers the 3, the first that ranks behind it.
    const auto next = inOrder->second ? std::ranges::partition_point(groups, std::not_fn(isBehind))
                                      : std::ranges::find_if(groups, isBehind);
    return next == groups.end() ? 0 : *next;
}

ItemId COptionalBrowseFlow::InsertTrackSortedFromTags(ItemId track, ItemId group, const SSortRule& rule) {
    const auto rankOf = [&](ItemId item) {
        return CSortRank::OfTrack(TrackSortText(m_contents.GetOriginalItem(item), rule), rule.order);
    };
    // The new track's rank is taken once, those of its neighbours at each comparison;
    // TrackSortText() keeps that from opening a file each time.
    const CSortRank added = rankOf(track);
    return CreateTrackReference(track,
                                PlaceTrack(group, [&](ItemId child) { return CompareRanks(added, rankOf(child)); }));
}

std::optional<std::wstring_view> COptionalBrowseFlow::StoredText(ItemId track, FourCC frame) const {
    const std::optional<EKivItemProperty> id = PropertyOfFrame(frame);
    if (!id || GetItemPropertyValueType(*id) != EValueKind::Text) {
        return std::nullopt;
    }
    return HeldKeyText(m_contents, track, *id);
}

std::optional<std::wstring_view> COptionalBrowseFlow::KnownKey(ItemId track, std::size_t level) const {
    return KnownKeyText(track, m_layout.keyFrames.at(level));
}

std::optional<std::wstring_view> COptionalBrowseFlow::KnownKeyText(ItemId track, FourCC keyFrame) const {
    if (const std::optional<std::wstring_view> text = StoredText(track, keyFrame)) {
        return text;
    }
    // The answer is a held text, an empty one, or none, which sends the caller to the audio file.
    // Without a held era the text is empty and no file is opened; the same goes for a frame that
    // is no key frame.
    const bool inFile = FindKeyFrame(keyFrame) && PropertyOfFrame(keyFrame) != e_lItemFringe_Era;
    return inFile ? std::nullopt : std::optional<std::wstring_view>(std::in_place);
}

std::wstring COptionalBrowseFlow::GetKeyText(ItemId track, FourCC keyFrame) const {
    const std::optional<std::wstring_view> text = KnownKeyText(track, keyFrame);
    // The lookup cannot come back empty here, since KnownKeyText() answers none just for frames
    // that it finds.
    return text ? std::wstring(*text) : ReadTagFrameText(track, *FindKeyFrame(keyFrame));
}

std::wstring COptionalBrowseFlow::GetSortText(ItemId track, const SSortRule& rule) const {
    const std::optional<std::wstring_view> text = StoredText(track, rule.sortKeyFrame);
    return text ? std::wstring(*text) : ReadTagFrameText(track, rule.source);
}

std::wstring COptionalBrowseFlow::TrackSortText(ItemId track, const SSortRule& rule) {
    if (const std::optional<std::wstring_view> text = StoredText(track, rule.sortKeyFrame)) {
        return std::wstring(*text);
    }
    const auto [entry, isNew] = m_sortTextsFromFiles.try_emplace(track);
    // A file that cannot be read leaves an empty text here, so it is not tried again at the next
    // comparison.
    if (isNew) {
        entry->second = ReadTagFrameText(track, rule.source);
    }
    return entry->second;
}

std::wstring COptionalBrowseFlow::ReadTagFrameText(ItemId track, const STagSource& source) const {
    const ULONG number = m_properties.UlongOr(track, e_lItemRight_TrackDescriptorNumber, 0);
    const auto description = source.description.empty() ? std::nullopt : std::optional(source.description);
    CQadTvaFile file;
    std::wstring text;
    // Each step needs the one before it. A track without a number, a file that does not open and a
    // frame that cannot be got give the same empty text, which as a key files the track under the
    // untitled group.
    const bool found =
        source.frame != 0 && number != 0 &&
        SUCCEEDED(file.OpenFile(CQadTvaFile::MakeTrackFilePath(m_context.drive.Letter(), number), kOpenForReading)) &&
        SUCCEEDED(file.GetTagFrameText(source.frame, description, text));
    return found ? text : std::wstring();
}
