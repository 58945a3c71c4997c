#include "trees/model/TreeRecords.h"

#include "foundation/Trace.h"

namespace {

/// A missing file of any other tree is made anew.
constexpr bool MustHaveFile(TreeNumber number) {
    return (number >= 0x0A && number <= 0x0F) || (number >= 0x16 && number <= 0x21);
}

/// Answers the 1-based position of the item's first own track, or 0.
WORD AppendRecords(const STreeContext& context, ItemId item, BYTE level, STreeRecords& records) {
    const auto numberOf = [&](ItemId child, EKivItemProperty id) {
        return static_cast<WORD>(context.properties.GetOneItemProperty(child, id));
    };
    const std::span<const ItemId> children = context.contents.GetAllChildItems(item);
    const std::size_t tracksBefore = records.tracks.size();
    for (const ItemId child : children) {
        if (context.contents.GetItemType(child) == e_lItem_Component) {
            records.tracks.push_back(numberOf(child, e_lItemRight_TrackDescriptorNumber));
        }
    }
    const std::size_t ownTracks = records.tracks.size() - tracksBefore;
    for (const ItemId child : ownTracks == children.size() ? std::span<const ItemId>() : children) {
        if (context.contents.GetItemType(child) == e_lItem_Container) {
            const std::size_t index = records.groups.size();
            records.groups.push_back({numberOf(child, e_lItemRight_GroupDescriptorNumber), level});
            const WORD firstTrack = AppendRecords(context, child, level + 1, records);
            records.groups[index].firstTrack = firstTrack;
        }
    }
    return ownTracks == 0 ? 0 : static_cast<WORD>(tracksBefore + 1);
}

/// For each group, the 1-based position at which its tracks end: where those of the next group that has any begin.
std::vector<std::size_t> TrackEnds(const STreeRecords& records) {
    std::vector<std::size_t> ends(records.groups.size());
    std::size_t end = records.tracks.size() + 1;
    for (std::size_t i = ends.size(); i-- != 0;) {
        ends[i] = end;
        if (records.groups[i].firstTrack != 0) {
            end = records.groups[i].firstTrack;
        }
    }
    return ends;
}

/// Marks numbers as they come, so that one that came before is known in constant time.
class CNumbersSeen {
public:
    /// False where it has been seen.
    bool Add(WORD number) {
        const bool isNew = !m_seen[number];
        m_seen[number] = true;
        return isNew;
    }

private:
    std::vector<bool> m_seen = std::vector<bool>(std::size_t{MAXWORD} + 1);
};

/// Adds the numbers in use to the free ones: E_KIV_BADFORMAT for 0, and for one that is free or came before.
template <class Records, class Number>
void RequireDistinctNumbers(const Records& used, Number&& numberOf, const std::vector<WORD>& free) {
    CNumbersSeen seen;
    for (const WORD number : free) {
        seen.Add(number);
    }
    for (const auto& record : used) {
        const WORD number = std::invoke(numberOf, record);
        Require(number != 0 && seen.Add(number), E_KIV_BADFORMAT);
    }
}

} // namespace

std::optional<STreeRecords> InitIndexClasses(const STreeContext& context, TreeNumber number) {
    const CFunctionLog scope("CkoDeviceFormatTolvo::InitIndexClasses");
    CKivFormatTreeFile file(context.deviceId, number);
    const std::wstring path = CKivFormatTreeFile::MakeFilePath(number);
    // Asked first, since reading a missing file would create it: a lost file is made anew only once all of the database
    // has been read.
    const bool exists = file.IsExist();
    Require(exists || !MustHaveFile(number), E_KIV_TREEMISMATCH, "%lS is not found.", path);
    if (!exists) {
        return std::nullopt;
    }
    if (Logged([&] { return file.ReadFileHeader(); }, " CKivFormatTreeFile::Init( %lS ) failed. [0x%08X]", path)) {
        STreeRecords records = file.Read();
        context.recordedFiles.AddTracks(records.tracks);
        return records;
    }
    return std::nullopt;
}

STreeRecords MakeTreeBlocks(const STreeContext& context, ItemId root) {
    STreeRecords records;
    AppendRecords(context, root, 1, records);
    return records;
}

WORD DepthOf(const STreeRecords& records) {
    return records.groups.empty() ? 0 : std::ranges::max(records.groups, {}, &SGroupRecord::level).level;
}

