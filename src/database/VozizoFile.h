// 07GTCHLG.DAT, the tree change log: when the host last wrote each tree's file.
#pragma once

#include "database/TreeListFile.h"

/// YYYYMMDDhhmmss, two decimal digits to a byte.
using PackedTime = std::array<BYTE, 7>;

PackedTime SystemTimeToPackedBcd(const SYSTEMTIME& time);

class CVozizoItem : public CBaseChildBlock {
public:
    static constexpr WORD kSize = 16;

    using CBaseChildBlock::CBaseChildBlock;

    TreeNumber GetNumber() const { return Get(kNumber); }
    void SetNumber(TreeNumber number) const { Set(kNumber, number); }
    /// Local time.
    ByteView GetChangeTime() const { return Get(kChangeTime); }
    void SetChangeTime(const PackedTime& time) const { Set(kChangeTime, time); }

private:
    static constexpr SField<WORD> kNumber{0};
    static constexpr SBytesField kChangeTime{8, sizeof(PackedTime)};
};

class CKivFormatVozizoFile : public CKivFormatFile {
public:
    static constexpr FourCC kBlockId = "BFCL"_4cc;

    explicit CKivFormatVozizoFile(std::wstring_view deviceId) : CKivFormatFile(deviceId, L"\\TVRAUDIO\\07GTCHLG.DAT") {}

    void CreateNewFile(WORD version);
};
