#pragma once

#include "api/Win32.h"

#include <vector>

namespace sim {

/// From now on the program itself, TolvoKIVAPI.dll and TVRUtils.dll, also when loaded later, find on E:, F: and G: the
/// simulated players and nothing else. The first player does this; call it when the plug-in starts before there is one.
void UseSimulatedDrives();

/// While one lives, every `Sleep` of those modules lasts a millisecond at most, so that retry loops run through at
/// once.
class CShortSleep {
public:
    CShortSleep();
    CShortSleep(const CShortSleep&) = delete;
    CShortSleep& operator=(const CShortSleep&) = delete;
    ~CShortSleep();

    /// How often a sleep of this length was asked for.
    int Count(DWORD milliseconds) const;

    /// What those modules call in place of `Sleep`.
    static void WINAPI OnSleep(DWORD milliseconds);

private:
    std::vector<DWORD> m_sleeps;
};

} // namespace sim
