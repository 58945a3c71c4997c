#pragma once

#include "api/KivApi.h"

#include <map>
#include <set>

/// The kinds of change. Each selects the files that the next commit writes.
enum EChange : ULONG {
    e_Change_TrackTransferred = 0x001,
    e_Change_TrackDeleted = 0x002,
    e_Change_GroupCreated = 0x004,
    e_Change_GroupDeleted = 0x008,
    e_Change_ItemMoved = 0x010,
    e_Change_GroupProperty = 0x020,
    e_Change_TrackProperty = 0x040,
    e_Change_MediumProperty = 0x080,
    e_Change_MediumErased = 0x100,
    e_Change_Playlist = 0x200,
    e_Change_BrowseGroupProperty = 0x400,
    // Groups of a versatile database are the player's own, so that a move there is an edit of its tree file.
    e_Change_VersatileItemMoved = 0x800,
    // A commit's recount gave groups of the basic group tree other play times than their records hold.
    e_Change_GroupPlayTimeRecounted = 0x1000,
    // The load took what a commit cut short left half written as that commit meant it: the files that the commit did
    // not reach are to be written.
    e_Change_HalfWrittenTaken = 0x2000,
};

/// What the database in memory holds that the player's files do not.
class CChangeSet {
public:
    /// An edit: the transaction now cannot end without a commit.
    void Raise(EChange change) {
        m_ulModifiedFlags |= change;
        m_modified = true;
    }
    void SetModified() { m_modified = true; }
    /// After an erase the next commit writes every file, but the transaction may end without one.
    void RaiseErased() { m_ulModifiedFlags |= e_Change_MediumErased; }
    /// Neither is a recount an edit. It stays raised until a commit succeeds, so that a failed one cannot lose it.
    void RaiseRecounted() { m_ulModifiedFlags |= e_Change_GroupPlayTimeRecounted; }
    /// Nor is the end of a commit that was cut short.
    void RaiseHalfWrittenTaken() { m_ulModifiedFlags |= e_Change_HalfWrittenTaken; }

    bool IsModified() const { return m_modified; }
    bool HasAny(ULONG changes) const { return (m_ulModifiedFlags & changes) != 0; }

    /// The record of a track or of a group of the basic group tree is to be written.
    void MarkRecord(ItemId item) { m_modifiedItemIds.insert(item); }
    const std::set<ItemId>& ModifiedItems() const { return m_modifiedItemIds; }

    /// The property is to be written into the tag of the track's audio file.
    void MarkTag(ItemId track, EKivItemProperty property) { m_tagUpdates[track].insert(property); }
    bool HasTagUpdate(ItemId track) const { return m_tagUpdates.contains(track); }
    /// The properties marked for the track. They stay marked until `UnmarkTags`, so that a tag that could not be
    /// written is tried again at the next commit.
    const std::set<EKivItemProperty>& TagUpdate(ItemId track) const { return m_tagUpdates.at(track); }
    /// Once the track's file holds them.
    void UnmarkTags(ItemId track) { m_tagUpdates.erase(track); }

    void MarkTransferred(ItemId track) { m_transferredTrackIds.insert(track); }
    std::size_t TransferredCount() const { return m_transferredTrackIds.size(); }

    /// For an item that no longer exists.
    void Forget(ItemId item) {
        m_modifiedItemIds.erase(item);
        m_tagUpdates.erase(item);
        m_transferredTrackIds.erase(item);
    }

    void ForgetItems() {
        m_modifiedItemIds.clear();
        m_tagUpdates.clear();
        m_transferredTrackIds.clear();
    }

    /// The files have caught up. Until then the record outlives its transaction, so that a failed commit can be tried
    /// again.
    void Clear() { *this = {}; }
    void BeginTransaction() { m_modified = false; }

private:
    bool m_modified = false; // within the current transaction
    ULONG m_ulModifiedFlags = 0;
    std::set<ItemId> m_modifiedItemIds;
    std::map<ItemId, std::set<EKivItemProperty>> m_tagUpdates;
    std::set<ItemId> m_transferredTrackIds;
};
