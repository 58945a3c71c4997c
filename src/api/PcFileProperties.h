// The numbers under which the components of api/Converters.h offer properties, as far as the plug-in acts on them.
#pragma once

#include "api/Win32.h"

inline constexpr ULONG tpcAlbum_totalTime = 0x100; // seconds
inline constexpr ULONG tpcAlbum_artist = 0x210;
inline constexpr ULONG tpcAlbum_artistInitial = 0x21C;

inline constexpr ULONG tpcTrack_length = 0x1100;
inline constexpr ULONG tpcTrack_formatId = 0x1101;
inline constexpr ULONG tpcTrack_codecId = 0x1102;
inline constexpr ULONG tpcTrack_bitRate = 0x1103;
inline constexpr ULONG tpcTrack_number = 0x1105;
inline constexpr ULONG tpcTrack_channels = 0x110C;
inline constexpr ULONG tpcTrack_samplingRate = 0x1110;
inline constexpr ULONG tpcTrack_duration = 0x111A;
inline constexpr ULONG tpcTrack_bitsPerSample = 0x111C;
inline constexpr ULONG tpcTrack_autoRate = 0x112A;
inline constexpr ULONG tpcTrack_manualRate = 0x112B;
inline constexpr ULONG tpcTrack_contentId = 0x1206; // 40 hexadecimal digits
inline constexpr ULONG tpcTrack_title = 0x1207;
inline constexpr ULONG tpcTrack_genre = 0x1208;
inline constexpr ULONG tpcTrack_albumTitle = 0x120C;
inline constexpr ULONG tpcTrack_artist = 0x1210;
inline constexpr ULONG tpcTrack_coverArt = 0x1220;
inline constexpr ULONG tpcTrack_thumbnail = 0x1227;
inline constexpr ULONG tpcTrack_defaultCoverArt = 0x122A;
inline constexpr ULONG tpcTrack_year = 0x1236;
inline constexpr ULONG tpcTrack_sortTitle = 0x1607;
inline constexpr ULONG tpcTrack_sortAlbumTitle = 0x160C;
inline constexpr ULONG tpcTrack_sortArtist = 0x1610;
inline constexpr ULONG tpcTrack_soundProfile = 0x1707; // an array of bytes

// The attributes of a TvrBinaryProp. The last two go through ITvrBinaryProp2.
inline constexpr ULONG tpcBinary_fileName = 0x2200;
inline constexpr ULONG tpcBinary_mime = 0x2201;
inline constexpr ULONG tpcBinary_firstNote = 0x2202;
inline constexpr ULONG tpcBinary_secondNote = 0x2203;
inline constexpr ULONG tpcBinary_firstText = 0x2300;
inline constexpr ULONG tpcBinary_secondText = 0x2301;

/// The values of `tpcTrack_formatId`.
enum ETpcFormat : LONG { tpcFormat_Tva = 6, tpcFormat_Tvb = 9, tpcFormat_WindowsMedia = 0x2001 };

/// The values of `tpcTrack_codecId`.
enum ETpcCodec : LONG {
    tpcCodec_Unknown = 0,
    tpcCodec_Pcm = 1,
    tpcCodec_AacLc = 2,
    tpcCodec_Mpeg1Layer12 = 7,
    tpcCodec_Mpeg1Layer3 = 8,
    tpcCodec_Mpeg2Layer12 = 9,
    tpcCodec_Mpeg2Layer3 = 10,
    tpcCodec_Wma = 14,
    tpcCodec_Qb3 = 16,
    tpcCodec_Qbx = 18,
    tpcCodec_Qal = 21,
    tpcCodec_QalOverQb3 = 22,
    tpcCodec_QalOverQbx = 23,
    tpcCodec_AacSbr = 24,
    tpcCodec_AacPs = 25,
};
