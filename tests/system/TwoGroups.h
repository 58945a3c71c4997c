/*
 * Builds the library in the member initializers, which run in declaration order: the groups have
 * to stand before the tracks that go into them, and the save in the constructor's body comes after
 * all of them.
 */
#pragma once

#include "tests/system/EditingHost.h"

/// Two committed groups, A(One,Two) and B(Three), whose tracks play for 100, 200 and 400 milliseconds.
class CTwoGroupsTest : public CEditingHostTest {
protected:
    explicit CTwoGroupsTest(const sim::SPlayerOptions& options = {}) : CEditingHostTest(options) { Check(Save()); }

    std::wstring PlaylistOutline() const { return Outline(Root(e_lItemTree_PlayList)); }
    ItemId ArtistTree() const { return Children(Root(e_lItemTree_DataBase)).at(0); }

    const ItemId m_a = CreateGroup(L"A");
    const ItemId m_b = CreateGroup(L"B");
    const ItemId m_one = AddTrack(m_a, L"One", 1);
    const ItemId m_two = AddTrack(m_a, L"Two", 2, L"Bob");
    const ItemId m_three = AddTrack(m_b, L"Three", 4);
};
