// Between the items of a tree and the records of its tree file. Failures are thrown.
#pragma once

#include "database/TreeFile.h"
#include "trees/TreeContext.h"
#include "trees/model/Comparison.h"

#include <functional>
#include <vector>

/// The keys of the trees that every player has: artist, album and genre.
inline constexpr std::array kDigestedKeyFrames{"TPE1"_4cc, "TALB"_4cc, "TCON"_4cc};

/// The tracks of the basic group tree by their numbers, and digests of their keys as the load read them. Tables of
/// every number, since each tree that a load reads asks them of each of its tracks: a track's own texts lie far apart
/// in memory, and going to them for each tree cost the load a tenth of its time.
class CTrackMap {
public:
    using KeyDigests = std::array<KeyDigest, kDigestedKeyFrames.size()>;

    bool contains(WORD number) const { return m_items[number] != 0; }
    ItemId at(WORD number) const {
        Require(contains(number), E_UNEXPECTED);
        return m_items[number];
    }
    std::size_t size() const { return m_count; }
    void emplace(WORD number, ItemId item) {
        m_count += contains(number) ? 0 : 1;
        m_items[number] = item;
    }
    /// By number: the order in which they came.
    std::vector<std::pair<WORD, ItemId>> InOrder() const {
        std::vector<std::pair<WORD, ItemId>> tracks;
        tracks.reserve(m_count);
        for (std::size_t number = 1; number < m_items.size(); ++number) {
            if (m_items[number] != 0) {
                tracks.emplace_back(static_cast<WORD>(number), m_items[number]);
            }
        }
        return tracks;
    }

    /// `kUnknownKey` for a key that the track does not hold, which the track's own texts then tell.
    void NoteKeys(WORD number, const KeyDigests& keys) {
        m_keys.resize(m_items.size());
        m_keys[number] = keys;
    }
    /// `key`: its index in `kDigestedKeyFrames`. `kUnknownKey` where none was noted.
    KeyDigest KeyDigestOf(WORD number, std::size_t key) const {
        return number < m_keys.size() ? m_keys[number].at(key) : kUnknownKey;
    }
    /// For when the tracks' texts may change.
    void ForgetKeys() { m_keys = {}; }

private:
    std::vector<ItemId> m_items = std::vector<ItemId>(std::size_t{MAXWORD} + 1); // 0 where the number has no track
    std::size_t m_count = 0;
    std::vector<KeyDigests> m_keys; // by number, once any is noted
};

/// The records of a tree's file. None when that is missing or ends inside its header; it then stays as it is.
std::optional<STreeRecords> InitIndexClasses(const STreeContext& context, TreeNumber number);

/// The groups below `root` in depth-first order, and their tracks. A group's own tracks come before its subgroups'.
STreeRecords MakeTreeBlocks(const STreeContext& context, ItemId root);
/// The highest group level; 0 without groups.
WORD DepthOf(const STreeRecords& records);

/// Creates a group under `parent` and its tracks, and answers the group.
using GroupMaker = std::function<ItemId(ItemId parent, WORD number, std::optional<std::span<const WORD>> tracks)>;

/// E_KIV_BADFORMAT unless every record in use has its place: each group a number of its own, other than 0 and not
/// among the free ones, and a parent (its level at most one below the record before it); and each track a group, the
/// groups' first tracks running up from the first record to within the records in use.
void RequireWholeTree(const STreeRecords& records);
/// E_KIV_BADFORMAT unless each track of the basic group tree has a number of its own, other than 0 and not free.
void RequireDistinctTracks(const STreeRecords& records);
/// E_KIV_BADFORMAT unless the track block uses every record that it holds and names no track twice, as the file of a
/// tree that files each track once by its keys does.
void RequireTracksFiledOnce(const STreeRecords& records);

/// What becomes of the groups that held nothing but the tracks left out. A group that was empty before stays.
enum class EEmptiedGroups {
    Stay,
    Go,            // as a deletion leaves a tree filed by keys
    GoButTheFirst, // which is the untitled group of a tree filed by two keys or more, that takes any track
};
/// Leaves out the tracks that `isGone` picks, once `RequireWholeTree` has found nothing amiss.
void LeaveOutTracks(STreeRecords& records, const std::function<bool(WORD)>& isGone, EEmptiedGroups emptied);

/// Hands each group record to `makeGroup`, in file order, once `RequireWholeTree` has found nothing amiss.
void WalkTreeRecords(const STreeRecords& records, ItemId root, const GroupMaker& makeGroup);

/// The root item of the tree that holds `item`, and how far below it the item stands. None for an item in no tree.
struct STopLevelGroup {
    ItemId root;
    LONG depth;
};
std::optional<STopLevelGroup> FindTopLevelGroup(const CKivItemTreeManager& trees, ItemId item);
