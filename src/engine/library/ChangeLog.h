#pragma once

#include "database/VozizoFile.h"
#include "engine/library/ExtensionTrees.h"

/// The tree change log of a player that keeps one. The player compares its times with those of the tree files, to see
/// who wrote each last. So a time follows its file only while the tree is the host's: once the player has changed the
/// file, the time stays. Failures are thrown.
class CChangeLog {
public:
    /// `keptByPlayer` is the player's answer, where a check has given it already.
    CChangeLog(const STreeContext& context, IKivDeviceControl& control, bool keptByPlayer)
        : m_context(context), m_control(control), m_bVozizoFileSw(keptByPlayer) {}

    /// For a tree that the host makes.
    void Follow(TreeNumber number) { m_mapVozizoItems[number] = {}; }
    void FollowIfUnknown(TreeNumber number) { m_mapVozizoItems.try_emplace(number); }
    void Clear() { m_mapVozizoItems.clear(); }

    /// Asks the player whether it keeps the log, and reads it. The answer stands whatever the reading does. A log that
    /// cannot be read whole is passed over, and the next update writes it anew.
    void CheckVozizoFile();
    bool IsKeptByPlayer() const { return m_bVozizoFileSw; }
    /// Makes a missing or damaged log anew, or one whose block cannot take the records where it lies.
    void UpdateVozizoFile(const CExtensionTrees& trees);

private:
    struct SEntry {
        bool followsFile = true;
        std::array<BYTE, CVozizoItem::kSize> record{};
    };

    /// Deletes the file when that fails, and answers the failure: the player manages without a log.
    HRESULT CreateLog(CKivFormatVozizoFile& file, const char* whenFailed) const;
    /// None for a missing or empty log. Throws where the log cannot be read whole.
    std::map<TreeNumber, SEntry> ReadRecords() const;
    std::optional<PackedTime> TreeFileTime(TreeNumber number) const;

    const STreeContext& m_context;
    IKivDeviceControl& m_control;
    bool m_bVozizoFileSw;
    bool m_bWriteAnew = false; // the log read was damaged
    std::map<TreeNumber, SEntry> m_mapVozizoItems;
};
