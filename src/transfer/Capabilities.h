#pragma once

#include "api/Win32.h"

/// What a player can play: bits of its three capability bytes, read as one big-endian number.
enum ECapability : ULONG {
    e_Capability_Mp3 = 0x80000,
    e_Capability_Pcm = 0x40000,
    e_Capability_TvbMp3 = 0x20000,
    e_Capability_Wma = 0x10000,
    e_Capability_MoreBitRates = 0x8000,
    e_Capability_TvbQubra = 0x4000, // whatever the bit rate
    e_Capability_TvaWma = 0x2000,
    e_Capability_Qal = 0x1000,
    e_Capability_TvbAacLc = 0x800,
    e_Capability_TvbAacSbr = 0x400,
    e_Capability_TvaAacLc = 0x20,
    e_Capability_TvaAacSbr = 0x10,
};
