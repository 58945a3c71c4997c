// Damage done to the database files from outside: a load accounts for every record that the files hold, or shows the
// medium as malformed and writes nothing.
#include "tests/system/DamagedMedium.h"

using testing::IsEmpty;

namespace {

using Damage = CDamagedMediumTest;

TEST_F(Damage, TheUndamagedMediumShowsEverythingAndHoldsTheseRecords) {
    Connect();
    ASSERT_TRUE(IsLegal());
    EXPECT_EQ(Everything(), kEverything);
    EXPECT_TRUE(Holds(L"01TREE01", kGroupCount,
                      Hex("0004 0008 0000 0004 00*4  0001 01 00 0001 0000  0002 01 00 0003 0000"
                          "  0003 01 00 0000 0000  0004 02 00 0004 0000")));
    EXPECT_TRUE(Holds(L"01TREE01", kTrackCount, Hex("0005 0002 0000 0005 00*4  0001 0002 0003 0004 0005")));
    EXPECT_THAT(StrayFiles().second, IsEmpty());
}

} // namespace
