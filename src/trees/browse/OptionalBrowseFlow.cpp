#include "trees/browse/OptionalBrowseFlow.h"

#include "model/values/PropertyKinds.h"
#include "trees/model/Comparison.h"
#include "trees/model/GroupRecord.h"
#include "tva/facade/QadTvaFile.h"

namespace {

/// In the order in which they take the free frames of a record.
constexpr std::array kOptionalFrames{kFirstPictureFrame, kFurtherPicturesFrame, kSortKeyFrame};

/// 1 when a child with `childText` sorts behind something new with `text`; `whenEqual` decides between equal texts.
/// What is not a number comes last among numbers, in descending order too.
template <class TieBreak>
int CompareSortTexts(std::wstring_view childText, std::wstring_view text, ESortOrder order, TieBreak whenEqual) {
    std::optional<std::wstring> child(TruncateKey(childText));
    std::optional<std::wstring> added(TruncateKey(text));
    if (order != ESortOrder::Text) {
        child = NormalizeNumberText(*child);
        added = NormalizeNumberText(*added);
    }
    if (!added || !child) {
        return added ? 1 : -1;
    }
    int side = CompareStrings(*child, *added);
    if (side == 0) {
        side = whenEqual();
    }
    return order == ESortOrder::NumberDescending ? -side : side;
}

int CompareTrackOrder(std::wstring_view childText, std::wstring_view text, ESortOrder order) {
    return CompareSortTexts(childText, text, order, [] { return 0; });
}

} // namespace

COptionalBrowseFlow::COptionalBrowseFlow(const STreeContext& context)
    : CExtensionTreeHelperDatabase(context, e_TreeType_BrowseFlow, {kTitleFrame, kSortKeyFrame}) {}

bool COptionalBrowseFlow::IsBuildableLayout() const {
    bool withinKeys = true;
    for (std::size_t level = 0; level < STreeLayout::kLevels; ++level) {
        const FourCC keyFrame = m_layout.keyFrames[level];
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
        m_sortTextsFromFiles.clear();
        CreateTree();
    }
}

bool COptionalBrowseFlow::CacheToMediumContents(const TrackMap& tracks) {
    m_context.engine.OnBrowseFlowCached(GetTreeNumber());
    return CExtensionTreeHelper::CacheToMediumContents(tracks);
}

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
    return rule.order == ESortOrder::None || group == OthersGroup()
               ? CreateTrackReference(track, {group, e_lPosition_Inside})
               : InsertTrackSortedFromTags(track, group, rule);
}

void COptionalBrowseFlow::RemoveReference(ItemId reference) {
    m_sortTextsFromFiles.erase(m_contents.GetOriginalItem(reference));
    RemoveItem(reference);
}

ItemId COptionalBrowseFlow::FindOrCreateGroupFromTags(ItemId parent, ItemId track, std::size_t level) {
    const FourCC keyFrame = m_layout.keyFrames[level];
    const std::wstring key = GetKeyText(track, keyFrame);
    if (const ItemId found = FindGroup(parent, key, false)) {
        return found;
    }

    const SSortRule rule = FindSortPair(m_layout.groupSortKinds[level], keyFrame).value_or(SSortRule{});
    const std::wstring sortText = key.empty() ? std::wstring() : GetSortText(track, rule);
    const ItemId group =
        CreateKeyGroup(key.empty() ? PlaceUntitledGroup(parent) : PlaceGroup(parent, key, sortText, rule.order), key);
    m_properties.SetItemText(group, e_lItemInfo_SortKey_Value, sortText);
    if (HasFringeFrame(kFirstPictureFrame) || HasFringeFrame(kFurtherPicturesFrame)) {
        m_properties.SetItemText(group, e_lItemFringe_ImageFilePath, {});
    }
    return group;
}

SPlace COptionalBrowseFlow::PlaceUntitledGroup(ItemId parent) const {
    if (parent == GetRootItemId() && OthersGroup() != 0) {
        return {OthersGroup(), e_lPosition_Back};
    }
    const std::span<const ItemId> children = m_contents.GetAllChildItems(parent);
    return children.empty() ? SPlace{parent, e_lPosition_Inside} : SPlace{children.front(), e_lPosition_Fore};
}

