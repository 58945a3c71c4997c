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

TEST(ChangeLog, AFailedCreationLeavesNoFileAndNoStaleAnswerWhetherItExists) {
    // A log that could not be made is deleted, also one that a write session's writer holds open, and the table of
    // known files forgets it.
    for (const bool existing : {false, true}) {
        for (const sim::EIo kind : {sim::EIo::OpenForWriting, sim::EIo::Write, sim::EIo::Resize}) {
            for (int n = 1;; ++n) {
                SCOPED_TRACE(testing::Message() << existing << ' ' << static_cast<int>(kind) << ' ' << n);
                CAccessedPlayer player;
                if (existing) {
                    player.Write(L"\\TVRAUDIO\\07GTCHLG.DAT", Hex("'GTCL'"));
                }
                const CWriteSession writes(player.Id());
                CKivFormatVozizoFile file(player.Id());
                ASSERT_EQ(file.IsExist(), existing);
                ASSERT_FALSE(file.ReadFileHeader());
                player.Io().Fail({kind, n});
                if (SUCCEEDED(Guarded([&] { file.CreateNewFile(kVersionGrouping); }))) {
                    EXPECT_EQ(player.Io().FaultCount(), 0);
                    break;
                }
                file.DeleteFile();
                EXPECT_FALSE(player.Has(L"\\TVRAUDIO\\07GTCHLG.DAT"));
                EXPECT_FALSE(CKivFormatVozizoFile(player.Id()).IsExist());
            }
        }
    }
}

} // namespace
