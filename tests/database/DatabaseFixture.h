#pragma once

#include "database/FringeFile.h"
#include "database/VozizoFile.h"
#include "tests/device/AccessedPlayer.h"
#include "tests/support/RawBytes.h"

/// In the grouping mode.
inline Bytes NewTreeList() {
    return Hex("'GTLT' 0200 0000 02 00*7  'SYSB' 00000030 00000070 00*4  'GTLB' 000000A0 000000B0 00*4 "
               "'SYSB' 0001 0050 F000 0000 00*4  00*96 "
               "'GTLB' 0001 0050 0000 0001 00*4  0001 0001 00*76  00*80");
}

class CDatabaseFixture : public testing::Test {
protected:
    /// Runs `attempt` with the first call of the kind spoilt, then the second, until none is left to spoil. `check`
    /// gets the result of each spoilt run, with the drive sound again. Each run starts as in a new process, which
    /// knows nothing of the files yet.
    void Sweep(sim::EIo kind, bool shorten, const std::function<void()>& attempt,
               const std::function<void(HRESULT)>& check) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE(testing::Message() << "call " << n << " of kind " << static_cast<int>(kind));
            m_player.ForgetKnownFiles();
            shorten ? m_player.Io().Shorten({kind, n}) : m_player.Io().Fail({kind, n});
            const HRESULT result = Guarded(attempt);
            const bool spoilt = m_player.Io().FaultCount() != 0;
            m_player.Io().Reset();
            EXPECT_EQ(m_player.OpenHandleCount(), 0);
            if (!spoilt) {
                EXPECT_OK(result);
                EXPECT_GT(n, 1);
                return;
            }
            check(result);
        }
    }

    CAccessedPlayer m_player;
};
