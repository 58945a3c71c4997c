#pragma once

#include "platform/Bytes.h"

#include <string>
#include <vector>

namespace sim {

/// The database model that a player reports for itself.
enum class EMode { CheckOut, Grouping };

// The hosts that a player works with: the top bits of its three capability bytes.
inline constexpr DWORD kCheckOutHost = 0x800000;
inline constexpr DWORD kGroupingHost = 0x400000;

// What a player can play: the other bits.
inline constexpr DWORD kPlaysMp3SecondVariant = 0x080000;
inline constexpr DWORD kPlaysPcm = 0x040000;
inline constexpr DWORD kPlaysMp3 = 0x020000;
inline constexpr DWORD kPlaysWma = 0x010000;
inline constexpr DWORD kPlaysMoreBitRates = 0x008000;
inline constexpr DWORD kPlaysAnyBitRate = 0x004000;
inline constexpr DWORD kPlaysQal = 0x001000;
inline constexpr DWORD kPlaysTvbAac = 0x000800;
inline constexpr DWORD kPlaysTvbAacSbr = 0x000400;
inline constexpr DWORD kPlaysTvaAac = 0x000020;
inline constexpr DWORD kPlaysTvaAacSbr = 0x000010;

/// A browse tree that a player asks the host to keep.
struct SBrowseFlow {
    std::wstring title;
    std::vector<FourCC> keyFrames; // one for each level
    FourCC trackSortKind = 0;
    std::vector<FourCC> groupSortKinds;
    std::vector<FourCC> frames{"TIT2"_4cc};
};

struct SPlayerOptions {
    char drive = 'E'; // E, F or G
    EMode mode = EMode::CheckOut;
    DWORD hosts = kCheckOutHost | kGroupingHost;
    DWORD capabilities = kPlaysMp3 | kPlaysPcm | kPlaysWma;
    std::string identification = "QUBRAAD1";
    ULONGLONG capacity = 32ULL << 30;
    DWORD clusterSize = 32768; // a multiple of 512
    bool writeProtected = false;
    bool keepsChangeLog = false;
    std::vector<SBrowseFlow> browseFlows;
    bool keepContents = false; // the files that the last player on this drive left, also in an earlier run
    bool plugged = true;
    /// Whether plugging and unplugging tell every window of the machine. A second process on the same medium keeps
    /// quiet, so that the first does not take its player for gone.
    bool announced = true;
};

} // namespace sim