SPlace COptionalBrowseFlow::PlaceGroup(ItemId parent, std::wstring_view key, std::wstring_view sortText,
                                       ESortOrder order) const {
    const std::span<const ItemId> children = m_contents.GetAllChildItems(parent);
    const bool endsUntitled = CheckBoundaryGroupTitles(m_properties, children);
    if (order != ESortOrder::None) {
        std::span<const ItemId> sorted = children;
        if (!sorted.empty() && sorted.front() == OthersGroup()) {
            sorted = sorted.subspan(1);
        }
        if (!sorted.empty() && HasEmptyGroupTitle(m_properties, sorted.front())) {
            sorted = sorted.subspan(1);
        }
        for (const ItemId child : sorted) {
            if (const int side = CompareGroupOrder(child, key, sortText, order); side >= 0) {
                return {child, side == 0 ? e_lPosition_Back : e_lPosition_Fore};
            }
        }
    }
    return endsUntitled ? SPlace{children.back(), e_lPosition_Fore} : SPlace{parent, e_lPosition_Inside};
}

int COptionalBrowseFlow::CompareGroupOrder(ItemId group, std::wstring_view key, std::wstring_view sortText,
                                           ESortOrder order) const {
    const std::wstring title = GroupKey(m_properties, group);
    const std::wstring groupText = m_properties.TextOrEmpty(group, e_lItemInfo_SortKey_Value);
    Require(title != TruncateKey(key), E_FAIL);
    if (title.empty()) {
        return 1;
    }
    if (sortText.empty() || groupText.empty()) {
        return sortText.empty() ? -1 : 1;
    }
    return CompareSortTexts(groupText, sortText, order, [&] { return CompareStrings(title, TruncateKey(key)); });
}

ItemId COptionalBrowseFlow::InsertTrackSortedFromTags(ItemId track, ItemId group, const SSortRule& rule) {
    const std::wstring text = TrackSortText(track, rule);
    const auto order = [&](ItemId child) {
        return -CompareTrackOrder(TrackSortText(m_contents.GetOriginalItem(child), rule), text, rule.order);
    };
    return CreateTrackReference(track, PlaceTrack(group, order));
}

std::optional<std::wstring> COptionalBrowseFlow::StoredText(ItemId track, FourCC frame) const {
    const std::optional<EKivItemProperty> id = PropertyOfFrame(frame);
    if (!id || GetItemPropertyValueType(*id) != EValueKind::Text || !m_properties.Has(track, *id)) {
        return std::nullopt;
    }
    return m_properties.GetOneItemPropertyText(track, *id);
}

std::wstring COptionalBrowseFlow::GetKeyText(ItemId track, FourCC keyFrame) const {
    if (std::optional<std::wstring> text = StoredText(track, keyFrame)) {
        return std::move(*text);
    }
    const std::optional<STagSource> source = FindKeyFrame(keyFrame);
    return source && PropertyOfFrame(keyFrame) != e_lItemFringe_Era ? ReadTagFrameText(track, *source) : std::wstring();
}

std::wstring COptionalBrowseFlow::GetSortText(ItemId track, const SSortRule& rule) const {
    std::optional<std::wstring> text = StoredText(track, rule.sortKeyFrame);
    return text ? std::move(*text) : ReadTagFrameText(track, rule.source);
}

std::wstring COptionalBrowseFlow::TrackSortText(ItemId track, const SSortRule& rule) {
    if (std::optional<std::wstring> text = StoredText(track, rule.sortKeyFrame)) {
        return std::move(*text);
    }
    const auto [entry, isNew] = m_sortTextsFromFiles.try_emplace(track);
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
    const bool found =
        source.frame != 0 && number != 0 &&
        SUCCEEDED(file.OpenFile(CQadTvaFile::MakeTrackFilePath(m_context.drive.Letter(), number), kOpenForReading)) &&
        SUCCEEDED(file.GetTagFrameText(source.frame, description, text));
    return found ? text : std::wstring();
}
