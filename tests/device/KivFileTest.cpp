#include "tests/support/AccessedPlayer.h"

using namespace sim;
using testing::ElementsAreArray;
using testing::IsEmpty;

namespace {

constexpr const wchar_t* kPath = L"\\TVRAUDIO\\A.DAT";

class KivFile : public testing::Test {
protected:
    HRESULT Write(std::string_view text) {
        ULONG written = 0;
        return m_file.AsyncWriteFile(AsBytes(text), written);
    }

    CAccessedPlayer m_player;
    CKivFile m_file;
};

TEST_F(KivFile, AMissingFileIsCreatedWithItsFolderByTheFirstRead) {
    EXPECT_OK(m_file.SetPath(m_player.Id(), kPath, true));
    EXPECT_HR(m_file.Open(true), 0x8004E008);
    EXPECT_THAT(m_player.Files(), IsEmpty());

    ULONG read = 9;
    CTaskArray<BYTE> block;
    EXPECT_OK(m_file.ReadFile(0, read, block));
    EXPECT_EQ(read, 9U);
    EXPECT_FALSE(m_player.Has(kPath));
    EXPECT_OK(m_file.ReadFile(3, read, block));
    EXPECT_EQ(read, 0U);
    EXPECT_THAT(std::span(block), ElementsAreArray(Hex("00*3")));
    EXPECT_TRUE(m_player.Has(kPath));
}

} // namespace
