#pragma once

#include "tests/system/EditingHost.h"

#include <cstdlib>
#include <random>

/// KIV_SWEEP=n makes each sweep n times as long, and KIV_SEED gives it other random numbers.
inline int SweepSetting(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::max(1, std::atoi(value)) : 1;
}

/// A host that starts each round from the same small library.
class CSweepTest : public CEditingHostTest {
protected:
    CSweepTest() : CEditingHostTest({.keepsChangeLog = true}) {
        const ItemId first = AddGroup(Root(), L"First");
        const ItemId one = AddTrack(first, L"One");
        AddTrack(first, L"Two", 1, L"Bob");
        AddTrack(AddGroup(Root(), L"Second"), L"Three");
        AddReference(AddGroup(AddPlaylistTree(), L"Mix"), one);
        Check(SetPicture(first));
        Check(Save());
        m_start = AllFiles();
    }

    /// Leaves no manager.
    void Restore() {
        m_manager.Reset();
        m_player.Io().Reset();
        for (const std::wstring& path : ChangedSince(m_start)) {
            m_start.contains(path) ? m_player.Write(path, m_start.at(path)) : m_player.Remove(path);
        }
    }

    bool IsFormatLegal() const { return MediumProperty(e_lMediumProperty_FormatLegal).boolVal != VARIANT_FALSE; }

    std::size_t Below(std::size_t count) { return m_random() % count; }

    const int m_length = SweepSetting("KIV_SWEEP");
    std::mt19937 m_random{static_cast<unsigned>(SweepSetting("KIV_SEED"))};
    FileContents m_start;
};
