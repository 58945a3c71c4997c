#pragma once

#include "engine/player/Player.h"

enum EKivApiBehavior : LONG {
    e_KivApiBehavior_None = 0,
    e_KivApiBehavior_Normal = 1, // a hard-disk player with an early database
    e_KivApiBehavior_CheckInCheckOut = 2,
    e_KivApiBehavior_Grouping = 4,
};

/// Which of the three layouts a medium's database follows. The player's own answer decides it; the host's model decides
/// whether it may be edited, or must be converted first.
class CDatabaseMode {
public:
    explicit CDatabaseMode(const CPlayer& player) : m_player(player) {}

    /// Reads the host's model, for the whole process.
    static void StorePcBehaviorType();

    /// Decides the mode of a medium that was just inserted.
    HRESULT StoreInitialBehaviorType();
    EKivApiBehavior Get() const { return m_lBehaviorType; }
    void Set(EKivApiBehavior mode) { m_lBehaviorType = mode; }

    /// Of every database file that is written.
    WORD GetExpectedTreeListVersion() const;
    /// In a record of the basic group tree's groups.
    WORD GroupFrameCount() const { return m_lBehaviorType == e_KivApiBehavior_Normal ? 5 : 6; }

    bool IsEditAllowedInMode() const;
    void RequireEditAllowed() const;
    /// The mode as the host is told it: with a flag when the player disagrees.
    LONG JudgeBehaviorType() const;

private:
    bool IsHardDiskPlayer() const;
    EKivApiBehavior GetDeviceBehaviorType() const;
    WORD ReadTreeListVersion() const;

    const CPlayer& m_player;
    EKivApiBehavior m_lBehaviorType = e_KivApiBehavior_None;
};
