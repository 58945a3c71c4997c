#pragma once

#include "platform/Bstr.h"
#include "platform/ComObject.h"
#include "platform/Variant.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

/// A file to copy. The tags, by the ids of api/PcFileProperties.h, fill the gaps in the file's own.
struct STrack {
    std::wstring path;
    std::map<ULONG, std::wstring> tags;
};

/// One transaction on the attached player, through the plug-in's published interface. Failures are thrown HRESULTs.
class CPlayer {
public:
    /// Waits until a player is attached and its database is loaded.
    explicit CPlayer(IKivManager6& manager);
    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;
    ~CPlayer() { m_manager.EndTransaction(m_id.Get()); }

    ItemId Root(EKivItemTree tree) const;
    std::vector<ItemId> Children(ItemId parent) const;
    bool IsTrack(ItemId item) const;
    /// Empty when the item has none.
    CVariant Property(ItemId item, EKivItemProperty id) const;

    ItemId CreateGroup(const std::wstring& title);
    void Delete(ItemId emptyGroup);
    /// A track cannot stand under the root, only in a group.
    void Transfer(const STrack& track, ItemId group, const std::function<void(int percent)>& onProgress);
    /// Until now the changes are only in the plug-in's memory.
    void Commit();

private:
    int Progress(LONG operation) const;

    IKivManager6& m_manager;
    CBstr m_id;
};

/// Repeats `attempt` until it succeeds: the plug-in tells of no change, so a host asks. Throws after half a minute.
void Await(const std::function<HRESULT()>& attempt);

CTaskArray<BSTR> AttachedPlayers(IKivManager6& manager);
