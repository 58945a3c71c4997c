#pragma once

#include "api/ResultCodes.h"

#include <string>

/// How a command ended: sense byte 2 (unmasked), ASC and ASCQ, from the high byte down. 0 is good.
using ScsiStatus = ULONG;

inline constexpr ScsiStatus kScsiNotSent = 0xFF0000;
inline constexpr ScsiStatus kScsiNoMedium = 0x023A00;

constexpr BYTE GetSenseKey(ScsiStatus status) {
    return LOBYTE(HIWORD(status));
}

inline void SplitStatus(ScsiStatus status, LONG& senseKey, LONG& asc, LONG& ascq) {
    senseKey = GetSenseKey(status);
    asc = HIBYTE(status);
    ascq = LOBYTE(status);
}

struct SKivError {
    HRESULT result;
    std::string text;
};

/// What a status means. Its text also goes to the error log.
SKivError GetKivError(ScsiStatus status);
