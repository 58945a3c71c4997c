#pragma once

#include "examples/host/Player.h"

#include <filesystem>

/// Writes a few short melodies into `folder` as WAV files.
std::vector<STrack> MakeTunes(const std::filesystem::path& folder);