void RequireWholeTree(const STreeRecords& records) {
    RequireDistinctNumbers(records.groups, &SGroupRecord::number, records.freeGroupNumbers);
    BYTE level = 0;
    WORD firstTrack = 0; // the last that is not 0
    for (const SGroupRecord& record : records.groups) {
        Require(record.level != 0 && record.level <= level + 1, E_KIV_BADFORMAT);
        level = record.level;
        if (record.firstTrack != 0) {
            // Each group that has tracks holds one at least, and the first group holds the first.
            Require(firstTrack == 0 ? record.firstTrack == 1 : record.firstTrack > firstTrack, E_KIV_BADFORMAT);
            Require(record.firstTrack <= records.tracks.size(), E_KIV_BADFORMAT);
            firstTrack = record.firstTrack;
        }
    }
    Require((firstTrack == 0) == records.tracks.empty(), E_KIV_BADFORMAT);
}

void RequireDistinctTracks(const STreeRecords& records) {
    RequireDistinctNumbers(records.tracks, std::identity(), records.freeTrackNumbers);
}

void RequireTracksFiledOnce(const STreeRecords& records) {
    Require(records.freeTrackNumbers.empty(), E_KIV_BADFORMAT);
    RequireDistinctNumbers(records.tracks, std::identity(), {});
}

void LeaveOutTracks(STreeRecords& records, const std::function<bool(WORD)>& isGone, EEmptiedGroups emptied) {
    const std::vector<std::size_t> ends = TrackEnds(records);
    const std::size_t count = records.groups.size();
    // Whether a group, with all below it, held tracks before and after; and its parent, by index.
    std::vector<bool> heldBefore(count);
    std::vector<bool> heldAfter(count);
    std::vector<std::optional<std::size_t>> parents(count);
    std::vector<std::size_t> ancestors; // by level
    for (std::size_t i = 0; i < count; ++i) {
        const SGroupRecord& record = records.groups[i];
        ancestors.resize(record.level - 1U);
        parents[i] = ancestors.empty() ? std::nullopt : std::optional(ancestors.back());
        ancestors.push_back(i);
        if (record.firstTrack != 0) {
            const auto own = std::span(records.tracks).subspan(record.firstTrack - 1, ends[i] - record.firstTrack);
            heldBefore[i] = true;
            heldAfter[i] = !std::ranges::all_of(own, isGone);
        }
    }
    // Each group stands before those below it.
    for (std::size_t i = count; i-- != 0;) {
        if (parents[i]) {
            heldBefore[*parents[i]] = heldBefore[*parents[i]] || heldBefore[i];
            heldAfter[*parents[i]] = heldAfter[*parents[i]] || heldAfter[i];
        }
    }
    STreeRecords left{.freeGroupNumbers = std::move(records.freeGroupNumbers),
                      .freeTrackNumbers = std::move(records.freeTrackNumbers)};
    std::vector<bool> dropped(count);
    for (std::size_t i = 0; i < count; ++i) {
        const bool goes = emptied == EEmptiedGroups::Go || (emptied == EEmptiedGroups::GoButTheFirst && i != 0);
        dropped[i] = (parents[i] && dropped[*parents[i]]) || (goes && heldBefore[i] && !heldAfter[i]);
        if (dropped[i]) {
            continue;
        }
        SGroupRecord record = records.groups[i];
        const std::size_t tracksBefore = left.tracks.size();
        if (record.firstTrack != 0) {
            std::ranges::remove_copy_if(
                std::span(records.tracks).subspan(record.firstTrack - 1, ends[i] - record.firstTrack),
                std::back_inserter(left.tracks), isGone);
        }
        record.firstTrack = left.tracks.size() == tracksBefore ? 0 : static_cast<WORD>(tracksBefore + 1);
        left.groups.push_back(record);
    }
    records = std::move(left);
}

void WalkTreeRecords(const STreeRecords& records, ItemId root, const GroupMaker& makeGroup) {
    RequireWholeTree(records);
    const std::vector<std::size_t> ends = TrackEnds(records);
    std::vector<ItemId> ancestors{root}; // by level
    for (std::size_t i = 0; i < records.groups.size(); ++i) {
        const SGroupRecord& record = records.groups[i];
        std::optional<std::span<const WORD>> tracks;
        if (record.firstTrack != 0) {
            tracks = std::span(records.tracks).subspan(record.firstTrack - 1, ends[i] - record.firstTrack);
        }
        ancestors.resize(record.level);
        ancestors.push_back(makeGroup(ancestors.back(), record.number, tracks));
    }
}

std::optional<STopLevelGroup> FindTopLevelGroup(const CKivItemTreeManager& trees, ItemId item) {
    if (!trees.HasItem(item) || trees.GetItemType(item) == e_lItem_Root) {
        return std::nullopt;
    }
    STopLevelGroup top{item, 0};
    for (; trees.GetItemType(trees.GetParentItem(top.root)) != e_lItem_Root; ++top.depth) {
        top.root = trees.GetParentItem(top.root);
    }
    return trees.GetItemType(top.root) == e_lItem_Container ? std::optional(top) : std::nullopt;
}
