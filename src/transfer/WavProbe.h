#pragma once

#include <string>

enum class EWavContent { Neither, Pcm, Mp3 };

/// What a RIFF file holds. PCM counts only in the form that a player takes; a file that cannot be read holds neither.
EWavContent ProbeWavFile(const std::wstring& path);
