#include "tests/database/DatabaseFixture.h"

namespace {

TEST(ChangeLog, BeginsWithoutRecords) {
    CAccessedPlayer player;
    EXPECT_FALSE(CKivFormatVozizoFile(player.Id()).IsExist());
    CKivFormatVozizoFile(player.Id()).CreateNewFile(kVersionGrouping);
    EXPECT_TRUE(CKivFormatVozizoFile(player.Id()).IsExist());
    EXPECT_EQ(player.Read(L"\\TVRAUDIO\\07GTCHLG.DAT"),
              Hex("'GTCL' 0200 0000 01 00*7  'BFCL' 00000020 00000010 00*4  'BFCL' 0000 0010 00*8"));
}

TEST(ChangeLog, RecordHoldsPackedDigitsAndKeepsItsOtherBytes) {
    Bytes bytes = Hex("EE*16");
    const CVozizoItem record(bytes);
    record.SetNumber(0x22);
    record.SetChangeTime(SystemTimeToPackedBcd({1999, 12, 5, 31, 23, 7, 59, 999}));
    EXPECT_EQ(bytes, Hex("0022 EE*6 19 99 12 31 23 07 59 EE"));
}

} // namespace
