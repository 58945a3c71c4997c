#include "database/VozizoFile.h"

PackedTime SystemTimeToPackedBcd(const SYSTEMTIME& time) {
    const auto pack = [](int value) { return static_cast<BYTE>(value / 10 % 10 << 4 | value % 10); };
    return {pack(time.wYear / 100), pack(time.wYear),   pack(time.wMonth), pack(time.wDay),
            pack(time.wHour),       pack(time.wMinute), pack(time.wSecond)};
}

void CKivFormatVozizoFile::CreateNewFile(WORD version) {
    CBaseBlock block(*this);
    block.Create(kBlockId, CVozizoItem::kSize, 0, 0);
    WriteNewFile("GTCL"_4cc, version, {&block});
}
