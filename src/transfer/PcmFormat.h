// The one form of linear PCM that a player takes: that of an audio CD.
#pragma once

#include "api/Win32.h"

namespace pcm {

inline constexpr ULONG kSamplingRate = 44100;
inline constexpr ULONG kChannels = 2;
inline constexpr ULONG kBitsPerSample = 16;
inline constexpr ULONG kBytesPerFrame = kChannels * kBitsPerSample / 8;
inline constexpr ULONG kBitRate = kSamplingRate * kChannels * kBitsPerSample;

} // namespace pcm
