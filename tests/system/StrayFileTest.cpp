// Files in the player's music folders that its database does not know: listed, and deleted on request.
#include "tests/system/TwoGroups.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class Strays : public CTwoGroupsTest {
protected:
    std::vector<std::wstring> Listed() const {
        CTaskArray<BSTR> paths;
        Check(m_manager->GetDeviceFileList(Id(), paths.PutCount(), paths.Put()));
        return {paths.begin(), paths.end()};
    }
};

TEST_F(Strays, AreListedAndDeletedAndNothingElseIs) {
    ASSERT_OK(SetPicture(AddGroup(CreateGroup(L"Outer"), L"Inner")));
    ASSERT_OK(SetPicture(AddGroup(AddGroup(AddPlaylistTree(), L"Folder"), L"List")));
    ASSERT_OK(Save());
    for (const wchar_t* other : {L"10000009.dat", L"10000009.BAK", L"01TREE09.old", L"COVER123.JPG",
                                 L"10F00\\1000WXYZ.TVA", L"NOTES\\README.TXT", L"..\\10000009.TVA"}) {
        m_player.Write(L"\\TVRAUDIO\\" + std::wstring(other), Hex("01"));
    }
    EXPECT_THAT(Listed(), IsEmpty());

    const FileContents sound = AllFiles();
    std::vector<std::wstring> strays;
    for (const wchar_t* stray :
         {L"10000001.TVA", L"00OLD\\10000002.TVA", L"10F00\\1000007b.tva", L"20P04\\1G000401.JPG"}) {
        m_player.Write(L"\\TVRAUDIO\\" + std::wstring(stray), Hex("01"));
        strays.push_back(L"E:\\TVRAUDIO\\" + std::wstring(stray));
    }
    Connect();
    EXPECT_THAT(Listed(), testing::UnorderedElementsAreArray(strays));
    EXPECT_OK(m_manager->DeleteDeviceFileList(Id()));
    EXPECT_THAT(ChangedSince(sound), IsEmpty());
}

TEST_F(Strays, ADeletionThatFailsIsReported) {
    m_player.Write(L"\\TVRAUDIO\\10F00\\10000009.TVA", Hex("01"));
    m_player.Write(L"\\TVRAUDIO\\20P01\\1G0001P0.JPG", Hex("01"));
    m_player.Io().Fail({.kind = sim::EIo::Delete, .path = L".TVA"});
    EXPECT_HR(m_manager->DeleteDeviceFileList(Id()), E_FAIL);
    EXPECT_THAT(Listed(), ElementsAre(L"E:\\TVRAUDIO\\10F00\\10000009.TVA"));
}

TEST_F(Strays, AMalformedDatabaseCostsNoAudioFile) {
    SpoilTreeList();
    const FileContents before = AllFiles();
    Connect();
    ULONG count = 7;
    BSTR* paths = nullptr;
    EXPECT_HR(m_manager->GetDeviceFileList(Id(), &count, &paths), 0x8004E017);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(paths, nullptr);
    EXPECT_HR(m_manager->DeleteDeviceFileList(Id()), 0x8004E017);
    EXPECT_THAT(ChangedSince(before), IsEmpty());
}

} // namespace
